/*
 * Checks how a console view turns state bits into toolbar buttons, verbs and view modes, and when
 * the refresh worker posts for the node it watches. The table tests call static functions of
 * CComponent and need no console. The worker tests drive the process's single CRefreshWorker by
 * hand: with the manual clock on, Run advances a counter and calls Tick, and the poster notes the
 * counter in posts, so a schedule reads as a list of numbers.
 */
#include "console/component.h"

#include "console/folder.h"
#include "console/refreshworker.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"

#include <gtest/gtest.h>
#include <map>

namespace {

constexpr GUID kRefreshNodeType = MakeGuid("33333333-2222-3333-4444-555555555555");

// Its interval is a plain member, so each test picks one before it starts the worker.
class RefreshNode : public CFolder {
public:
    using CFolder::CFolder;
    const GUID& GetNodeType() override { return kRefreshNodeType; }
    void GetScopeImages(int* closed, int* open) override { *closed = *open = 1; }
    int GetRefreshInterval() override { return interval; }
    int interval = 10;
};

// Lives on the stack, so its reference counts are constant and nothing deletes it.
class FakeVerb : public IConsoleVerb {
public:
    std::map<MMC_CONSOLE_VERB, std::pair<BOOL, BOOL>> states; // enabled, hidden
    MMC_CONSOLE_VERB defaultVerb = MMC_VERB_NONE;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetVerbState(MMC_CONSOLE_VERB, MMC_BUTTON_STATE, BOOL*) override { return E_NOTIMPL; }
    // ENABLED is kept in the first flag and every other state in the second. A verb that
    // ApplyVerbs leaves out reads as FALSE, FALSE, because the map creates it on reading, and so
    // fails the hidden check.
    HRESULT SetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL set) override
    {
        (state == ENABLED ? states[verb].first : states[verb].second) = set;
        return S_OK;
    }
    HRESULT SetDefaultVerb(MMC_CONSOLE_VERB verb) override
    {
        defaultVerb = verb;
        return S_OK;
    }
    HRESULT GetDefaultVerb(MMC_CONSOLE_VERB* verb) override
    {
        *verb = defaultVerb;
        return S_OK;
    }
};

TEST(ComponentTables, ToolbarMaskShowsButtonsBySlot)
{
    // Turns a state mask into the list of visible rows. Separators take rows but no bits, so rows
    // run ahead of bits: bit 16 is row 17, bit 17 is row 19, and bit 27 (0x8000000) is row 29.
    auto shownRows = [](DWORD state) {
        QList<int> rows;
        const auto shown = CComponent::ToolbarVisibility(state);
        for (int i = 0; i < CComponent::kToolbarRows; ++i)
            if (shown[static_cast<size_t>(i)]) rows << i;
        return rows;
    };
    // The static root: add a server and about, with the first separator.
    EXPECT_EQ(shownRows(0x8000001), (QList<int>{0, 16, 29}));
    EXPECT_EQ(CComponent::ToolbarTable()[0].command, 10);
    EXPECT_EQ(CComponent::ToolbarTable()[29].command, 8475);
    EXPECT_EQ(CComponent::ToolbarTable()[29].kind, 0);
    // Button 16 (command 8253) and button 17 (command 8838) bring both separators.
    EXPECT_EQ(shownRows((1u << 16) | (1u << 17)), (QList<int>{16, 17, 18, 19}));
    EXPECT_EQ(CComponent::ToolbarTable()[17].command, 8253);
    EXPECT_EQ(CComponent::ToolbarTable()[19].command, 8838);
    // The users node's buttons: new user (bit 1), export (bit 2).
    EXPECT_EQ(shownRows(0x6), (QList<int>{1, 2, 16}));
}

TEST(ComponentTables, VerbFlagsSetTheConsoleVerbs)
{
    // The third case sets two default flags at once, and properties wins over open.
    struct Case {
        DWORD flags;
        std::vector<MMC_CONSOLE_VERB> on;
        MMC_CONSOLE_VERB defaultVerb;
    } cases[] = {
        {0, {}, MMC_VERB_NONE},
        {FolderFlags::VerbDelete | FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh,
         {MMC_VERB_DELETE, MMC_VERB_REFRESH}, MMC_VERB_REFRESH},
        {FolderFlags::VerbProperties | FolderFlags::VerbCopy | FolderFlags::VerbCut | FolderFlags::DefaultProperties |
             FolderFlags::DefaultOpen,
         {MMC_VERB_PROPERTIES, MMC_VERB_COPY, MMC_VERB_CUT}, MMC_VERB_PROPERTIES},
        {FolderFlags::VerbOpen | FolderFlags::VerbPaste | FolderFlags::VerbCut | FolderFlags::DefaultOpen,
         {MMC_VERB_OPEN, MMC_VERB_PASTE}, MMC_VERB_OPEN}, // cut only together with copy
    };
    const MMC_CONSOLE_VERB all[] = {MMC_VERB_REFRESH, MMC_VERB_PROPERTIES, MMC_VERB_DELETE,
                                    MMC_VERB_OPEN,    MMC_VERB_PASTE,      MMC_VERB_COPY};
    for (const Case& c : cases) {
        FakeVerb verb;
        CComponent::ApplyVerbs(&verb, c.flags);
        // A verb that is off must be hidden as well as disabled, so both flags are compared and
        // they are always opposites.
        for (MMC_CONSOLE_VERB v : all) {
            const bool on = std::find(c.on.begin(), c.on.end(), v) != c.on.end();
            EXPECT_EQ(verb.states[v].first, on ? TRUE : FALSE) << c.flags << " verb " << v;
            EXPECT_EQ(verb.states[v].second, on ? FALSE : TRUE) << c.flags << " verb " << v;
        }
        const bool cutOn = std::find(c.on.begin(), c.on.end(), MMC_VERB_CUT) != c.on.end();
        // Cut is missing from the list above and is compared only where copy is asked for.
        if (c.flags & FolderFlags::VerbCopy) {
            EXPECT_EQ(verb.states[MMC_VERB_CUT].first, cutOn ? TRUE : FALSE);
        }
        EXPECT_EQ(verb.defaultVerb, c.defaultVerb) << c.flags;
    }
}

TEST(ComponentTables, ViewModesMapBothWays)
{
    EXPECT_EQ(CComponent::ViewModeFromStyle(MMCLV_VIEWSTYLE_ICON), 1);
    EXPECT_EQ(CComponent::ViewModeFromStyle(MMCLV_VIEWSTYLE_REPORT), 4);
    EXPECT_EQ(CComponent::ViewModeFromStyle(MMCLV_VIEWSTYLE_SMALLICON), 2);
    EXPECT_EQ(CComponent::ViewModeFromStyle(MMCLV_VIEWSTYLE_LIST), 3);
    for (int mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(CComponent::ViewModeFromStyle(CComponent::StyleFromViewMode(mode)), mode);
    // A mode outside 1 to 4 falls back to report, the style of mode 4.
    EXPECT_EQ(CComponent::StyleFromViewMode(0), MMCLV_VIEWSTYLE_REPORT);
}

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallTestStrings();
        // Comes before any Start, so passes happen only when Run makes them.
        worker.SetManualClock(true);
        worker.SetPoster([this](HWND) { posts << tick; });
    }
    void TearDown() override
    {
        // The worker outlives the fixture and its poster captures this, so it is stopped first and
        // the poster taken out before the fixture goes.
        worker.Stop();
        worker.SetPoster({});
        worker.SetManualClock(false);
    }
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            // Counted before the pass, so that a post made during it records that pass's own
            // number.
            ++tick;
            worker.Tick();
        }
    }
    CRefreshWorker& worker = CRefreshWorker::Instance();
    SnapinRootState root;
    QList<int> posts;
    int tick = -1; // the first pass is tick 0
};

TEST_F(RefreshTest, PostsAtOnceAndAfterEachInterval)
{
    auto* node = new RefreshNode(&root);
    node->interval = 10;
    ASSERT_TRUE(worker.Start(nullptr, node, &root));
    // 28 passes, ticks 0 to 27. An interval of 10 puts 11 ticks between posts, so they fall on 0,
    // 11 and 22, and the next would be 33.
    Run(1 + 2 * 11 + 5);
    EXPECT_EQ(posts, (QList<int>{0, 11, 22}));
}

TEST_F(RefreshTest, OneWorkerPerProcessAndItStopsWhenTheNodeGoes)
{
    auto* node = new RefreshNode(&root);
    auto* other = new RefreshNode(&root);
    node->interval = 3;
    ASSERT_TRUE(worker.Start(nullptr, node, &root));
    // A running worker refuses a second node and goes on with the first.
    EXPECT_FALSE(worker.Start(nullptr, other, &root)); // keeps its node
    EXPECT_EQ(worker.Node(), node);
    // Ticks 0 to 4: an interval of 3 gives posts 4 ticks apart.
    Run(5);
    EXPECT_EQ(posts, (QList<int>{0, 4}));
    // Deleting the node is enough to end the worker: ten more passes post nothing and IsRunning
    // turns false without a call to Stop.
    delete node; // released while shown
    Run(10);
    EXPECT_EQ(posts, (QList<int>{0, 4}));
    EXPECT_FALSE(worker.IsRunning());
    delete other;
}

TEST_F(RefreshTest, IntervalZeroPostsOnlyTheFirstTime)
{
    auto* node = new RefreshNode(&root);
    node->interval = 0;
    worker.Start(nullptr, node, &root);
    Run(30);
    EXPECT_EQ(posts, (QList<int>{0}));
}

} // namespace
