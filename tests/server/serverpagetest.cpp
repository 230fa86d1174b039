#include "serverpagetest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

void ServerPageTest::TearDown()
{
    if (sheet) sheet->DestroyWindow();
    sheet.reset();
    ServerDialogTest::TearDown();
}

QWidget* ServerPageTest::Show(CPropertyPage* page)
{
    if (sheet) sheet->DestroyWindow();
    sheet = std::make_unique<CPropertySheet>(L"Server");
    sheet->AddPage(page);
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
    if (auto* e = Find<QLineEdit>(edit)) e->setText(text);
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
