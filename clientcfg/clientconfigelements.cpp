/*
 * Ties the fields of the list elements to numbered sub-tags and fills a desk phone entry with a
 * model's default keys. Code that serializes, compares or prints an element walks the span from
 * its Columns(), so a table row is what makes a field visible there, and row order is the order of
 * the bytes. The tables are function-local statics, so the spans stay valid afterwards.
 * SetDefaultLayout looks a model up by name in kLayouts and writes the result into ProgKeys and
 * the two ringing tones.
 */
#include "clientcfg/clientconfigelements.h"

#include "clientcfg/clientcfg_ids.h"

#include <QString>

namespace ClientConfigElements {

void CopyElement(Tag4Element& target, const Tag4Element& source)
{
    // Copying an element onto itself must change nothing; without this test the three Set calls
    // below would wipe its own texts.
    if (&target == &source) return;
    // A line key copied from a template keeps its options but not its number.
    target.ForeignNumber = source.ForeignNumber;
    target.Option1 = source.Option1;
    target.TimeoutEnabled = source.TimeoutEnabled;
    target.Timeout = source.Timeout;
    target.Extra = source.Extra;
    target.Option2 = source.Option2;
    target.Number.Set(L"");
    target.CallFilter.Set(L"");
    target.Title.Set(L"");
}

// The initializers are positional, so they must follow ColumnDef's member order: sub-tag, int,
// text, list, name. #f turns the field's C++ name into the column name, so renaming a struct
// member also changes the wording KeyFieldLines puts into the change log.
#define INT_COL(T, sub, f) ColumnDef<T>{sub, &T::f, nullptr, nullptr, #f}
#define TEXT_COL(T, sub, f) ColumnDef<T>{sub, nullptr, &T::f, nullptr, #f}

std::span<const ColumnDef<Tag4Element>> Tag4Element::Columns()
{
    using T = Tag4Element;
    static const ColumnDef<T> cols[] = {TEXT_COL(T, 9, Number), TEXT_COL(T, 10, CallFilter), INT_COL(T, 11, Option1),
                                        TEXT_COL(T, 12, Title), INT_COL(T, 42, TimeoutEnabled), INT_COL(T, 43, Timeout),
                                        INT_COL(T, 44, Extra), INT_COL(T, 65, ForeignNumber), INT_COL(T, 73, Option2)};
    return cols;
}

std::span<const ColumnDef<Tag6Element>> Tag6Element::Columns()
{
    using T = Tag6Element;
    // Rows do not run in sub-tag order: 29 stands before 27 and 28, and 31 before 30. Since
    // elements are written in row order, sorting the table would change the bytes.
    static const ColumnDef<T> cols[] = {
        TEXT_COL(T, 3, DialNumber), INT_COL(T, 4, DeleteBeforeDial), INT_COL(T, 5, DialImmediately),
        INT_COL(T, 6, DirectCall), TEXT_COL(T, 7, Title), TEXT_COL(T, 8, UserBitmap), INT_COL(T, 29, Alt),
        INT_COL(T, 27, Ctrl), INT_COL(T, 28, Shift), INT_COL(T, 31, KeyData), INT_COL(T, 30, VirtualKey),
        INT_COL(T, 32, Command), INT_COL(T, 72, UserID)};
    return cols;
}

std::span<const ColumnDef<Tag36Element>> Tag36Element::Columns()
{
    using T = Tag36Element;
    // Row order differs from the struct, where SortOfKey comes before Mapping. The brace
    // initializers in SetDefaultLayout follow the struct, so the two orders must not be mixed up.
    static const ColumnDef<T> cols[] = {INT_COL(T, 0, ItspKeyCode), INT_COL(T, 2, Mapping), INT_COL(T, 1, SortOfKey)};
    return cols;
}

std::span<const ColumnDef<Tag45Element>> Tag45Element::Columns()
{
    using T = Tag45Element;
    static const ColumnDef<T> cols[] = {TEXT_COL(T, 13, CommandLine), TEXT_COL(T, 14, CurrentDirectory),
                                        TEXT_COL(T, 15, Title), TEXT_COL(T, 16, UserBitmap)};
    return cols;
}

std::span<const ColumnDef<Tag48Element>> Tag48Element::Columns()
{
    using T = Tag48Element;
    static const ColumnDef<T> cols[] = {INT_COL(T, 19, Alt),     INT_COL(T, 17, Ctrl),       INT_COL(T, 18, Shift),
                                        INT_COL(T, 21, KeyData), INT_COL(T, 20, VirtualKey), INT_COL(T, 22, Command)};
    return cols;
}

std::span<const ColumnDef<Tag52Element>> Tag52Element::Columns()
{
    using T = Tag52Element;
    static const ColumnDef<T> cols[] = {TEXT_COL(T, 23, Text)};
    return cols;
}

std::span<const ColumnDef<Tag53Element>> Tag53Element::Columns()
{
    using T = Tag53Element;
    static const ColumnDef<T> cols[] = {INT_COL(T, 24, UserID), INT_COL(T, 25, Kind)};
    return cols;
}

std::span<const ColumnDef<Tag63Element>> Tag63Element::Columns()
{
    using T = Tag63Element;
    // The key list row is spelled out because the macros cover int and text fields; it leaves the
    // name null. A ringing tone is followed by its volume, so 40 comes after 35 and 41 after 36.
    static const ColumnDef<T> cols[] = {
        TEXT_COL(T, 33, ModelName),
        ColumnDef<T>{ClientCfg::kSubTagPhoneProgKeys, nullptr, nullptr, &T::ProgKeys},
        INT_COL(T, 35, RingingToneInternal),
        INT_COL(T, 40, VolumeOfRingingToneInternal),
        INT_COL(T, 36, RingingToneExternal),
        INT_COL(T, 41, VolumeOfRingingToneExternal),
        INT_COL(T, 37, VolumeOfHandsfreeSpeaker),
        INT_COL(T, 38, VolumeOfHandsetSpeaker),
        INT_COL(T, 39, VolumeOfHandsfreeMicrophone),
        INT_COL(T, 45, VolumeOfHeadsetSpeaker),
        INT_COL(T, 64, Extra1),
        INT_COL(T, 66, SelfLabelingFlags),
        INT_COL(T, 67, Extra2),
        INT_COL(T, 68, Extra3),
        INT_COL(T, 69, Extra4),
        INT_COL(T, 70, Extra5),
        INT_COL(T, 71, Extra6)};
    return cols;
}

std::span<const ColumnDef<Tag75Element>> Tag75Element::Columns()
{
    using T = Tag75Element;
    static const ColumnDef<T> cols[] = {TEXT_COL(T, 46, Caption), TEXT_COL(T, 47, CallerPattern),
                                        TEXT_COL(T, 48, SoundFile), INT_COL(T, 49, Mode), INT_COL(T, 50, Volume)};
    return cols;
}

std::span<const ColumnDef<Tag80Element>> Tag80Element::Columns()
{
    using T = Tag80Element;
    static const ColumnDef<T> cols[] = {INT_COL(T, 51, Value1),  INT_COL(T, 52, Value2), INT_COL(T, 53, Value3),
                                        INT_COL(T, 54, Value4),  INT_COL(T, 55, Value5), INT_COL(T, 56, Value6),
                                        INT_COL(T, 57, Value7),  TEXT_COL(T, 58, Text1), TEXT_COL(T, 59, Text2),
                                        INT_COL(T, 60, Value8),  TEXT_COL(T, 61, Text3), INT_COL(T, 62, Value9),
                                        INT_COL(T, 63, Value10)};
    return cols;
}

std::span<const ColumnDef<Tag102Element>> Tag102Element::Columns()
{
    using T = Tag102Element;
    static const ColumnDef<T> cols[] = {INT_COL(T, 74, Value1), INT_COL(T, 75, Value2), TEXT_COL(T, 76, Text)};
    return cols;
}

#undef INT_COL
#undef TEXT_COL

namespace {
// One key of a layout. Its place in the list gives the key code, so {2, 0} standing first becomes
// Tag36Element{100, 2, 0}.
struct KeyPair {
    int sortOfKey;
    int mapping;
};
// A row serves up to four model names, with unused slots null. The list of pairs may be shorter
// than keys but not longer, because SetDefaultLayout sizes ProgKeys to keys and then writes one
// slot per pair.
struct Layout {
    const wchar_t* names[4];
    int keys;
    int toneInternal;
    int toneExternal;
    std::initializer_list<KeyPair> pairs;
};

// Default key layouts of the phone models. The empty name has its own row (every key a name key).
const Layout kLayouts[] = {
    {{L"Vela Mira"}, 10, 103, 102, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 39}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
    {{L"ZuzedezAzeru KD20", L"Deskline 2 economy", L"Deskline 2 standard", L"Deskline 2 compact"},
     12, 100, 101,
     {{2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 1}, {3, 3}, {3, 4}, {3, 5}, {1, 27}, {1, 39}, {1, 21}, {1, 19}}},
    {{L"Deskline 3 economy", L"Deskline 3 standard", L"Deskline 3 compact"},
     12, 100, 101,
     {{2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 1}, {1, 36}, {1, 29}, {1, 27}, {1, 39}, {1, 21}, {1, 19}}},
    {{L"Deskline 3 advance"},
     18, 100, 101,
     {{2, 0}, {2, 1}, {1, 31}, {1, 18}, {1, 39}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {1, 36}, {1, 30},
      {1, 29}, {1, 24}, {1, 27}, {1, 21}, {1, 19}}},
    {{L"Deskline 2 entry"}, 8, 100, 101, {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {1, 27}, {1, 29}, {1, 39}, {1, 21}}},
    {{L"Deskline 2 advance"},
     19, 100, 101,
     {{2, 0}, {2, 1}, {1, 31}, {1, 18}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {1, 36},
      {1, 30}, {1, 29}, {1, 24}, {1, 27}, {1, 21}, {1, 19}}},
    {{L"ZuzedezAzeru KD60"},
     20, 100, 101,
     {{2, 0}, {2, 1}, {1, 31}, {1, 18}, {3, 7}, {1, 36}, {1, 30}, {1, 29}, {1, 24}, {1, 27}, {1, 21}, {1, 19}}},
    {{L"Panorel 20"}, 14, 100, 101, {{1, 19}, {1, 16}, {1, 20}, {1, 21}, {1, 27}, {1, 13}, {1, 36}, {1, 29}}},
    {{L"Panorel 40"},
     14, 100, 101,
     {{1, 19}, {1, 16}, {1, 20}, {1, 21}, {1, 27}, {1, 13}, {4, 0}, {4, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2},
      {3, 3}}},
    {{L"Panorel 60"},
     16, 100, 101,
     {{1, 19}, {1, 16}, {1, 20}, {4, 0}, {4, 0}, {1, 13}, {4, 0}, {4, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2},
      {3, 3}, {3, 4}, {3, 5}}},
    {{L"Panorel 80"},
     17, 100, 101,
     {{1, 19}, {1, 16}, {1, 20}, {4, 0}, {4, 0}, {1, 13}, {4, 0}, {4, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2},
      {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
};
constexpr int kEmptyNameKeys = 20;
// The larger desk phone's module keys carry their own codes.
const wchar_t* const kModuleKeyModel = L"ZuzedezAzeru KD60";
// Equals the number of pairs in that model's row, so the module keys begin right after the listed
// ones. With 20 keys, indexes 12 to 19 get the codes 257 to 264 and the mappings 0 to 7.
constexpr int kModuleFirstKey = 12;
constexpr int kModuleFirstCode = 257;
constexpr int kFirstKeyCode = 100;
} // namespace

// Matches the name exactly, case included. For a name found in no row, the model name, volumes,
// flags and Extra fields have already been set, while ProgKeys and the ringing tones keep their
// previous values.
void Tag63Element::SetDefaultLayout(const wchar_t* modelName)
{
    // A null name is read as empty here, so it takes the empty-name layout.
    const QString name = QString::fromWCharArray(modelName ? modelName : L"");
    ModelName.Set(modelName);
    VolumeOfRingingToneInternal = VolumeOfRingingToneExternal = 0;
    VolumeOfHandsfreeSpeaker = VolumeOfHandsetSpeaker = VolumeOfHeadsetSpeaker = VolumeOfHandsfreeMicrophone = 0;
    SelfLabelingFlags = 0;
    Extra1 = Extra2 = Extra3 = Extra4 = Extra5 = Extra6 = 2;

    auto keyAt = [this](int p) { return ProgKeys.GetAt(p); };
    if (name.isEmpty()) {
        // The list must have its size before keyAt is used, since the pointers it returns are
        // written through unchecked. The keys here get the codes 100 to 119, sort 3 and the
        // mappings 0 to 19.
        ProgKeys.SetSize(kEmptyNameKeys);
        RingingToneInternal = RingingToneExternal = 100;
        for (int p = 0; p < kEmptyNameKeys; ++p) *keyAt(p) = Tag36Element{kFirstKeyCode + p, 3, p};
        return;
    }
    for (const Layout& layout : kLayouts) {
        bool match = false;
        for (const wchar_t* n : layout.names)
            if (n && name == QString::fromWCharArray(n)) match = true;
        if (!match) continue;
        ProgKeys.SetSize(layout.keys);
        RingingToneInternal = layout.toneInternal;
        RingingToneExternal = layout.toneExternal;
        int p = 0;
        for (const KeyPair& pair : layout.pairs) {
            *keyAt(p) = Tag36Element{kFirstKeyCode + p, pair.sortOfKey, pair.mapping};
            ++p;
        }
        // Keys beyond the listed pairs get just a code: a row with 8 pairs and 14 keys gives its
        // last six the codes 108 to 113.
        for (; p < layout.keys; ++p) keyAt(p)->ItspKeyCode = kFirstKeyCode + p;
        // Has to run after the loop above, which has just given these keys the codes 112 to 119;
        // in the reverse order those would replace the module codes.
        if (name == QString::fromWCharArray(kModuleKeyModel))
            for (p = kModuleFirstKey; p < layout.keys; ++p)
                *keyAt(p) = Tag36Element{kModuleFirstCode + p - kModuleFirstKey, 3, p - kModuleFirstKey};
        return;
    }
}

} // namespace ClientConfigElements
