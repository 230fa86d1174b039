#pragma once
// CTrunkWizard: collects a new trunk of a trunk group. The pages it walks through depend on the
// group's kind, on the group's number conversion (DDI or MSN numbers) and on the link and
// inter-site choices. It reads the store but writes nothing; the trunk-group node stores the trunk.
#include "store/trunkrecords.h"
#include "trunks/trunkwizardcodecspage.h"
#include "trunks/trunkwizardcountpage.h"
#include "trunks/trunkwizardgrouppage.h"
#include "trunks/trunkwizardhostpage.h"
#include "trunks/trunkwizardintersitegroupspage.h"
#include "trunks/trunkwizardintersitesettingspage.h"
#include "trunks/trunkwizardnumberpage.h"
#include "trunks/trunkwizardradiopage.h"
#include "trunks/trunkwizardremoteserverpage.h"
#include "trunks/trunkwizardsipgwparamspage.h"
#include "trunks/trunkwizardsipparamspage.h"
#include "trunks/trunkwizardurispage.h"
#include "trunks/wizardnamepage.h"
#include "trunks/wizardwelcomepage.h"

class CAccessCDS;

class CTrunkWizard : public CWizardSequence {
public:
    explicit CTrunkWizard(CAccessCDS* access = nullptr);
    ~CTrunkWizard() override;
    CTrunkWizard(const CTrunkWizard&) = delete;
    CTrunkWizard& operator=(const CTrunkWizard&) = delete;

    // The host proposal, and a given trunk group with its number settings; nothing more for none.
    void SetUp(const TrunkRecord* record, int locationId);
    // TRUE when the administrator finished the wizard.
    BOOL Run();
    // The new trunk from the pages; FALSE only for none.
    BOOL Finish(TrunkRecord* record) const;
    UINT Next(UINT current) const override;
    UINT Back(UINT current) const override;

    void SetRow(int kind);
    int Row() const { return m_row; }
    // The chosen group's location codes, extension flag and provider name into the group page.
    void FetchGroupNumberData();
    // The store's check of a link address (the last answer when it cannot ask).
    int CheckLinkAddress(const CString& address, int* messageId);
    CAccessCDS* Access() const { return m_access; }
    int LocationId() const { return m_locationId; }
    BOOL IsGroupGiven() const { return m_groupGiven; }
    void SetGroupGiven(BOOL given) { m_groupGiven = given; }
    int IntersiteType() const { return m_siteType.m_value; }

    CWizardWelcomePage m_welcome;
    CWizardNamePage m_general;
    CTrunkWizardGroupPage m_group;
    CTrunkWizardNumberPage m_analogueNumber;
    CTrunkWizardNumberPage m_ddi;
    CTrunkWizardNumberPage m_msn;
    CTrunkWizardCodecsPage m_codecs;
    CTrunkWizardCountPage m_channels;
    CTrunkWizardCountPage m_controller;
    CTrunkWizardCountPage m_lines;
    CTrunkWizardRadioPage m_linkType;
    CTrunkWizardRemoteServerPage m_remote;
    CTrunkWizardSIPParamsPage m_sipParams;
    CTrunkWizardUrisPage m_uris;
    CTrunkWizardSIPGwParamsPage m_sipGateway;
    CTrunkWizardHostPage m_host;
    CTrunkWizardRadioPage m_siteType;
    CTrunkWizardIntersiteSettingsPage m_siteSettings;
    CTrunkWizardIntersiteGroupsPage m_siteGroups;

private:
    UINT Step(UINT current, bool forward) const;

    int m_row = 0;
    BOOL m_groupGiven = FALSE;
    int m_locationId = -1;
    CAccessCDS* m_access;
    int m_lastCheck = 0;
};
