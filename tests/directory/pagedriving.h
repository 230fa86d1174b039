#pragma once
// Driving the pages of a wizard or sheet in a test: a visible control by id, typing into an edit,
// ticking a box, pressing a button, each followed by the queued work it causes.
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

inline QWidget* PageControl(QWidget* window, int id)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible())
            return w;
    return nullptr;
}

inline void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    qmfc::ProcessPending();
}

inline void Press(QWidget* window, int id)
{
    // A page's own button, else one of the sheet's.
    auto* button = qobject_cast<QAbstractButton*>(PageControl(window, id));
    if (!button)
        button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id));
    ASSERT_TRUE(button) << id;
    button->click();
    qmfc::ProcessPending();
}

inline void Check(QWidget* window, int id, bool on)
{
    auto* box = qobject_cast<QCheckBox*>(PageControl(window, id));
    ASSERT_TRUE(box) << id;
    if (box->isChecked() != on)
        box->click();
    qmfc::ProcessPending();
}
