#pragma once
// CDirectoryPickerCall: one use of the directory picker component, created by its class id,
// initialised with the console's log-on to the access object's server and released at the end.
// Each step answers false when the component failed it, which ends the use.
#include "platform/com/comptr.h"
#include "platform/components/idirectorypicker.h"
#include "platform/mfc/cstring.h"

class CAccessCDS;

class CDirectoryPickerCall {
public:
    // Creates and initialises the component (the Linux account when the log-on name is empty).
    bool Open(CAccessCDS* access);
    bool Filter();
    bool User(int userId);
    // TRUE in *picked only when the call succeeded with result 1.
    bool Show(long mode, bool* picked);
    CString Name() const;
    CString Number() const;
    bool ImportUserEntries();
    bool ExportUserEntries();

    // The pages' whole call: open, filter, the user, show (mode 10 when wide, else 6); on a pick
    // the name and the number. False when nothing was picked.
    static bool Pick(CAccessCDS* access, int userId, bool wide, CString* name, CString* number);

private:
    CComPtr<IDirectoryPicker> m_picker;
};
