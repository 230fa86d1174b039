/*
 * Builds the wizard's sheet and pages, shows it modally and gathers the pages' values on Finish.
 * The gathering runs in the sheet's finish callback, while the pages still hold their input, and
 * `write` then decides whether the sheet may close. The pages belong to the wizard, and the order
 * in which they are added is the order of Next and Back.
 */
#include "directory/newgroupwizard.h"

#include "console/actctxguard.h"
#include "directory/directoryids.h"
#include "directory/newgroupcommondialog.h"
#include "directory/newgrouphuntgroupdialog.h"
#include "directory/newgroupmemberdialog.h"
#include "directory/newgroupwizardnumbermappingpage.h"
#include "directory/newgroupwizardnumberpage.h"
#include "store/accesscds.h"

CNewGroupWizard::CNewGroupWizard(CAccessCDS* access) : m_access(access)
{
    m_sheet = std::make_unique<CPhonebookWizardSheet>(IDS_GROUP_NEW);
    m_common = std::make_unique<CNewGroupCommonDialog>(access);
    m_hunt = std::make_unique<CNewGroupHuntGroupDialog>();
    m_number = std::make_unique<CNewGroupWizardNumberPage>(access);
    m_mapping = std::make_unique<CNewGroupWizardNumberMappingPage>(this);
    m_group = std::make_unique<CGroupData>(access);
    // The members page is handed a raw pointer to the group, so the group must be created before
    // it.
    m_members = std::make_unique<CNewGroupMemberDialog>(this, m_group.get());
    m_sheet->AddPage(m_common.get());
    m_sheet->AddPage(m_hunt.get());
    m_sheet->AddPage(m_number.get());
    m_sheet->AddPage(m_mapping.get());
    m_sheet->AddPage(m_members.get());
}

// Defaulted here because the header only forward-declares the page types, and unique_ptr needs
// them complete to delete them.
CNewGroupWizard::~CNewGroupWizard() = default;

BOOL CNewGroupWizard::Run(NewGroupValues* values, const std::function<bool(NewGroupValues&)>& write)
{
    if (!values)
        return FALSE;
    m_sheet->SetFinishWrite([&] {
        values->Name = m_common->m_name;
        values->Comment = m_common->m_comment;
        values->Alias = m_common->m_alias;
        values->Everyone = m_common->m_everyone;
        values->CallingType = m_hunt->CallingType();
        values->CallingTimeout = values->CallingType == 0 ? 0 : m_hunt->CallingTimeout();
        values->InternalNumber = m_number->m_number;
        values->Visible = m_number->m_visible;
        // Clearing the internal number after a visit to the mapping page leaves m_public filled,
        // as Next then skips that page; the old choice must not count.
        values->PublicNumber = values->InternalNumber.IsEmpty() ? CString() : m_mapping->m_public;
        // Ownership passes to the values for the call; a `write` that refuses must leave Members
        // in place, since it is moved back from there.
        values->Members = std::move(m_group);
        if (!write || write(*values))
            return true;
        // Refused: the members page keeps its list for the next Finish.
        m_group = std::move(values->Members);
        return false;
    });
    CActCtxGuard guard(nullptr);
    return m_sheet->DoModal() == ID_WIZFINISH;
}

BOOL RunNewGroupWizard(CAccessCDS* access, NewGroupValues* values, const std::function<bool(NewGroupValues&)>& write)
{
    CNewGroupWizard wizard(access);
    return wizard.Run(values, write);
}
