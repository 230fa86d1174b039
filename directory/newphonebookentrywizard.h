#pragma once
// The one-page wizard that asks for a new phonebook entry.
#include "store/phonebookrecords.h"

class CAccessCDS;

// Fills the record (name, number, description, hide) on Finish: TRUE; Cancel: FALSE. FALSE at
// once for a null record or access object.
BOOL RunNewPhonebookEntryWizard(PhonebookRecord* record, CAccessCDS* access);
