/*
 * Exercises the array, list and map classes through their public calls and checks the results with
 * GoogleTest. The two joined helpers flatten a string container into one text with a semicolon
 * after each element, so a single comparison covers content, order and count. Walks over lists and
 * maps share one pattern: a POSITION is handed by reference to a call that gives back the current
 * element and moves the position on, and it is null after the last one. The tests share no
 * containers, so they can run in any order.
 */
#include "platform/mfc/cdwordarray.h"
#include "platform/mfc/cmapptrtoptr.h"
#include "platform/mfc/cmapstringtoptr.h"
#include "platform/mfc/cmapstringtostring.h"
#include "platform/mfc/cptrarray.h"
#include "platform/mfc/cptrlist.h"
#include "platform/mfc/cstringarray.h"
#include "platform/mfc/cstringlist.h"
#include "platform/mfc/cuintarray.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {
CString joined(const CStringList& list)
{
    CString out;
    for (POSITION pos = list.GetHeadPosition(); pos;) out += list.GetNext(pos) + L";";
    return out;
}
CString joined(const CStringArray& a)
{
    // An empty element still adds its semicolon, so gaps stay visible: a, B, two empty strings and
    // e give "a;B;;;e;".
    CString out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out += a[i] + L";";
    return out;
}
} // namespace

TEST(CStringArray, EditsAndBounds)
{
    CStringArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.Add(L"b"), 0);
    EXPECT_EQ(a.Add(L"d"), 1);
    // This shifts b and d to indices 1 and 2, so the insertion at 2 that follows puts c in front
    // of d.
    a.InsertAt(0, L"a");
    a.InsertAt(2, L"c");
    EXPECT_EQ(joined(a), CString(L"a;b;c;d;"));
    a.Add(a[0]); // an element of the array itself
    a.SetAt(1, L"B");
    // The array is a, B, c, d, a at this point. Removing two elements from index 2 takes out c and
    // d and leaves the appended a as the last one.
    a.RemoveAt(2, 2);
    EXPECT_EQ(joined(a), CString(L"a;B;a;"));

    CStringArray b;
    b.Add(L"x");
    // Append returns the index of the first element it added, which is the old size of 3, not the
    // new count.
    EXPECT_EQ(a.Append(b), 3);
    EXPECT_EQ(a.GetCount(), 4);
    // Source and target are the same array, so the elements to copy must be those present before
    // the call: four become eight.
    a.Append(a);
    EXPECT_EQ(joined(a), CString(L"a;B;a;x;a;B;a;x;"));
    b.Copy(a);
    EXPECT_EQ(b.GetSize(), 8);
    b.SetSize(2);
    EXPECT_EQ(joined(b), CString(L"a;B;"));
    // Writing past the end grows the array to five elements, with empty strings at indices 2 and
    // 3.
    b.SetAtGrow(4, L"e");
    EXPECT_EQ(joined(b), CString(L"a;B;;;e;"));
    // An insertion past the end pads as well: the size was 5, so 5 and 6 become empty and h lands
    // at 7.
    b.InsertAt(7, L"h");
    EXPECT_EQ(b.GetUpperBound(), 7);

    EXPECT_THROW(a.GetAt(8), std::out_of_range);
    EXPECT_THROW(a.GetAt(-1), std::out_of_range);
    // Index 7 is valid by itself, but a count of 2 reaches index 8, and the whole range has to
    // fit.
    EXPECT_THROW(a.RemoveAt(7, 2), std::out_of_range);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CDWordArray, HoldsValues)
{
    CDWordArray a;
    a.SetSize(3);
    a[2] = 7;
    // Elements that SetSize adds start at zero.
    EXPECT_EQ(a.GetAt(0), 0u);
    EXPECT_EQ(a.GetAt(2), 7u);
    CUIntArray u;
    u.InsertAt(2, 5u);
    EXPECT_EQ(u.GetSize(), 3);
    CPtrArray p;
    p.Add(&u);
    EXPECT_EQ(p[0], &u);
}

TEST(CStringList, PositionWalkWithRemoval)
{
    CStringList list;
    for (const wchar_t* s : {L"1", L"2", L"3", L"4", L"5", L"6"}) list.AddTail(s);
    // Remove the even ones while walking forward: the walk keeps going past the removed element.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the removal, so only current refers to the element that goes
        // away.
        POSITION current = pos;
        const CString& s = list.GetNext(pos);
        if ((s.GetAt(0) - L'0') % 2 == 0) list.RemoveAt(current);
    }
    EXPECT_EQ(joined(list), CString(L"1;3;5;"));
    EXPECT_EQ(list.GetCount(), 3);

    // And backward, removing the tail and the head.
    for (POSITION pos = list.GetTailPosition(); pos;) {
        POSITION current = pos;
        const CString s = list.GetPrev(pos);
        if (s != L"3") list.RemoveAt(current);
    }
    EXPECT_EQ(joined(list), CString(L"3;"));
    EXPECT_EQ(list.GetHead(), CString(L"3"));
    EXPECT_EQ(list.GetTail(), CString(L"3"));
}

TEST(CStringList, InsertFindAndEnds)
{
    CStringList list;
    POSITION b = list.AddTail(L"b");
    list.AddHead(L"a");
    // d goes in before c exists, and InsertBefore then fits c between b and d. The second b at the
    // end is there for the searches below.
    POSITION d = list.InsertAfter(b, L"d");
    list.InsertBefore(d, L"c");
    list.InsertAfter(d, L"b");
    EXPECT_EQ(joined(list), CString(L"a;b;c;d;b;"));

    POSITION first = list.Find(L"b");
    EXPECT_EQ(first, b);
    // A search that is given a position starts after it, so the first match leads to the duplicate
    // and the duplicate leads to null.
    POSITION second = list.Find(L"b", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(list.Find(L"b", second), nullptr);
    EXPECT_EQ(list.Find(L"z"), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), CString(L"c"));
    // Five elements have the indices 0 to 4. An index outside them gives null here, whereas the
    // arrays throw.
    EXPECT_EQ(list.FindIndex(5), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // This changes the one element that b names. The other "b" at the tail keeps its text, as
    // RemoveTail shows.
    list.SetAt(b, L"B");
    EXPECT_EQ(list.RemoveHead(), CString(L"a"));
    EXPECT_EQ(list.RemoveTail(), CString(L"b"));
    EXPECT_EQ(joined(list), CString(L"B;c;d;"));
    // A position survives other elements coming and going.
    list.AddHead(L"0");
    list.RemoveAt(list.Find(L"c"));
    EXPECT_EQ(list.GetAt(d), CString(L"d"));

    CStringList other;
    other.AddTail(L"x");
    // A position belongs to the list that issued it, and another list refuses it.
    EXPECT_THROW(other.GetAt(d), std::invalid_argument);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_THROW(list.RemoveHead(), std::out_of_range);
}

TEST(CPtrList, AddsListsAtBothEnds)
{
    int v[3] = {};
    CPtrList list;
    list.AddTail(&v[1]);
    CPtrList front;
    front.AddTail(&v[0]);
    // Passing the address of a CPtrList picks the overload that adds the elements of that list,
    // not the address itself as one more pointer.
    list.AddHead(&front);
    // The list is appended to itself: the two elements it holds before the call are repeated once.
    list.AddTail(&list);
    ASSERT_EQ(list.GetCount(), 4);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(pos), &v[0]);
    EXPECT_EQ(list.GetNext(pos), &v[1]);
    EXPECT_EQ(list.GetNext(pos), &v[0]);
    EXPECT_EQ(list.GetNext(pos), &v[1]);
    EXPECT_EQ(pos, nullptr);
}

TEST(CMapStringToString, LookupSetAndRemove)
{
    CMapStringToString map;
    map.SetAt(L"Key", L"1");
    // The index operator creates an entry for a missing key. Keys are case-sensitive, so this is a
    // second entry beside "Key".
    map[L"key"] = L"2";
    map.SetAt(L"Key", L"3");
    CString value;
    EXPECT_TRUE(map.Lookup(L"Key", value));
    EXPECT_EQ(value, CString(L"3"));
    EXPECT_TRUE(map.Lookup(CString(L"key"), value));
    EXPECT_EQ(value, CString(L"2"));
    // The value is preset to show that a failed Lookup leaves its output argument alone.
    value = L"unchanged";
    EXPECT_FALSE(map.Lookup(L"KEY", value));
    EXPECT_EQ(value, CString(L"unchanged"));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.RemoveKey(L"key"));
    EXPECT_FALSE(map.RemoveKey(L"key"));
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapStringToPtr, GetNextAssocVisitsEachOnceAndAllowsRemovingTheCurrent)
{
    CMapStringToPtr map;
    int cells[100] = {};
    for (int i = 0; i < 100; ++i) {
        CString key;
        key.Format(L"k%d", i);
        map.SetAt(key, &cells[i]);
    }
    std::set<void*> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        // The cells have distinct addresses, so the insertion fails if an entry comes round twice.
        EXPECT_TRUE(seen.insert(value).second);
        // The distance from the start of the array gives the number the key was made from, which
        // shows that key and value still belong together.
        const int index = static_cast<int>(static_cast<int*>(value) - cells);
        EXPECT_EQ(key, CString(L"k") + CString(std::to_wstring(index)));
        if (index % 3 == 0) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), 100u);
    // The multiples of 3 from 0 to 99 are 34 numbers, which leaves 66 entries.
    EXPECT_EQ(map.GetCount(), 66);
    void* value = nullptr;
    EXPECT_FALSE(map.Lookup(L"k3", value));
    EXPECT_TRUE(map.Lookup(L"k4", value));
    EXPECT_EQ(value, &cells[4]);
}

TEST(CMapPtrToPtr, CopyIsIndependent)
{
    int a = 0, b = 0;
    CMapPtrToPtr map;
    map[&a] = &b;
    CMapPtrToPtr copy(map);
    map.RemoveKey(&a);
    void* value = nullptr;
    EXPECT_TRUE(copy.Lookup(&a, value));
    EXPECT_EQ(value, &b);
    POSITION pos = copy.GetStartPosition();
    void* key = nullptr;
    copy.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, &a);
    EXPECT_EQ(pos, nullptr);
}
