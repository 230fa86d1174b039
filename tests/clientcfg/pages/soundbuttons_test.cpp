// The sound buttons shared by the ringing sound editor and the server's sound pages, on the
// editor's form: their icons as offered or not, and the record button blinking on the window's
// timer while a recording runs.
#include "../../fixtures/resourcelibrarytest.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/soundbuttons.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/dialog.h"

#include <QTest>

namespace {

class SoundButtonsWindow : public CDialog {
public:
    SoundButtonsWindow() : CDialog(IDD_EDIT_RINGING_SOUND), buttons(IDC_SOUND_PLAY, IDC_SOUND_RECORD, IDC_SOUND_STOP) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        buttons.Exchange(pDX);
    }
    void OnTimer(UINT_PTR id) { buttons.OnTimer(id); }

    CSoundButtons buttons;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SoundButtonsWindow, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

class SoundButtonsTest : public ResourceLibraryTest {
protected:
    void SetUp() override
    {
        ResourceLibraryTest::SetUp();
        ASSERT_TRUE(window.Create(IDD_EDIT_RINGING_SOUND)) << window.GetLastError().toStdString();
    }
    void TearDown() override
    {
        window.DestroyWindow();
        ResourceLibraryTest::TearDown();
    }
    static bool Shows(CButton& button, UINT icon) { return button.GetIcon() && button.GetIcon() == LoadResourceIcon(icon); }

    SoundButtonsWindow window;
};

TEST_F(SoundButtonsTest, PlayAndRecordShowWhetherTheyAreOffered)
{
    CSoundButtons& b = window.buttons;
    b.ShowAvailable(false);
    EXPECT_TRUE(Shows(b.Play(), IDI_SOUND_PLAY_OFF));
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD_OFF));
    EXPECT_TRUE(Shows(b.Stop(), IDI_SOUND_STOP));
    b.ShowAvailable(true);
    EXPECT_TRUE(Shows(b.Play(), IDI_SOUND_PLAY));
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD));
    b.ShowPlayable(false);
    EXPECT_TRUE(Shows(b.Play(), IDI_SOUND_PLAY_OFF));
}

TEST_F(SoundButtonsTest, RecordBlinksOnTheWindowsTimerUntilStopped)
{
    CSoundButtons& b = window.buttons;
    b.ShowAvailable(true);
    b.StartBlinking();
    EXPECT_TRUE(b.Blinking());
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD_LIT));
    // The window's own timer turns it off and on again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(b.Record(), IDI_SOUND_RECORD); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(b.Record(), IDI_SOUND_RECORD_LIT); }, 5000));
    // Another timer of the window is not the blink's.
    EXPECT_FALSE(b.OnTimer(CSoundButtons::kBlinkTimer + 1));
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD_LIT));

    b.StopBlinking();
    EXPECT_FALSE(b.Blinking());
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD));
    // A tick that was already on its way changes nothing; the timer is gone.
    window.SendMessage(WM_TIMER, CSoundButtons::kBlinkTimer, 0);
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD));
    QTest::qWait(2 * CSoundButtons::kBlinkMilliseconds);
    EXPECT_TRUE(Shows(b.Record(), IDI_SOUND_RECORD));
}

} // namespace
