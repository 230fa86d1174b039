// Every kind of field keeps what was set, normalised to its type, and null apart from 0 and "".
#include <gtest/gtest.h>
#include <QDateTime>
#include <QTimeZone>
#include "platform/storeclient/quadrelstore.h"

using namespace ZConfigStore;

namespace {

const CMZTableDef& KindsTable()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMKindsEntry", "kinds",
        {{"Id", T::Int}, {"Big", T::Int64}, {"Flag", T::Bool}, {"Rate", T::Double}, {"Name", T::Text},
         {"Blob", T::Bytes}, {"At", T::DateTime}, {"Guid", T::Guid}},
        {0},
        -1,
        -1,
        {},
    };
    return def;
}

} // namespace

TEST(EntryValues, EachKindKeepsItsValueAndNull)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(10, 30, 0, 250), QTimeZone(3600));
    const struct {
        int field;
        QVariant set;
        QVariant expected;
    } cases[] = {
        {0, 7, 7},
        {0, QStringLiteral("12"), 12},
        {1, qlonglong(1) << 40, qlonglong(1) << 40},
        {2, true, true},
        {2, 0, false},
        {3, 2.5, 2.5},
        {4, QStringLiteral("Zürich 𝄞 ✓"), QStringLiteral("Zürich 𝄞 ✓")},
        {4, QString(u""_qs), QString(u""_qs)},
        {5, QByteArray("\0\x01z", 3), QByteArray("\0\x01z", 3)},
        {6, at, at.toUTC()},   // kept as the store keeps it: UTC, same moment
        {7, QStringLiteral("{00000000-0000-0000-0000-000000000001}"), QStringLiteral("{00000000-0000-0000-0000-000000000001}")},
    };
    for (const auto& c : cases) {
        CMZEntry entry(KindsTable());
        entry.SetValue(c.field, c.set);
        const QVariant got = entry.GetValue(c.field);
        EXPECT_FALSE(entry.IsFieldNull(c.field)) << c.field;
        EXPECT_EQ(got, c.expected) << "field " << c.field << ": " << got.toString().toStdString();
        EXPECT_EQ(got.metaType(), c.expected.metaType()) << c.field;
        entry.SetFieldNull(c.field);
        EXPECT_TRUE(entry.IsFieldNull(c.field));
        EXPECT_TRUE(entry.GetValue(c.field).isNull());
    }
    CMZEntry entry(KindsTable());
    EXPECT_TRUE(entry.IsFieldNull(0));
    entry.SetValue(6, QDateTime());   // an invalid point in time is no point in time
    EXPECT_TRUE(entry.IsFieldNull(6));
    EXPECT_THROW(entry.SetValue(8, 1), CMException);
    EXPECT_TRUE(entry.get_IsDirty());
}

TEST(EntryValues, TextsSurviveAsOftenAsTheyAreHandedOut)
{
    wchar_t* text = CMObject::AllocString(QStringLiteral("a𝄞b"));
    EXPECT_EQ(CMObject::StringLength(text), 3);
    EXPECT_EQ(std::wstring(text), std::wstring(L"a\U0001D11Eb"));
    wchar_t* again = CMObject::ShareString(text);
    EXPECT_EQ(again, text);
    CMObject::ReleaseString(text);
    EXPECT_EQ(std::wstring(again), std::wstring(L"a\U0001D11Eb"));   // one reference left
    CMObject::ReleaseString(again);
    CMObject::ReleaseString(nullptr);
}

// Only set fields hold a slot; fields set in any order, across more than one mask word, each read
// back what was set, the others null and unchanged, and a copy keeps its own values.
TEST(EntryValues, SlotsMadeInAnyOrderKeepEachFieldsValue)
{
    constexpr size_t kFields = 70;
    const size_t order[] = {40, 3, 69, 0, 64, 63, 41, 12, 65, 1};
    CMZValueSlots held(kFields);
    EXPECT_EQ(held.begin(), held.end());
    held.Set(5, CMZValue());   // null and unchanged: no slot
    EXPECT_EQ(held.begin(), held.end());
    const auto valueOf = [](size_t f) {
        return f % 2 ? CMZValue::FromText(QStringLiteral("t%1").arg(f)) : CMZValue::FromColumn(CMZFieldType::Int, static_cast<int>(f) + 100);
    };
    for (size_t f : order) {
        CMZValue v = valueOf(f);
        v.dirty = f > 40;
        held.Set(f, std::move(v));
    }
    const CMZValueSlots copy = held;
    CMZValue changed = CMZValue::FromText(QStringLiteral("changed"));
    changed.dirty = true;
    held.Slot(69) = std::move(changed);
    held.Slot(7).dirty = true;
    EXPECT_EQ(held.end() - held.begin(), static_cast<std::ptrdiff_t>(std::size(order) + 1));
    for (size_t f = 0; f < kFields; ++f) {
        const bool set = std::find(std::begin(order), std::end(order), f) != std::end(order);
        const CMZValue expected = set ? valueOf(f) : CMZValue();
        EXPECT_EQ(copy[f], expected) << f;
        EXPECT_EQ(copy[f].dirty, set && f > 40) << f;
        if (f == 69)
            EXPECT_EQ(held[f].Text(), QStringLiteral("changed"));
        else
            EXPECT_EQ(held[f], expected) << f;
        EXPECT_EQ(held[f].dirty, (set && f > 40) || f == 7) << f;
    }
}
