#pragma once
// CFilterEdit: an edit whose typing, pasting and focus changes the console's own edit controls
// watch: each typed character is offered to OnCharTyped (editing keys and shortcuts always pass),
// a paste by key or context menu ends in OnPasted, and focus changes in OnFocusGained and
// OnFocusLeaving (after the edit's own handling, with the widget that receives the focus).
#include "platform/mfc/ui/edit.h"

#include <QPointer>

class QWidget;

class CFilterEdit : public CEdit {
public:
    CFilterEdit();
    ~CFilterEdit() override;

    void PreSubclassWindow() override;

    // The filter as a key press reaches it (tests type through the widget as a user would).
    virtual BOOL OnCharTyped(wchar_t ch);
    virtual void OnPasted() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLeaving(QWidget*) {}
    // The text changed (by typing or by the program); runs before the owner hears of it.
    virtual void OnTextChanged() {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    class Filter;
    QPointer<QObject> m_filter;
    // Set when the change already reached OnTextChanged through the owner's notification.
    bool m_changeSeen = false;
};

// MessageBeep(-1): the plain warning sound.
void MessageBeep(UINT type);
