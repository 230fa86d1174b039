/*
 * Lists what the wizard is about to do and, on Finish, has it done. OnSetActive builds the lines
 * from the records and choices the wizard has put into this page, and remembers where the
 * relations line landed. OnWizardFinish hands the work to RunAll, ticks the lines by the steps
 * that ran, and reports the outcome in a message box. The icon controls are attached in
 * DoDataExchange, which must have run before an icon can change.
 */
#include "users/mgrsecretaryfinal.h"

#include "console/consoleids.h"
#include "console/msgbox.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "users/mgrsecretarywizard.h"
#include "users/userdata.h"
#include "users/userids.h"

CMgrSecretaryFinal::CMgrSecretaryFinal() : CPropertyPage(IDD_MSW_FINAL, 0, IDS_MSW_FINAL_TITLE, IDS_MSW_FINAL_SUBTITLE) {}

void CMgrSecretaryFinal::SetRecords(CUserData* manager, CUserData* secretary)
{
    m_manager = manager;
    m_secretary = secretary;
}

void CMgrSecretaryFinal::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    for (int line = 0; line < LineCount; ++line)
        DDX_Control(pDX, IDC_MSW_LINE_ICONS[line], m_icons[line]);
}

// Does nothing until the icon control has a window.
void CMgrSecretaryFinal::SetLineIcon(int line, UINT iconId)
{
    if (m_icons[line].GetSafeHwnd())
        m_icons[line].SetIcon(LoadResourceIcon(iconId));
}

void CMgrSecretaryFinal::SetLine(int line, UINT iconId, const CString& text)
{
    SetLineIcon(line, iconId);
    SetDlgItemText(IDC_MSW_LINE_TEXTS[line], text.GetString());
}

BOOL CMgrSecretaryFinal::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    // Two user lines and at most five choices make seven, which is LineCount. A further kind of
    // line needs a larger LineCount and more control IDs, since the loop below shows no line
    // beyond it.
    std::vector<CString> lines;
    CString text;
    text.FormatMessage(IDS_MSW_LINE_MANAGER, m_manager ? m_manager->Name.GetString() : L"");
    lines.push_back(text);
    text.FormatMessage(IDS_MSW_LINE_SECRETARY, m_secretary ? m_secretary->Name.GetString() : L"");
    lines.push_back(text);
    if (m_choices.forwarding)
        lines.push_back(LoadText(IDS_MSW_LINE_FORWARDING));
    if (m_choices.voicemail)
        lines.push_back(LoadText(IDS_MSW_LINE_VOICEMAIL));
    if (m_choices.nameKeys)
        lines.push_back(LoadText(IDS_MSW_LINE_NAME_KEYS));
    // Equal skins leave nothing to copy, so the choice gets no line.
    if (m_choices.skin && !m_skinsEqual)
        lines.push_back(LoadText(m_managerToSecretary ? IDS_MSW_LINE_SKIN_TO_SECRETARY : IDS_MSW_LINE_SKIN_TO_MANAGER));
    // Reset because an earlier activation may have left an index. With forwarding and relations
    // chosen, the lines are manager 0, secretary 1, forwarding 2 and relations 3.
    m_relationsLine = -1;
    if (m_choices.relations) {
        m_relationsLine = static_cast<int>(lines.size());
        lines.push_back(LoadText(IDS_MSW_LINE_RELATIONS));
    }
    m_usedLines = static_cast<int>(lines.size());
    for (int i = 0; i < LineCount; ++i) {
        const bool used = i < m_usedLines;
        SetLine(i, used ? IDI_MSW_LINE_USED : IDI_MSW_LINE_EMPTY, used ? lines[i] : CString());
        // A line with nothing to say shows no icon either.
        for (const int id : {IDC_MSW_LINE_ICONS[i], IDC_MSW_LINE_TEXTS[i]})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(used ? SW_SHOW : SW_HIDE);
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return shown;
}

LRESULT CMgrSecretaryFinal::OnWizardBack()
{
    return m_wizard ? m_wizard->PreviousPage(IDD_MSW_FINAL) : IDD_MSW_FINAL;
}

BOOL CMgrSecretaryFinal::OnWizardFinish()
{
    if (!m_wizard)
        return CPropertyPage::OnWizardFinish();
    UINT captionId = 0;
    UINT textId = 0;
    CString name;
    {
        // The inner block ends the wait cursor before the message box opens.
        CWaitCursor wait;
        m_state = 0;
        // The lines are ticked once both users and the relations are stored: a failed save
        // stores nothing.
        std::vector<int> ran;
        // RunAll fills `ran` on success; after a failure it stays empty and no line is ticked.
        m_wizard->RunAll(&m_state, &captionId, &textId, &name, &ran);
        for (const int step : ran) {
            if (step == MgrSecretaryWizard::StepSaveManager) {
                SetLineIcon(0, IDI_MSW_LINE_DONE);
            } else if (step == MgrSecretaryWizard::StepSaveSecretary) {
                // The secretary's line and the changes both saves carried.
                const int end = m_relationsLine >= 0 ? m_relationsLine : m_usedLines;
                for (int line = 1; line < end; ++line)
                    SetLineIcon(line, IDI_MSW_LINE_DONE);
            } else if (step == MgrSecretaryWizard::StepRelations && m_relationsLine >= 0) {
                SetLineIcon(m_relationsLine, IDI_MSW_LINE_DONE);
            }
        }
    }
    CMsgBox box(GetSheet() ? GetSheet()->GetSafeHwnd() : GetSafeHwnd());
    // RunAll moves the state back from StepDone when the store refuses the finished write, so the
    // state tells a stored pair from one that merely ran through. The caption ID alone does not
    // tell, as RunAll sets it before the first step.
    if (m_state != MgrSecretaryWizard::StepDone && captionId && textId)
        box.ShowErrorIdText(captionId, MgrSecretaryWizard::NothingStoredText(IDS_MSW_NOT_PAIRED, m_manager ? m_manager->Name : CString(),
                                                                             m_secretary ? m_secretary->Name : CString(), textId, name,
                                                                             m_wizard->FailureText()));
    else
        box.ShowInfo(IDS_MSW_DONE_CAPTION, IDS_MSW_DONE);
    return CPropertyPage::OnWizardFinish();
}
