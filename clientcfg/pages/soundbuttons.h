#pragma once
// CSoundButtons: the play, record and stop buttons of a window that plays and records sounds (the
// ringing sound editor, the server's voicemail and hold music pages): their icons, and the record
// button blinking while a recording runs. What the buttons do stays with the window, which hands
// its timer messages here.
#include "platform/mfc/ui/button.h"

class CDataExchange;

class CSoundButtons {
public:
    // The blink's timer on the window; its other timers take other ids.
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkMilliseconds = 400;

    CSoundButtons(int play, int record, int stop) : m_ids{play, record, stop} {}
    ~CSoundButtons();
    CSoundButtons(const CSoundButtons&) = delete;
    CSoundButtons& operator=(const CSoundButtons&) = delete;

    // Binds the buttons to the window's controls; from the window's DoDataExchange.
    void Exchange(CDataExchange* pDX);
    // Play and record as offered or not (without a sound object), and the stop icon.
    void ShowAvailable(bool available);
    void ShowPlayable(bool playable);
    // A recording runs: the record button lights up and blinks until StopBlinking.
    void StartBlinking();
    void StopBlinking();
    bool Blinking() const { return m_blinking; }
    // The window's timer message; true when it was the blink's.
    bool OnTimer(UINT_PTR id);

    CButton& Play() { return m_play; }
    CButton& Record() { return m_record; }
    CButton& Stop() { return m_stop; }

private:
    static void Show(CButton& button, UINT icon);

    struct Ids {
        int play, record, stop;
    } m_ids;
    CWnd* m_window = nullptr;
    CButton m_play, m_record, m_stop;
    bool m_blinking = false;
    bool m_lit = false;
};
