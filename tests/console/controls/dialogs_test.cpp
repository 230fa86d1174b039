/*
 * Runs the new phonebook entry wizard and the about box modally, with a driver callback playing
 * the user, and checks what they show and hand back. The wizard's fields are found by control id,
 * filled, and submitted by a click; the page then copies its values into a PhonebookRecord whose
 * strings the test must free. The about box draws on version texts, a text file and process-wide
 * product information, so these are put in place before each DoModal. The text file and the
 * product information are removed again at the end.
 */
#include "controlsfixture.h"

#include "console/controls/aboutsnapin.h"
#include "console/controls/controlsids.h"
#include "console/controls/iproductinformation.h"
#include "console/controls/newphonebookentrydialog.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

namespace {
CString loaded(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

QString textOf(QWidget* window, int id)
{
    return qmfc::WidgetText(qmfc::FindControl(window, id));
}

// Runs the one-page wizard; the driver fills the page and presses its buttons.
INT_PTR runWizard(CNewPhonebookEntryDialog& page, const std::function<void(QWidget*, QWidget*)>& fill,
                  QStringList* messages = nullptr)
{
    CPropertySheet sheet(IDS_NEW_PHONEBOOK_ENTRY_CAPTION, nullptr, 0);
    sheet.m_psh.dwFlags |= PSH_WIZARD97;
    sheet.SetWizardMode();
    // The sheet only borrows the page. The caller owns it and reads its values after the sheet is
    // gone.
    sheet.AddPage(&page);
    // The same driver is called for the wizard and, nested inside fill, for a message box that a
    // click raises. The kind keeps them apart; answering the box with OK at once lets fill carry
    // on after the click.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::MessageBox) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (messages)
                *messages << box->text();
            qmfc::MessageBoxButton(box, IDOK)->click();
            return;
        }
        fill(window, page.GetWidget());
    });
    return sheet.DoModal();
}

// The pending notifications must run before returning, or a caller that checks the Finish button
// next would see its state from before the change. A failed ASSERT leaves only this helper, not
// the test that called it.
void type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(qmfc::FindControl(window, id));
    ASSERT_TRUE(edit);
    edit->setText(text);
    qmfc::ProcessPending();
}

QAbstractButton* finishButton(QWidget* window)
{
    return qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH));
}

// AllocPhonebookEntryBuffers passes ownership of the three strings to the caller. The pointers are
// not reset here, so call this once per filled record.
void freeRecord(PhonebookRecord& r)
{
    delete[] r.Name;
    delete[] r.Number;
    delete[] r.Description;
}
} // namespace

class PhonebookEntryTest : public ControlsTest {};

TEST_F(PhonebookEntryTest, NameRules)
{
    struct Case {
        const wchar_t* name;
        BOOL ok;
    };
    // Position matters for some characters: a plus or a digit is refused at the start, yet a+1
    // passes. One # in front is fine but two are not, and a double quote is refused inside the
    // name as well.
    const Case cases[] = {{L"+49 office", FALSE}, {L"1st floor", FALSE}, {L"##secret", FALSE}, {L"Say \"hi\"", FALSE},
                          {L"#7 reception", TRUE}, {L"Smith, John", TRUE}, {L"a+1", TRUE}};
    for (const Case& c : cases)
        EXPECT_EQ(CNewPhonebookEntryDialog::IsAcceptableName(c.name), c.ok) << CString(c.name).q().toStdString();
}

TEST_F(PhonebookEntryTest, FinishFillsTheRecord)
{
    CNewPhonebookEntryDialog page;
    const INT_PTR result = runWizard(page, [](QWidget* window, QWidget* form) {
        QAbstractButton* finish = finishButton(window);
        ASSERT_TRUE(finish);
        EXPECT_EQ(finish->text().remove(u'&'), QStringLiteral("Add"));
        EXPECT_FALSE(finish->isEnabled());
        // The odd spacing is deliberate input: outer blanks and those before the comma go, and one
        // blank is put after it, giving "Smith, John" in the record.
        type(form, IDC_PHONEBOOK_NAME, QStringLiteral("  Smith  ,John  "));
        EXPECT_FALSE(finish->isEnabled()) << "the number is still empty";
        // Only the scheme changes on the way to the record: SIP: becomes sip: and the rest stays
        // as typed.
        type(form, IDC_PHONEBOOK_NUMBER, QStringLiteral("SIP:1234@example.com"));
        EXPECT_TRUE(finish->isEnabled());
        type(form, IDC_PHONEBOOK_DESCRIPTION, QStringLiteral("Front desk"));
        // The record stores the opposite of the check box, so clearing Visible must give Hide
        // TRUE.
        qobject_cast<QCheckBox*>(qmfc::FindControl(form, IDC_PHONEBOOK_VISIBLE))->setChecked(false);
        ControlsTest::Screenshot(window, QStringLiteral("newphonebookentry"));
        finish->click();
    });
    ASSERT_EQ(result, ID_WIZFINISH);
    PhonebookRecord record;
    record.Self = &record;
    page.AllocPhonebookEntryBuffers(&record);
    EXPECT_EQ(CString(record.Name), L"Smith, John");
    EXPECT_EQ(CString(record.Number), L"sip:1234@example.com");
    EXPECT_EQ(CString(record.Description), L"Front desk");
    EXPECT_EQ(record.Hide, TRUE);
    // A null record must be tolerated; the call passes by simply returning.
    page.AllocPhonebookEntryBuffers(nullptr);
    freeRecord(record);
}

TEST_F(PhonebookEntryTest, RefusedNameKeepsThePage)
{
    for (const char* name : {"+49 office", "2nd floor", "##1", "The \"boss\""}) {
        CNewPhonebookEntryDialog page;
        QStringList messages;
        bool stayed = false;
        runWizard(
            page,
            [&](QWidget* window, QWidget* form) {
                type(form, IDC_PHONEBOOK_NAME, QString::fromUtf8(name));
                type(form, IDC_PHONEBOOK_NUMBER, QStringLiteral("200"));
                finishButton(window)->click();
                qmfc::ProcessPending();
                // Must be read inside the driver, since the window does not outlive runWizard.
                // Pending events run first, so that a queued close would already show.
                stayed = window->isVisible();
            },
            &messages);
        EXPECT_TRUE(stayed) << name;
        // Comparing the whole list also catches a second message box for the same click.
        EXPECT_EQ(messages, QStringList{loaded(IDS_PHONEBOOK_NAME_REFUSED).q()}) << name;
    }
}

TEST_F(PhonebookEntryTest, NumberWithoutSchemeIsKept)
{
    CNewPhonebookEntryDialog page;
    ASSERT_EQ(runWizard(page,
                        [](QWidget* window, QWidget* form) {
                            type(form, IDC_PHONEBOOK_NAME, QStringLiteral("Reception"));
                            type(form, IDC_PHONEBOOK_NUMBER, QStringLiteral("+49 30 1234"));
                            finishButton(window)->click();
                        }),
              ID_WIZFINISH);
    PhonebookRecord record;
    page.AllocPhonebookEntryBuffers(&record);
    // Without a scheme the number keeps its plus sign and blanks, and no sip: is put in front.
    EXPECT_EQ(CString(record.Number), L"+49 30 1234");
    // The test never touches the Visible box, so FALSE here shows that it starts out ticked.
    EXPECT_EQ(record.Hide, FALSE);
    freeRecord(record);
}

namespace {
class FakeProduct : public IProductInformation {
public:
    CStringArray texts;
    CString askedFor;
    // Notes the code it was asked for, so that the test can check that the value from the registry
    // got this far.
    BOOL GetProductTexts(const CString& code, CStringArray* out) override
    {
        askedFor = code;
        out->Copy(texts);
        return TRUE;
    }
};

void setProductCode(const wchar_t* code)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quadrel\\Console\\CurrentVersion\\Options", &key),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: the 14 characters of {PRODUCT-CODE}
    // make 15 units, or 60 bytes where wchar_t has four.
    RegSetValueExW(key, L"ProductCode", 0, REG_SZ, reinterpret_cast<const BYTE*>(code),
                   static_cast<DWORD>((std::wcslen(code) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}
} // namespace

class AboutTest : public ControlsTest {};

TEST_F(AboutTest, ShowsVersionsTextFileAndProductLinks)
{
    const QString textFile = CAboutSnapin::TextFilePath().q();
    ASSERT_FALSE(textFile.isEmpty());
    // With no file present, the first box must fall back to the IDS_ABOUT_NO_TEXT_FILE text.
    QFile::remove(textFile);
    CAboutSnapin::SetVersionTexts(L"7.0.0.4", L"7.0.0.17", L"Copyright (C) Quadrel developers");
    CAboutSnapin first;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        EXPECT_EQ(textOf(window, IDC_ABOUT_PRODUCT_VERSION), QStringLiteral("7.0.0.4"));
        EXPECT_EQ(textOf(window, IDC_ABOUT_FILE_VERSION), QStringLiteral("7.0.0.17"));
        EXPECT_EQ(textOf(window, IDC_ABOUT_COMPANY), loaded(IDS_ABOUT_COMPANY).q());
        EXPECT_EQ(textOf(window, IDC_ABOUT_TEXT), loaded(IDS_ABOUT_NO_TEXT_FILE).q());
        EXPECT_EQ(textOf(window, IDC_ABOUT_LINK_FIRST), QStringLiteral("Quadrel on the web")) << "template link";
    });
    first.DoModal();

    // A text file in the old single-byte code page, and product texts from the installation.
    QFile file(textFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow,
    // and the e of "Grüße" is one.
    file.write("Gr\xfc\xdf" "e aus K\xf6ln\r\n");
    file.close();
    FakeProduct product;
    product.texts.SetSize(17);
    // Entry 1 takes the place of the version text set above, and entry 9 becomes the first link in
    // place of the template's. The other entries stay empty, which is why the second link is
    // expected to be hidden.
    product.texts[1] = L"7.0 SP1";
    product.texts[9] = L"https://www.example.com/quadrel";
    SetProductInformation(&product);
    setProductCode(L"{PRODUCT-CODE}");
    CAboutSnapin second;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        EXPECT_EQ(textOf(window, IDC_ABOUT_TEXT), QStringLiteral("Grüße aus Köln\r\n"));
        EXPECT_EQ(textOf(window, IDC_ABOUT_PRODUCT_VERSION), QStringLiteral("7.0 SP1"));
        EXPECT_EQ(textOf(window, IDC_ABOUT_LINK_FIRST), QStringLiteral("https://www.example.com/quadrel"));
        EXPECT_TRUE(qmfc::FindControl(window, IDC_ABOUT_LINK_FIRST)->isVisible());
        EXPECT_FALSE(qmfc::FindControl(window, IDC_ABOUT_LINK_SECOND)->isVisible());
        ControlsTest::Screenshot(window, QStringLiteral("about"));
    });
    second.DoModal();
    EXPECT_EQ(second.m_linkFirst.GetLinkTarget(), L"https://www.example.com/quadrel");
    EXPECT_EQ(product.askedFor, L"{PRODUCT-CODE}");
    // product is a local, so the global pointer to it has to be dropped before the test returns.
    SetProductInformation(nullptr);
    QFile::remove(textFile);
}
