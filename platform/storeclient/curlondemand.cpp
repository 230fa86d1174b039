// libcurl is loaded when the first test mail is sent or the first FTP transfer starts, not with the
// library that calls it: its dependencies (TLS, Kerberos, LDAP, SSH …) were most of the console's
// start-up. The library defines the few libcurl functions it calls, hidden, and forwards each to the
// real one loaded at first use; when libcurl cannot be loaded they fail as libcurl would.
#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop

#include <cstdarg>
#include <dlfcn.h>

namespace {

// The OpenSSL build first, then the GnuTLS one of some distributions; the same interface.
constexpr const char* kCurlLibraries[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    bool loaded = false;
};

template <typename Fn>
bool Resolve(void* library, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(dlsym(library, name));
    return *out != nullptr;
}

const CurlLibrary& Curl()
{
    static const CurlLibrary curl = [] {
        CurlLibrary c;
        void* library = nullptr;
        for (const char* name : kCurlLibraries)
            if (!library) library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library) return c;
        c.loaded = Resolve(library, "curl_global_init", &c.globalInit) && Resolve(library, "curl_easy_init", &c.easyInit) &&
                   Resolve(library, "curl_easy_setopt", &c.easySetopt) && Resolve(library, "curl_easy_perform", &c.easyPerform) &&
                   Resolve(library, "curl_easy_cleanup", &c.easyCleanup) && Resolve(library, "curl_easy_reset", &c.easyReset) &&
                   Resolve(library, "curl_easy_strerror", &c.easyStrerror) &&
                   Resolve(library, "curl_slist_append", &c.slistAppend) && Resolve(library, "curl_slist_free_all", &c.slistFreeAll);
        return c;
    }();
    return curl;
}

} // namespace

// The parentheses keep the type-checking macros of curl.h off the definitions.
CURLcode(curl_global_init)(long flags)
{
    return Curl().loaded ? Curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)()
{
    return Curl().loaded ? Curl().easyInit() : nullptr;
}

CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...)
{
    if (!Curl().loaded || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    // The value's type follows from the option's number, as in libcurl.
    if (option < CURLOPTTYPE_OBJECTPOINT) result = Curl().easySetopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT) result = Curl().easySetopt(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T) result = Curl().easySetopt(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB) result = Curl().easySetopt(handle, option, va_arg(args, curl_off_t));
    else result = Curl().easySetopt(handle, option, va_arg(args, void*));
    va_end(args);
    return result;
}

CURLcode(curl_easy_perform)(CURL* handle)
{
    return Curl().loaded && handle ? Curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

void(curl_easy_cleanup)(CURL* handle)
{
    if (Curl().loaded && handle) Curl().easyCleanup(handle);
}

void(curl_easy_reset)(CURL* handle)
{
    if (Curl().loaded && handle) Curl().easyReset(handle);
}

const char*(curl_easy_strerror)(CURLcode code)
{
    return Curl().loaded ? Curl().easyStrerror(code) : "libcurl could not be loaded";
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text)
{
    return Curl().loaded ? Curl().slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list)
{
    if (Curl().loaded && list) Curl().slistFreeAll(list);
}
