#pragma once
// CRightsProfilePropertiesGeneral: a rights profile's name, description and whether it is the
// server's default for new users.
#include "console/recordpage.h"

struct RightsProfileGeneralValues {
    CString Name;
    CString Description;
    int IsDefault = FALSE;
    int WasDefault = FALSE;
    BOOL IsNewDefault() const { return IsDefault && !WasDefault; }
};

class CRightsProfilePropertiesGeneral : public CRecordPage<RightsProfileGeneralValues> {
public:
    static constexpr int DescriptionChars = 256;
    // canWrite: without the right to change rights profiles the sheet's OK is disabled.
    explicit CRightsProfilePropertiesGeneral(BOOL canWrite);
    BOOL OnInitDialog() override;
    // The server's default rights profile, a setting of the server's, is shown by the default box.
    int ControlOfList(const QString& field) const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    BOOL m_canWrite;
};
