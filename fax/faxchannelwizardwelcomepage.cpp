/*
 * Shows the opening page and sets its title in a larger bold font.
 */
#include "fax/faxchannelwizardwelcomepage.h"

#include "fax/faxids.h"
#include <QFont>
#include <QWidget>

namespace {
constexpr int kTitlePoints = 12;
} // namespace

// A title id of 0 makes the base constructor hide the wizard header on this page.
CFaxChannelWizardWelcomePage::CFaxChannelWizardWelcomePage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_WELCOME, 0, 0)
{
}

BOOL CFaxChannelWizardWelcomePage::OnInitDialog()
{
    const BOOL result = CFaxChannelWizardPage::OnInitDialog();
    // A dialog without the title control is simply left as it is.
    if (QWidget* title = GetDlgItemWidget(IDC_FAX_WIZARD_TITLE))
        title->setFont(QFont(QStringLiteral("Verdana"), kTitlePoints, QFont::Bold));
    return result;
}
