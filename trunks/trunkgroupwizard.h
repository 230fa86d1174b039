#pragma once
// CTrunkGroupWizard: collects a new trunk group: name, kind and provider, the settings of a custom
// SIP provider or of ENUM, the first routing records, rights profile and location. It writes
// nothing; its callers store the record it fills.
#include "store/trunkrecords.h"
#include "trunks/trunkgroupwizardcompletepage.h"
#include "trunks/trunkgroupwizardenumpage.h"
#include "trunks/trunkgroupwizardlocationpage.h"
#include "trunks/trunkgroupwizardrightspage.h"
#include "trunks/trunkgroupwizardrrdefpage.h"
#include "trunks/trunkgroupwizardsip2page.h"
#include "trunks/trunkgroupwizardsippage.h"
#include "trunks/trunkgroupwizardstunpage.h"
#include "trunks/trunkgroupwizardtypepage.h"
#include "trunks/wizardnamepage.h"
#include "trunks/wizardwelcomepage.h"

class CAccessCDS;

class CTrunkGroupWizard : public CWizardSequence {
public:
    explicit CTrunkGroupWizard(CAccessCDS* access = nullptr);
    virtual ~CTrunkGroupWizard();
    CTrunkGroupWizard(const CTrunkGroupWizard&) = delete;
    CTrunkGroupWizard& operator=(const CTrunkGroupWizard&) = delete;

    // The record's values proposed on the pages; nothing for none.
    void SetUp(const TrunkGroupRecord* record);
    // TRUE when the administrator finished the wizard. A fixed location is not asked for.
    BOOL Run(BOOL locationFixed);
    // The new trunk group from the pages; FALSE only for none.
    BOOL Finish(TrunkGroupRecord* record) const;
    // The page after or before a page of the kind's sequence (the page itself: stay).
    UINT Next(UINT current) const override;
    UINT Back(UINT current) const override;

    // Runs the wizard for a new trunk group (its location fixed unless -1) and stores what it
    // collected into created; the store's text is the access object's last error.
    enum class Outcome { Cancelled, Added, Failed };
    static Outcome CreateTrunkGroup(CAccessCDS* access, int locationId, TrunkGroupRecord* created);

    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CAccessCDS* Access() const { return m_access; }

private:
    int m_kind = 0;

public:
    CWizardWelcomePage m_welcome;
    CWizardNamePage m_general;
    CTrunkGroupWizardTypePage m_type;
    CTrunkGroupWizardEnumPage m_enum;
    CTrunkGroupWizardSipPage m_sip;
    CTrunkGroupWizardSip2Page m_sip2;
    CTrunkGroupWizardRrDefPage m_routing;
    CTrunkGroupWizardRightsPage m_rights;
    CTrunkGroupWizardLocationPage m_location;
    CTrunkGroupWizardCompletePage m_complete;
    CTrunkGroupWizardStunPage m_stun;

private:
    CAccessCDS* m_access;
    BOOL m_locationFixed = FALSE;
};
