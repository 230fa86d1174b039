#pragma once
// Shared set-up of the control tests: one application, the built resource library, a private
// registry folder, and a small window of edits and buttons to move the focus through.
#include "platform/mfc/ui/wnd.h"

#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QLineEdit;
class QPushButton;

class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Saves a picture of a widget (and the hint popup, when one shows) under the test output folder.
    static QString Screenshot(QWidget* window, const QString& name);
};

// A window: edits 1000 and 1001, then OK (1) and Cancel (2), in that tab order; shown and active.
struct EditWindow {
    EditWindow();
    ~EditWindow();
    QDialog window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    CWnd owner;
};

// Gives the widget the focus as a click or Tab would, and lets the focus events run.
void FocusTo(QWidget* widget);
