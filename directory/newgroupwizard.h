#pragma once
// CNewGroupWizard: the five pages that collect a new group (name, calling type, internal number,
// public number, members). It writes nothing; the groups node creates the group from the values.
#include "directory/phonebookwizardsheet.h"
#include "directory/groupdata.h"

#include <functional>
#include <memory>
#include <vector>

class CAccessCDS;
class CNewGroupCommonDialog;
class CNewGroupHuntGroupDialog;
class CNewGroupWizardNumberPage;
class CNewGroupWizardNumberMappingPage;
class CNewGroupMemberDialog;

struct NewGroupValues {
    CString Name;
    CString Comment;
    CString Alias;
    BOOL Everyone = FALSE;
    int CallingType = 0;
    int CallingTimeout = -1; // milliseconds
    CString InternalNumber;
    BOOL Visible = TRUE;
    CString PublicNumber;
    std::unique_ptr<CGroupData> Members;
};

class CNewGroupWizard {
public:
    explicit CNewGroupWizard(CAccessCDS* access);
    ~CNewGroupWizard();
    // TRUE on Finish with the values taken from the pages. Finish hands them to `write` while the
    // sheet is open; the sheet closes only when `write` answers true.
    BOOL Run(NewGroupValues* values, const std::function<bool(NewGroupValues&)>& write = {});

    CAccessCDS* Access() const { return m_access; }
    // Every number of the server's number ranges (for the public number's choices).
    const std::vector<CString>& RangeNumbers() const { return m_rangeNumbers; }
    CNewGroupCommonDialog& Common() { return *m_common; }
    CNewGroupHuntGroupDialog& Hunt() { return *m_hunt; }
    CNewGroupWizardNumberPage& Number() { return *m_number; }
    CNewGroupWizardNumberMappingPage& Mapping() { return *m_mapping; }
    CNewGroupMemberDialog& Members() { return *m_members; }
    CPhonebookWizardSheet& Sheet() { return *m_sheet; }

private:
    CAccessCDS* m_access;
    std::vector<CString> m_rangeNumbers;
    std::unique_ptr<CPhonebookWizardSheet> m_sheet;
    std::unique_ptr<CNewGroupCommonDialog> m_common;
    std::unique_ptr<CNewGroupHuntGroupDialog> m_hunt;
    std::unique_ptr<CNewGroupWizardNumberPage> m_number;
    std::unique_ptr<CNewGroupWizardNumberMappingPage> m_mapping;
    std::unique_ptr<CGroupData> m_group;
    std::unique_ptr<CNewGroupMemberDialog> m_members;
};

BOOL RunNewGroupWizard(CAccessCDS* access, NewGroupValues* values, const std::function<bool(NewGroupValues&)>& write = {});
