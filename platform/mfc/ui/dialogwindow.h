#pragma once
// QmfcDialogWindow: the top-level window of a dialog or property sheet. Escape, the close box and
// reject() go to the owner (OnCancel) instead of closing the window directly; grown, it stays on
// its screen.
#include <QDialog>
#include <functional>

class QmfcDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit QmfcDialogWindow(QWidget* parent = nullptr) : QDialog(parent) {}
    std::function<void()> onCancel;
    void reject() override
    {
        if (onCancel)
            onCancel();
        else
            QDialog::reject();
    }
    // Ends the window with a result, bypassing the owner.
    void finish(int result) { QDialog::done(result); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A shown window that grew (a page filled a list and asked for more room) moves back so that
    // all of it stays on its screen.
    void resizeEvent(QResizeEvent* event) override;
};
