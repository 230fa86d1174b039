/*
 * Gives the wizard pages their common behaviour: header, buttons, moves and a few helpers for
 * controls. Activation asks the virtual Buttons and passes the result to the sheet. A move asks
 * the sequence only if there is one and the page's flag for that direction is set; otherwise the
 * sheet's own page order applies.
 */
#include "trunks/wizardsteppage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "trunks/trunkids.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kIconSize = 16;
}

CWizardStepPage::CWizardStepPage(UINT templateId, UINT titleId, UINT subtitleId, const CWizardSequence* sequence,
                                 Moves moves)
    : m_sequence(sequence), m_moves(moves)
{
    Construct(templateId, 0, titleId, subtitleId);
    if (!titleId)
        m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CWizardStepPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    UpdateButtons();
    return result;
}

void CWizardStepPage::UpdateButtons()
{
    const DWORD buttons = Buttons();
    // A result of 0 is not passed on, as it would set no buttons instead of keeping the present
    // ones.
    if (CPropertySheet* sheet = GetSheet(); sheet && buttons)
        sheet->SetWizardButtons(buttons);
}

LRESULT CWizardStepPage::OnWizardNext()
{
    // 0 lets the sheet go to its neighbouring page, -1 stays, and another value is the template id
    // to show. With NextBySequence alone, Next asks the sequence and Back returns 0.
    return m_sequence && (m_moves & NextBySequence) ? StayOr(m_sequence->Next(m_psp.templateId)) : 0;
}

LRESULT CWizardStepPage::OnWizardBack()
{
    return m_sequence && (m_moves & BackBySequence) ? StayOr(m_sequence->Back(m_psp.templateId)) : 0;
}

LRESULT CWizardStepPage::StayOr(UINT target) const
{
    return target == m_psp.templateId ? -1 : static_cast<LRESULT>(target);
}

void CWizardStepPage::ShowTitle(int id)
{
    QWidget* title = GetDlgItemWidget(id);
    if (!title)
        return;
    const QString face = QStringLiteral("Verdana");
    // Without Verdana the label keeps its own face and only takes the title's size and weight.
    QFont font = QFontDatabase::hasFamily(face) ? QFont(face, kWizardTitlePoints) : title->font();
    if (!QFontDatabase::hasFamily(face))
        font.setPointSize(kWizardTitlePoints);
    font.setBold(true);
    title->setFont(font);
}

void CWizardStepPage::ShowIcon(int id, QStyle::StandardPixmap icon)
{
    // The cast gives null for a missing control or one that is no label, and then nothing is
    // drawn.
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(id)))
        label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(kIconSize, kIconSize));
}

void CWizardStepPage::FocusSelected(int id)
{
    QWidget* control = GetDlgItemWidget(id);
    if (!control)
        return;
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}
