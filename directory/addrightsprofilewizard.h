#pragma once
// CAddRightsProfileWizard: the two-page wizard of a new rights profile: name, description and
// default flag, then the rules. The profiles node stores what it gathered.
#include "store/profilerecords.h"

class CAccessCDS;

class CAddRightsProfileWizard {
public:
    virtual ~CAddRightsProfileWizard() = default;
    void Bind(CAccessCDS* access, AccessProfileRecord* record);
    // TRUE on Finish: the record holds name, description and rules; MakeDefault tells whether the
    // profile becomes the server's default. Any other end leaves the record as it was.
    BOOL Run();
    BOOL MakeDefault() const { return m_default; }

private:
    CAccessCDS* m_access = nullptr;
    AccessProfileRecord* m_record = nullptr;
    BOOL m_default = FALSE;
};
