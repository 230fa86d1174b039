// Every image constant of the scope and result strips against the strips' one table
// (resources/bitmaps/node-images.txt): a constant must name an index whose picture is the one it
// means, so two constants of different meaning can never share an index of one strip, and every
// picture of the table must be drawn in the committed strips.
#include "console/component.h"
#include "console/coreids.h"
#include "console/coreimages.h"
#include "directory/directoryids.h"
#include "fax/faximages.h"
#include "server/serverimages.h"
#include "trunks/routingimages.h"
#include "trunks/trunkimages.h"
#include "users/userimages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <string>
#include <vector>

namespace nodeimages_test {

// The values serve as indices into StripTable::pictures, so Scope has to stay 0 and Result 1. A
// third strip would need a longer array there and a place in the loop of ReadTable.
enum Strip { Scope, Result };

// The parsed table: for each strip, the picture name that belongs at each image index. ReadTable
// gathers problems in errors instead of stopping, so one run can report several bad lines
// together.
struct StripTable {
    QMap<int, QString> pictures[2];
    QStringList errors;
};

// Parses the table anew on each call. A line holds three fields: the strip (scope, result or
// both), the index and the picture name. For example, "both 7 users" puts "users" at index 7 in
// both maps, while "scope 7 users" fills only the scope map. Blank lines and lines that begin with
// # are passed over.
StripTable ReadTable()
{
    StripTable table;
    // QUADREL_SOURCE_DIR has to be a string literal, because the compiler joins it to the path
    // that follows.
    QFile file(QStringLiteral(QUADREL_SOURCE_DIR "/resources/bitmaps/node-images.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A file that cannot be opened counts as a table error, so the first test fails with the
        // system's reason and not with a "(nothing)" for each constant.
        table.errors << file.errorString();
        return table;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Without the trim, an indented line would split into an empty first field and three more,
        // and the check for three fields would reject it.
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Any run of spaces or tabs parts two fields, so the columns can be aligned freely. It
        // also means that a picture name cannot contain a space and that a note cannot follow on
        // the same line.
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (f.size() != 3) {
            table.errors << line;
            continue;
        }
        for (Strip s : {Scope, Result}) {
            if (f[0] != QStringLiteral("both") && f[0] != (s == Scope ? QStringLiteral("scope") : QStringLiteral("result")))
                continue;
            const int index = f[1].toInt();
            // The check comes before the insert because QMap::insert replaces an earlier entry
            // without a word. The later name wins in the map, but the error already fails the
            // first test.
            if (table.pictures[s].contains(index))
                table.errors << QStringLiteral("index %1 given twice").arg(index);
            table.pictures[s].insert(index, f[2]);
        }
    }
    return table;
}

// One expectation: in this strip, this index must show this picture. The constant's name is only
// for the failure message; it is kept as a bare pointer, so it has to be a string literal or live
// as long.
struct Use {
    Strip strip;
    int index;
    // Owned text and not a pointer, since the trunk names are put together at run time in Uses.
    std::string picture;
    const char* constant;
};

// A macro because #constant turns the argument into text as it is written, so a failure names the
// constant and not just its number.
#define USE(strip, constant, picture) Use{strip, constant, picture, #constant}

// What each constant means to show. A tree image lives in the scope strip, a row's in the result
// strip; a node's row in its parent's list is in the result strip too.
std::vector<Use> Uses()
{
    // A new constant is checked only once it is listed here. Closed and open constants may name
    // the same picture, at one index or at two. A constant listed for both strips, such as
    // PHONEBOOK_IMAGE_CLOSED, carries one index, so the table must hold the same picture at that
    // index in each strip.
    std::vector<Use> uses = {
        USE(Scope, kFolderClosedImage, "kept-folder"), USE(Scope, kFolderOpenImage, "kept-folder-open"),
        USE(Result, kFolderRowImage, "kept-folder"),
        USE(Scope, kServerClosedImage, "kept-server"), USE(Scope, kServerOpenImage, "kept-server-open"),
        USE(Scope, kServerFailedClosedImage, "kept-server-failed"), USE(Scope, kServerFailedOpenImage, "kept-server-failed-open"),
        USE(Result, kServerRowImage, "kept-server-row"), USE(Result, kServerFailedRowImage, "kept-server-failed-row"),
        // users
        USE(Scope, kUsersClosedImage, "users"), USE(Scope, kUsersOpenImage, "users"), USE(Result, kUsersRowImage, "users"),
        USE(Result, IMAGE_USER, "user"), USE(Result, IMAGE_USER_OFF, "user~bG~sG"), USE(Result, IMAGE_USER_LOCKED, "user+r"),
        USE(Result, IMAGE_FAX1_USER, "user~bp"), USE(Result, IMAGE_FAX1_USER_OFF, "user~bp~sG"),
        USE(Result, IMAGE_FAX1_USER_LOCKED, "user~bp+r"), USE(Result, IMAGE_FAX2_USER, "user~bo"),
        USE(Result, IMAGE_FAX2_USER_OFF, "user~bo~sG"), USE(Result, IMAGE_FAX2_USER_LOCKED, "user~bo+r"),
        // groups, their members and relations
        USE(Scope, IMG_GROUP_CLOSED, "users~bp"), USE(Scope, IMG_GROUP_OPEN, "users~bp"), USE(Result, IMG_GROUP_ROW, "users~bp"),
        USE(Scope, IMG_EVERYONE_GROUP_CLOSED, "users~bo~gy"), USE(Scope, IMG_EVERYONE_GROUP_OPEN, "users~bo~gy"),
        USE(Result, IMG_EVERYONE_GROUP_ROW, "users~bo~gy"),
        USE(Result, IMG_MEMBER_USER, "user"), USE(Result, IMG_MEMBER_GROUP, "users~bp"), USE(Result, IMG_ADMIN_MEMBER, "user"),
        USE(Scope, IMG_RELATIONS_CLOSED, "relations"), USE(Scope, IMG_RELATIONS_OPEN, "relations"),
        USE(Result, IMG_RELATIONS_ROW, "relations"), USE(Result, IMG_RELATION_ROW, "relations~bo~Bs"),
        // profiles
        USE(Scope, IMG_RIGHTS_PROFILES_CLOSED, "rights"), USE(Scope, IMG_RIGHTS_PROFILES_OPEN, "rights"),
        USE(Scope, IMG_RIGHTS_PROFILE_CLOSED, "rights+b"), USE(Scope, IMG_RIGHTS_PROFILE_OPEN, "rights+b"),
        USE(Scope, IMG_RIGHTS_PROFILE_DEFAULT_CLOSED, "rights+g"), USE(Scope, IMG_RIGHTS_PROFILE_DEFAULT_OPEN, "rights+g"),
        USE(Result, IMG_RIGHTS_PROFILE_ROW, "rights+b"), USE(Result, IMG_RIGHTS_PROFILE_DEFAULT_ROW, "rights+g"),
        USE(Scope, IMG_FEATURE_PROFILES_CLOSED, "features"), USE(Scope, IMG_FEATURE_PROFILES_OPEN, "features"),
        USE(Scope, IMG_FEATURE_PROFILE_CLOSED, "features+b"), USE(Scope, IMG_FEATURE_PROFILE_OPEN, "features+b"),
        USE(Scope, IMG_FEATURE_PROFILE_DEFAULT_CLOSED, "features+g"), USE(Scope, IMG_FEATURE_PROFILE_DEFAULT_OPEN, "features+g"),
        USE(Result, IMG_FEATURE_PROFILE_ROW, "features+b"), USE(Result, IMG_FEATURE_PROFILE_DEFAULT_ROW, "features+g"),
        USE(Scope, IMG_ADMIN_PROFILES_CLOSED, "adminprofiles"), USE(Scope, IMG_ADMIN_PROFILES_OPEN, "adminprofiles"),
        USE(Scope, IMG_ADMIN_PROFILE_CLOSED, "adminprofiles+o"), USE(Scope, IMG_ADMIN_PROFILE_OPEN, "adminprofiles+o"),
        USE(Result, IMG_ADMIN_PROFILE_ROW, "adminprofiles+o"),
        // phonebook, number mappings, locations
        USE(Scope, PHONEBOOK_IMAGE_CLOSED, "phonebook"), USE(Scope, PHONEBOOK_IMAGE_OPEN, "phonebook"),
        USE(Result, PHONEBOOK_IMAGE_CLOSED, "phonebook"), USE(Result, PHONEBOOK_IMAGE_ENTRY, "phonebook~bg"),
        USE(Scope, NM_IMAGE_CLOSED, "mappings"), USE(Scope, NM_IMAGE_OPEN, "mappings"), USE(Result, NM_IMAGE_ROW, "mappings"),
        USE(Scope, LOCATIONS_IMAGE_CLOSED, "locations"), USE(Scope, LOCATIONS_IMAGE_OPEN, "locations"),
        USE(Result, LOCATIONS_IMAGE_CLOSED, "locations"),
        USE(Scope, LOCATION_IMAGE_CLOSED, "locations~rb"), USE(Scope, LOCATION_IMAGE_OPEN, "locations~rb"),
        USE(Scope, LOCATION_IMAGE_DEFAULT_CLOSED, "locationdefault"), USE(Scope, LOCATION_IMAGE_DEFAULT_OPEN, "locationdefault"),
        USE(Result, LOCATION_ROW_IMAGE, "locations~rb"), USE(Result, LOCATION_ROW_IMAGE_DEFAULT, "locationdefault"),
        // trunks and routing
        USE(Scope, kTrunkGroupsClosedImage, "trunkgroups"), USE(Scope, kTrunkGroupsOpenImage, "trunkgroups"),
        USE(Result, kTrunkGroupsClosedImage, "trunkgroups"),
        USE(Scope, kAllTrunksClosedImage, "trunks"), USE(Scope, kAllTrunksOpenImage, "trunks"), USE(Result, kAllTrunksClosedImage, "trunks"),
        USE(Scope, kRoutingTableClosedImage, "routing"), USE(Scope, kRoutingTableOpenImage, "routing"),
        USE(Result, kRoutingTableClosedImage, "routing"),
        USE(Result, kRoutingRecordEnabledImage, "routing~og"), USE(Result, kRoutingRecordDisabledImage, "routing~oG~kd"),
        // fax
        USE(Scope, kFaxServerClosedImage, "fax"), USE(Scope, kFaxServerOpenImage, "fax"), USE(Result, kFaxServerRowImage, "fax"),
        USE(Scope, kFaxArchiveDocsClosedImage, "fax+G"), USE(Scope, kFaxArchiveDocsOpenImage, "fax+G"),
        USE(Result, kFaxArchiveDocsClosedImage, "fax+G"),
        USE(Scope, kFaxActiveDocsClosedImage, "fax+g"), USE(Scope, kFaxActiveDocsOpenImage, "fax+g"),
        USE(Result, kFaxActiveDocsClosedImage, "fax+g"),
        USE(Scope, kFaxForwardingsClosedImage, "fax+o"), USE(Scope, kFaxForwardingsOpenImage, "fax+o"),
        USE(Result, kFaxForwardingsClosedImage, "fax+o"),
        USE(Scope, kFaxChannelsClosedImage, "fax+b"), USE(Scope, kFaxChannelsOpenImage, "fax+b"),
        USE(Result, kFaxChannelsClosedImage, "fax+b"),
        // server
        USE(Scope, kActiveConnectionsClosedImage, "connections"), USE(Scope, kActiveConnectionsOpenImage, "connections"),
        USE(Result, kActiveConnectionsClosedImage, "connections"),
        USE(Scope, kChangeLogClosedImage, "changelog"), USE(Scope, kChangeLogOpenImage, "changelog"),
        USE(Result, kChangeLogClosedImage, "changelog"),
        USE(Scope, kChangeLogPeriodClosedImage, "changelog+b"), USE(Scope, kChangeLogPeriodOpenImage, "changelog+b"),
        USE(Result, kChangeLogPeriodClosedImage, "changelog+b"), USE(Result, kChangeLogEntryImage, "changelog~ob"),
    };
    // A trunk group by its kind's row; a trunk by that row and its state.
    const char* kinds[] = {"tg_isdn", "tg_analog", "tg_link", "tg_sip", "tg_enum", "tg_sipgw"};
    // Indexed by the state number passed to kTrunkImage, so the order must follow those numbers,
    // and kTrunkStateCount must not exceed the three entries.
    const char* states[] = {"+g", "+G", "+r"};
    // The row picks both the entry of kTrunkGroupKindImage and its name in kinds, so the two
    // arrays must keep one order. Row 3 with state 2, for example, expects "tg_sip+r" in the
    // result strip.
    for (int row = 0; row < 6; ++row) {
        uses.push_back({Scope, kTrunkGroupKindImage[row], kinds[row], "kTrunkGroupKindImage"});
        // In the scope strip the index right after a kind's image must show the same picture; the
        // result strip is asked only for the first of the two.
        uses.push_back({Scope, kTrunkGroupKindImage[row] + 1, kinds[row], "kTrunkGroupKindImage + 1"});
        uses.push_back({Result, kTrunkGroupKindImage[row], kinds[row], "kTrunkGroupKindImage"});
        for (int state = 0; state < kTrunkStateCount; ++state)
            uses.push_back({Result, kTrunkImage(row, state), std::string(kinds[row]) + states[state], "kTrunkImage"});
    }
    return uses;
}

// The table holds one name per index, so if two constants with different pictures land on one
// index of a strip, at least one of them fails here. With "users" at an index, a constant meant to
// show "fax" there reads back "users".
TEST(NodeImages, EveryConstantNamesItsOwnPicture)
{
    const StripTable table = ReadTable();
    // Stops here on a bad table, since the comparisons below would then blame the constants for
    // the table's mistakes.
    ASSERT_TRUE(table.errors.isEmpty()) << table.errors.join(u'\n').toStdString();
    for (const Use& use : Uses()) {
        // An index the table does not list reads as "(nothing)", which matches no expected name
        // and so shows up as a failure.
        const QString shown = table.pictures[use.strip].value(use.index, QStringLiteral("(nothing)"));
        EXPECT_EQ(shown, QString::fromStdString(use.picture))
            << use.constant << " = " << use.index << " in the " << (use.strip == Scope ? "scope" : "result") << " strip";
    }
}

// Tells whether a tile has at least one pixel that is not fully transparent. Tiles stand side by
// side: index 3 at size 16 covers columns 48 to 63. The limits on width and height keep pixel()
// inside the image, so a tile beyond the right edge counts as not drawn.
bool Drawn(const QImage& image, int index, int size)
{
    for (int y = 0; y < size && y < image.height(); ++y)
        for (int x = index * size; x < (index + 1) * size && x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

// Goes from the table to the images, where the first test goes from the constants to the table.
// Together they tie a constant to a tile that has something in it; whether the drawing fits its
// name is not compared.
TEST(NodeImages, EveryPictureOfTheTableIsDrawn)
{
    const StripTable table = ReadTable();
    struct StripFile {
        const char* name;
        Strip strip;
        int size;
    };
    // The result strip exists in two sizes under the same indices, so a result picture must be
    // drawn in both files. Index 3 starts at column 48 in 8185 and at column 96 in 8204.
    for (const StripFile& f : {StripFile{"8184", Scope, 16}, StripFile{"8185", Result, 16}, StripFile{"8204", Result, 32}}) {
        const QImage image(QStringLiteral(QUADREL_SOURCE_DIR "/resources/bitmaps/%1.png").arg(QLatin1String(f.name)));
        ASSERT_FALSE(image.isNull()) << f.name;
        for (auto it = table.pictures[f.strip].cbegin(); it != table.pictures[f.strip].cend(); ++it)
            EXPECT_TRUE(Drawn(image, it.key(), f.size)) << f.name << ": " << it.key() << " " << it.value().toStdString();
    }
}

// A button without a picture shows as a blank square in the console's toolbar.
TEST(NodeImages, EveryToolbarButtonHasItsPicture)
{
    const QImage image(QStringLiteral(QUADREL_SOURCE_DIR "/resources/bitmaps/%1.png").arg(IDB_TOOLBAR));
    ASSERT_FALSE(image.isNull());
    // The tile width of 16 used below relies on this: in a strip of another size, the columns
    // would be cut in the wrong places.
    ASSERT_EQ(image.height(), 16);
    for (const CComponent::ToolbarRow& row : CComponent::ToolbarTable()) {
        // A separator has no button, so its image field is not looked at.
        if (row.separator) continue;
        EXPECT_TRUE(Drawn(image, row.image, 16)) << "command " << row.command << " image " << row.image;
    }
}

} // namespace nodeimages_test
