#pragma once
// The two-page wizard of a new feature profile.
#include "store/profilerecords.h"

class CAccessCDS;

// Finish fills the record (key 0, DisplayName equal to Name, no user limit, the chosen features)
// and *makeDefault: TRUE; any other end: FALSE, the record untouched. FALSE at once for a null record.
BOOL RunNewFeaturesProfileWizard(FeatureProfileRecord* record, BOOL* makeDefault, CAccessCDS* access);
