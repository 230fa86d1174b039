// The node kinds of the directory folder.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"
#include "directory/addnumbermappingwizard.h"
#include "directory/phonebookfolder.h"
#include "directory/scopepaneadminprofiles.h"
#include "directory/scopepanefeaturesprofiles.h"
#include "directory/scopepanelocation.h"
#include "directory/scopepanelocations.h"
#include "directory/scopepanenumbermappings.h"
#include "directory/scopepanerelations.h"
#include "directory/scopepanerightprofiles.h"
#include "directory/scopepaneusergroups.h"
#include "users/usernumberswizardhook.h"

// Makes the directory's node kinds known to the given registry and sets the hook for the numbers
// pages. The hook is set by a static call and does not depend on which registry is passed.
void RegisterDirectoryNodeKinds(CNodeKindRegistry& registry)
{
    // The list takes addresses, so Kind() has to return a reference to an object that lasts, not a
    // temporary. A new kind needs an entry here.
    for (const CNodeKind* kind :
         {&CScopePaneUserGroups::Kind(), &CScopePaneLocations::Kind(), &CScopePaneNumberMappings::Kind(),
          &CScopePaneRightProfiles::Kind(), &CScopePaneFeaturesProfiles::Kind(), &CScopePaneAdminProfiles::Kind(),
          &CPhonebookFolder::Kind(), &CScopePaneRelations::Kind(), &CScopePaneLocation::Kind()})
        registry.Register(*kind);
    // The users' numbers pages add numbers through this area's wizard.
    CUserNumbersWizardHook::Set(&CAddNumberMappingWizard::RunForNumbersPage);
}
