#pragma once
// A page of the server sheet in a sheet of its own over the dialogs' store: shown, driven by its
// controls' names, its message boxes noted and answered.
#include "serverdialogfixture.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"

#include <QLineEdit>

class ServerPageTest : public ServerDialogTest {
protected:
    void TearDown() override;
    // The sheet window; every modal window of the page goes to Answer.
    QWidget* Show(CPropertyPage* page);
    // Notes a message box's text and answers Yes (answerYes) or No, where it asks; any other
    // window is cancelled.
    virtual void Answer(QWidget* window, qmfc::ModalKind kind);
    template <typename W>
    W* Find(const char* name)
    {
        W* w = static_cast<QWidget*>(sheet->GetSafeHwnd())->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void Type(const char* edit, const QString& text);
    void Click(const char* button);
    QWidget* Focused() const;
    static QString Text(UINT id) { return LoadText(id).q(); }

    std::unique_ptr<CPropertySheet> sheet;
    QStringList boxes;
    bool answerYes = false;
};
