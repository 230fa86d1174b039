#pragma once
// CUserPropFaxNumbersPage: the user's fax numbers with their public numbers, and where the fax
// server forwards the user's faxes.
#include "users/userpropnumberspage.h"

#include <vector>

class CUserPropFaxNumbersPage : public CUserPropNumbersPage {
public:
    CUserPropFaxNumbersPage();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    // The fax numbers and the forwardings; a user with fax numbers gets at least the forwarding
    // to the fax client.
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    // A refusal of the forwardings names them by the button that opens their dialog.
    int ControlOfList(const QString& field) const override;
    const std::vector<_FaxForwardingDef>& Forwardings() const { return m_forwardings; }

protected:
    void EnableButtons() override;
    BOOL MayAdd() const override;
    void OnConfigureForwardings();
    DECLARE_MESSAGE_MAP()

private:
    BOOL FaxSetUp() const;
    std::vector<_FaxForwardingDef> m_forwardings;
};
