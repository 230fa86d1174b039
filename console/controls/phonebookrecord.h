#pragma once
// PhonebookRecord: one entry of the server's editable phonebook; the store access layer defines it.
#include "store/phonebookrecords.h"
