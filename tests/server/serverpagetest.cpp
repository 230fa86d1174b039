/*
 * Puts a single property page into a sheet that is created without a modal loop, drives its
 * controls by object name and answers the modal windows it raises. Show has to run first, because
 * the other helpers look for controls in the sheet it creates, and a further Show replaces the
 * earlier sheet.
 */
#include "serverpagetest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSpinBox>

void ServerPageTest::TearDown()
{
    if (sheet) sheet->DestroyWindow();
    // The window is destroyed while its sheet object still exists, and both go before the base
    // fixture tears down.
    sheet.reset();
    ServerDialogTest::TearDown();
}

QWidget* ServerPageTest::Show(CPropertyPage* page)
{
    if (sheet) sheet->DestroyWindow();
    sheet = std::make_unique<CPropertySheet>(L"Server");
    sheet->AddPage(page);
    // Set before Create, so a box raised while the page initialises is answered too.
    qmfc::SetModalDriver([this](QWidget* window, qmfc::ModalKind kind) { Answer(window, kind); });
    EXPECT_TRUE(sheet->Create());
    QApplication::processEvents();
    return static_cast<QWidget*>(sheet->GetSafeHwnd());
}

void ServerPageTest::Answer(QWidget* window, qmfc::ModalKind)
{
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        boxes << box->text();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == (answerYes ? QMessageBox::YesRole : QMessageBox::NoRole)) {
                b->click();
                return;
            }
    }
    qobject_cast<QDialog*>(window)->reject();
}

void ServerPageTest::Type(const char* edit, const QString& text)
{
    QWidget* w = Find<QWidget>(edit);
    auto* e = qobject_cast<QLineEdit*>(w);
    // A number with up-down arrows is typed into the spin box's own edit.
    if (auto* spin = qobject_cast<QSpinBox*>(w)) e = spin->findChild<QLineEdit*>();
    if (e) e->setText(text);
}

void ServerPageTest::Click(const char* button)
{
    if (auto* b = Find<QAbstractButton>(button)) b->click();
    QApplication::processEvents();
}

QWidget* ServerPageTest::Focused() const
{
    return static_cast<QWidget*>(sheet->GetSafeHwnd())->focusWidget();
}
