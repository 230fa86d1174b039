// Moving texts between the store library and the console.
#include "store/accesscds.h"
#include "platform/storeclient/cmzlistfield.h"

#include <cwchar>
#include <new>

using ZConfigStore::CMObject;

namespace {

// Kept per thread, so a caller that takes the count before and after its own reads does not see
// cuts made on another thread.
thread_local unsigned cutTexts = 0;

// A text of the store that holds a NUL is longer than the wide text it reads as.
void NoteCut(const wchar_t* storeString)
{
    // The store's length counts on past a NUL and wcslen stops at it: with a NUL after two of five
    // characters, 5 > 2 and one cut is counted.
    if (storeString && static_cast<std::size_t>(CMObject::StringLength(storeString)) > std::wcslen(storeString))
        ++cutTexts;
}

} // namespace

unsigned CAccessCDS::CutTextsTaken()
{
    return cutTexts;
}

CString CAccessCDS::ListedNumbers(wchar_t* storeString)
{
    const CString joined = StoreText(storeString);
    return CString(ZConfigStore::CMZListField::Split(joined.q(), QChar(u';')).join(QStringLiteral(", ")));
}

CString* CAccessCDS::ConvertStoreString(CString* out, wchar_t* storeString)
{
    if (out)
        *out = storeString ? CString(storeString) : CString();
    // Must come before the release below, as it still reads the store's memory.
    NoteCut(storeString);
    if (storeString)
        CMObject::ReleaseString(storeString);
    return out;
}

void CAccessCDS::CopyStoreStringToHeap(wchar_t** out, wchar_t* storeString, BOOL copy)
{
    // With copy off the caller still gets an allocated empty text to delete[], not null.
    wchar_t* text = DuplicateString(storeString && copy ? storeString : L"");
    if (copy)
        NoteCut(storeString);
    // A failed allocation leaves *out as it was.
    if (out && text)
        *out = text;
    else
        delete[] text;
    if (storeString)
        CMObject::ReleaseString(storeString);
}

wchar_t* CAccessCDS::DuplicateString(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::wcslen(text);
    wchar_t* copy = new (std::nothrow) wchar_t[length + 1];
    if (copy)
        std::wmemcpy(copy, text, length + 1);
    return copy;
}

CString CAccessCDS::HeldText(const ZConfigStore::CMZEntry& entry, int field, bool* cut)
{
    // Needs no release, as the value comes as a QString; the part before the first NUL is kept,
    // and the cut counts as in NoteCut.
    const QString stored = entry.GetValue(field).toString();
    const qsizetype end = stored.indexOf(QChar(u'\0'));
    if (end < 0)
        return CString(stored);
    ++cutTexts;
    if (cut)
        *cut = true;
    return CString(stored.left(end));
}

// *target must be null or a new[] array, as a longer text replaces it through delete[]. A text no
// longer than the current one is copied in place: "abc" over "abcdef" keeps the array. A null text
// changes nothing.
wchar_t* AssignWideString(wchar_t** target, const wchar_t* text)
{
    if (!target)
        return nullptr;
    if (!text)
        return *target;
    const std::size_t length = std::wcslen(text);
    if (*target) {
        if (std::wcslen(*target) >= length) {
            std::wmemcpy(*target, text, length + 1);
            return *target;
        }
        delete[] *target;
        *target = nullptr;
    } else if (length == 0) {
        return nullptr;
    }
    *target = CAccessCDS::DuplicateString(text);
    return *target;
}

CString CAccessCDS::StoreText(wchar_t* storeString)
{
    CString out;
    ConvertStoreString(&out, storeString);
    return out;
}

wchar_t* CAccessCDS::StoreHeapText(wchar_t* storeString)
{
    wchar_t* out = nullptr;
    CopyStoreStringToHeap(&out, storeString, TRUE);
    return out;
}
