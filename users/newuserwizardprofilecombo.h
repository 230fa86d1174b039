#pragma once
// NewUserWizardProfileCombo: fills a combo of the new-user wizard from a value list of the store
// (text = name, item value = ID) and shows the chosen entry's description.
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecords.h"

class CAccessCDS;
class CWnd;

namespace NewUserWizardProfileCombo {
// Fills the combo; selects the entry of wantedId, else the item of text fallbackText (when not
// empty), else the first. The map stays for the descriptions.
void Fill(CComboBox& combo, CAccessCDS* access, int valueListKind, int wantedId, const CString& fallbackText, ValueListMap* map);
// The selected item's ID (0 without a selection), its description shown in control descriptionId.
int TakeSelection(CComboBox& combo, const ValueListMap& map, CWnd* page, int descriptionId);
} // namespace NewUserWizardProfileCombo
