/*
 * Looks for what links the two users, runs both pages in one modal sheet and brings the caller's
 * relation data in line with the result. Run hands the two records to the options page and calls
 * FindLinks, which leaves its findings there as flags and relation records. The changes and the
 * saves happen in that page's Finish, and Run reads the outcome back from its members.
 */
#include "users/removemgrsecretarywizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/propertysheetenh.h"
#include "directory/relationdata.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "store/grouprecords.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QPixmap>

namespace {
constexpr int kRemovePartyKindUser = 1;
constexpr int kRelationType2 = 2;
} // namespace

// FALSE covers missing arguments, a cancelled wizard and a refused save alike; SaveFailed tells
// the refused save apart. relations may be null, the two users and access may not.
BOOL RemoveMgrSecretaryWizard::Run(CWnd* parent, CUserData* secretary, CUserData* manager, CAccessCDS* access,
                                   CRelationData* relations, BOOL pageUserIsSecretary)
{
    if (!access || !secretary || !manager)
        return FALSE;
    m_access = access;
    m_secretary = secretary;
    m_manager = manager;
    m_relations = relations;
    m_intro.m_managerName = manager->Name;
    m_intro.m_secretaryName = secretary->Name;
    m_options.m_manager = manager;
    m_options.m_secretary = secretary;
    m_options.m_access = access;

    // The sheet is given pointers to these images, so they have to outlive DoModal. An image that
    // did not load is passed as null.
    QPixmap watermark, header;
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
    CPropertySheetEnh sheet(IDS_RMS_CAPTION, parent, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    sheet.AddPage(&m_intro);
    sheet.AddPage(&m_options);
    // Has to come before DoModal, because the options page reads the findings when its dialog is
    // set up.
    FindLinks();
    CActCtxGuard guard(nullptr);
    m_finished = sheet.DoModal() == ID_WIZFINISH ? TRUE : FALSE;
    if (!m_finished || !m_options.m_saved)
        return FALSE;
    // The page's relation data follows what was deleted: the pair's relations when all of them
    // went, else the store's state.
    if (m_relations && m_options.m_relationsDeleted > 0) {
        if (m_options.m_relationsNotDeleted == 0) {
            // The ID of the user whose page was open goes first: the secretary's if
            // pageUserIsSecretary is set, otherwise the manager's.
            const int pageUser = pageUserIsSecretary ? secretary->UserID : manager->UserID;
            const int other = pageUserIsSecretary ? manager->UserID : secretary->UserID;
            m_relations->OnRelationDeleted(pageUser, other, 0, access->GetLocalSiteID());
        } else {
            m_relations->Reload();
        }
    }
    return TRUE;
}

BOOL RemoveMgrSecretaryWizard::FindLinks()
{
    CRemoveManagerSecretaryOptions& o = m_options;
    // Any of the forwardings Finish resets, so that one the administrator changed since the
    // pairing is still found.
    const QStringList& own = m_secretary->OwnNumbers;
    const CClientConfig& c = m_manager->ClientConfig;
    o.m_forwardingsFound = FALSE;
    for (const CString& target : {m_manager->DefaultFwdNum, m_manager->FwdOnBusyNumber, m_manager->FwdOnNoAnswerNumber,
                                  c.ClientItem9.Get(), c.ClientItem16.Get(), c.ClientItem19.Get()})
        if (!target.IsEmpty() && own.contains(target.q()))
            o.m_forwardingsFound = TRUE;
    // Only key 0 is looked at, as that is the one RemoveFirstNameKey takes away.
    const auto firstTitle = [](const CUserData* user) {
        return user->NameKeyCount > 0 && !user->NameKeys.empty() ? user->NameKeys.front()->Title : CString();
    };
    // Exact, as the setup wizard wrote it.
    o.m_managerKeyFound = !m_secretary->Name.IsEmpty() && firstTitle(m_manager) == m_secretary->Name;
    o.m_secretaryKeyFound = !m_manager->Name.IsEmpty() && firstTitle(m_secretary) == m_manager->Name;
    // The pair's relations as the store holds them now, not as a cache read before another console
    // changed them: their keys are what Finish deletes.
    m_access->LoadAllSignalRelations(TRUE);
    SignalRelationRecord r;
    // TRUE starts the walk through the relations, FALSE goes on to the next one.
    for (BOOL more = m_access->GetSignalRelation(0, 0, &r, TRUE); more; more = m_access->GetSignalRelation(0, 0, &r, FALSE)) {
        if (r.PartyKind != kRemovePartyKindUser || r.TargetKind != kRemovePartyKindUser)
            continue;
        // Each direction has two slots, one for kind 2 and one for other kinds, and Finish goes
        // through all four.
        if (r.PartyID == m_secretary->UserID && r.TargetID == m_manager->UserID) {
            (r.RelationKind == kRelationType2 ? o.m_secretaryToManagerType2 : o.m_secretaryToManagerOther) = r;
            o.m_relationsFound = TRUE;
        } else if (r.PartyID == m_manager->UserID && r.TargetID == m_secretary->UserID) {
            (r.RelationKind == kRelationType2 ? o.m_managerToSecretaryType2 : o.m_managerToSecretaryOther) = r;
            o.m_relationsFound = TRUE;
        }
    }
    return o.m_forwardingsFound || o.m_managerKeyFound || o.m_secretaryKeyFound || o.m_relationsFound;
}
