/*
 * Sets the icons of three sound buttons and blinks the record button with a window timer. Exchange
 * has to run first, as it stores the window and binds the controls; until then icon changes do
 * nothing. StartBlinking starts the timer, OnTimer flips the icon at each tick, and StopBlinking
 * or the destructor ends it.
 */
#include "clientcfg/pages/soundbuttons.h"

#include "clientcfg/pages/soundicons.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/dataexchange.h"

CSoundButtons::~CSoundButtons()
{
    if (m_blinking && m_window) m_window->KillTimer(kBlinkTimer);
}

void CSoundButtons::Exchange(CDataExchange* pDX)
{
    m_window = pDX->m_pDlgWnd;
    DDX_Control(pDX, m_ids.play, m_play);
    DDX_Control(pDX, m_ids.record, m_record);
    DDX_Control(pDX, m_ids.stop, m_stop);
}

void CSoundButtons::Show(CButton& button, UINT icon)
{
    if (button.GetSafeHwnd()) button.SetIcon(LoadResourceIcon(icon));
}

void CSoundButtons::ShowAvailable(bool available)
{
    Show(m_play, available ? IDI_SOUND_PLAY : IDI_SOUND_PLAY_OFF);
    Show(m_record, available ? IDI_SOUND_RECORD : IDI_SOUND_RECORD_OFF);
    Show(m_stop, IDI_SOUND_STOP);
}

void CSoundButtons::ShowPlayable(bool playable)
{
    Show(m_play, playable ? IDI_SOUND_PLAY : IDI_SOUND_PLAY_OFF);
}

void CSoundButtons::StartBlinking()
{
    m_blinking = true;
    m_lit = true;
    Show(m_record, IDI_SOUND_RECORD_LIT);
    if (m_window) m_window->SetTimer(kBlinkTimer, kBlinkMilliseconds);
}

void CSoundButtons::StopBlinking()
{
    // Without this return, a stop with no recording running would replace the "off" record icon.
    if (!m_blinking) return;
    m_blinking = false;
    m_lit = false;
    if (m_window) m_window->KillTimer(kBlinkTimer);
    Show(m_record, IDI_SOUND_RECORD);
}

bool CSoundButtons::OnTimer(UINT_PTR id)
{
    if (id != kBlinkTimer) return false;
    // A tick already queued when the timer was killed is claimed but must not light the button
    // again.
    if (!m_blinking) return true;
    m_lit = !m_lit;
    Show(m_record, m_lit ? IDI_SOUND_RECORD_LIT : IDI_SOUND_RECORD);
    return true;
}
