// libsndfile and libsamplerate are loaded when the first sound file is converted, not with the
// library that converts: libsndfile brings its codecs (FLAC, Vorbis, Opus, MP3 ...), which the
// console would otherwise load at every start. This file defines the few functions the conversion
// calls, hidden, and forwards each to the real one loaded at first use; when a library cannot be
// loaded they fail as the library does when it cannot open a file or make a resampler.
#pragma GCC visibility push(hidden)
#include <samplerate.h>
#include <sndfile.h>
#pragma GCC visibility pop

#include <dlfcn.h>

namespace {

template <typename Fn>
bool Resolve(void* library, const char* name, Fn* out)
{
    *out = library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
    return *out != nullptr;
}

struct SndFileLibrary {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_readf_float) readfFloat = nullptr;
    decltype(&sf_error) error = nullptr;
    bool loaded = false;
};

const SndFileLibrary& SndFile()
{
    static const SndFileLibrary sndfile = [] {
        SndFileLibrary s;
        void* library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        s.loaded = Resolve(library, "sf_open", &s.open) && Resolve(library, "sf_close", &s.close) &&
                   Resolve(library, "sf_readf_float", &s.readfFloat) && Resolve(library, "sf_error", &s.error);
        return s;
    }();
    return sndfile;
}

struct SampleRateLibrary {
    decltype(&src_new) create = nullptr;
    decltype(&src_delete) destroy = nullptr;
    decltype(&src_process) process = nullptr;
    decltype(&src_is_valid_ratio) isValidRatio = nullptr;
    bool loaded = false;
};

const SampleRateLibrary& SampleRate()
{
    static const SampleRateLibrary samplerate = [] {
        SampleRateLibrary s;
        void* library = dlopen("libsamplerate.so.0", RTLD_NOW | RTLD_LOCAL);
        s.loaded = Resolve(library, "src_new", &s.create) && Resolve(library, "src_delete", &s.destroy) &&
                   Resolve(library, "src_process", &s.process) && Resolve(library, "src_is_valid_ratio", &s.isValidRatio);
        return s;
    }();
    return samplerate;
}

} // namespace

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info)
{
    return SndFile().loaded ? SndFile().open(path, mode, info) : nullptr;
}

int sf_close(SNDFILE* file)
{
    return SndFile().loaded && file ? SndFile().close(file) : 0;
}

sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count)
{
    return SndFile().loaded && file ? SndFile().readfFloat(file, frames, count) : 0;
}

int sf_error(SNDFILE* file)
{
    return SndFile().loaded ? SndFile().error(file) : SF_ERR_SYSTEM;
}

SRC_STATE* src_new(int converter, int channels, int* error)
{
    if (SampleRate().loaded) return SampleRate().create(converter, channels, error);
    if (error) *error = 1; // libsamplerate's "malloc failed": no resampler could be made
    return nullptr;
}

SRC_STATE* src_delete(SRC_STATE* state)
{
    return SampleRate().loaded && state ? SampleRate().destroy(state) : nullptr;
}

int src_process(SRC_STATE* state, SRC_DATA* data)
{
    return SampleRate().loaded && state ? SampleRate().process(state, data) : 1;
}

int src_is_valid_ratio(double ratio)
{
    return SampleRate().loaded ? SampleRate().isValidRatio(ratio) : 0;
}
