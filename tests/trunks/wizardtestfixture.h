#pragma once
// The fixtures of the wizard tests: a wizard sheet over pages with message boxes answered and
// recorded, and a store with its provider profiles and a connected access object.
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "../fixtures/resourcelibrarytest.h"
#include "store/accesscds.h"
#include "storefixture.h"
#include "trunks/wizardsequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The pages met from one page to another, forward or backward, as the wizard's sequence names them.
inline std::vector<UINT> Walk(const CWizardSequence& wizard, UINT from, UINT to, bool forward)
{
    std::vector<UINT> pages{from};
    for (int guard = 0; pages.back() != to && guard < 20; ++guard) {
        const UINT next = forward ? wizard.Next(pages.back()) : wizard.Back(pages.back());
        if (next == pages.back())
            break;
        pages.push_back(next);
    }
    return pages;
}

class WizardTest : public ResourceLibraryTest {
protected:
    void SetUp() override
    {
        ResourceLibraryTest::SetUp();
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                if (QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(answer)))
                    button->click();
                else
                    box->done(answer);
                return;
            }
            qobject_cast<QDialog*>(w)->reject();
        });
    }
    void TearDown() override
    {
        sheet.reset();
        ResourceLibraryTest::TearDown();
    }
    // A wizard sheet over the pages, opened on the first.
    void Show(std::initializer_list<CPropertyPage*> pages)
    {
        sheet = std::make_unique<CPropertySheet>(L"Wizard");
        sheet->m_psh.dwFlags |= PSH_WIZARD97;
        for (CPropertyPage* p : pages)
            sheet->AddPage(p);
        ASSERT_TRUE(sheet->Create());
    }
    static void Type(CWnd* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
        ASSERT_TRUE(edit);
        edit->setText(text);
    }
    void Press(int button)
    {
        sheet->GetButton(button)->click();
        QApplication::processEvents();
    }

    std::unique_ptr<CPropertySheet> sheet;
    QStringList boxes;
    int answer = QMessageBox::Ok;
};

// A store with its provider profiles, and the console's access object connected to it.
class StoreWizardTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        ASSERT_TRUE(store.CreateAdministered(StoreFixture::SQLite, serverName)) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(serverName), user), 0);
        ASSERT_EQ(access.ReadProviderProfiles(), 1);
    }
    void TearDown() override
    {
        WizardTest::TearDown();
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
    }
    QString serverName = QStringLiteral("pbx1");
    StoreFixture store;
    CAccessCDS access;
};

