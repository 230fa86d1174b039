#pragma once
// CFaxChannelWizard: collects the settings of new fax channels (modes, station ID, reserved or
// default numbers) and how many to create. It writes nothing; the channels node creates them.
#include "store/faxrecords.h"

class CAccessCDS;

// What the wizard's pages edit.
struct FaxChannelWizardValues {
    int Receive = TRUE;
    int Send = TRUE;
    CString StationID;
    // 0: reserved for numbers; 1: a default number.
    int NumbersChoice = 1;
    CString ReservedNumbers;
    CString DefaultNumber;
    int Count = 1;
};

class CFaxChannelWizard {
public:
    explicit CFaxChannelWizard(CAccessCDS* access) : m_access(access) {}
    // True when the administrator finished the wizard.
    bool Run();
    // The channel every new one is made like (no name yet), and how many.
    FaxChannelRecord ChannelTemplate() const;
    int ChannelCount() const { return m_values.Count; }

    // The page after the numbers page, and the page before the count page; 0: the next in order.
    UINT GetNextPage(UINT page) const;
    UINT GetBackPage(UINT page) const;
    FaxChannelWizardValues& Values() { return m_values; }
    CAccessCDS* Access() const { return m_access; }

private:
    CAccessCDS* m_access;
    FaxChannelWizardValues m_values;
};
