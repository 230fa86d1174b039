#pragma once
// CTrunkPropLinkPage: the link of an inter-site trunk: its type, the remote server and the standby
// server (not on a server of type one). The remote address can be tested against the store's
// rules, and the presence settings of the link open from here. A logged-in trunk keeps its type.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CTrunkPropLinkPage : public CRecordPage<TrunkRecord> {
public:
    // What the address test tells the administrator.
    enum class AnswerKind { Info, Error, Question };
    struct AddressAnswer {
        AnswerKind kind;
        UINT textId;
        bool passes; // the answer without a question
    };

    CTrunkPropLinkPage();
    // The record is the sheet's: the presence dialog writes into it.
    void LoadFromRecord(TrunkRecord* record, CAccessCDS* access);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

    // Tests the remote server's address; with report, also a reachable one is reported and a
    // doubtful one asked about. TRUE when the address can be used.
    BOOL CheckAddress(BOOL report);
    // Opens the presence settings (button 1323); on OK they go into the record.
    void OpenPresence();
    // The answer to the store's result of an address check (with the message it named).
    static AddressAnswer AnswerOf(int result, int messageId);
    // The text a link page refuses to be left with (0: none).
    static UINT LeaveFault(int linkType, int loadedLinkType, BOOL loggedIn, const CString& remoteServer);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableControls();
    int SelectedType() const;

    TrunkRecord* m_record = nullptr;
    CAccessCDS* m_access = nullptr;
    int m_loadedLinkType = 0;
    BOOL m_standbyShown = TRUE;
};
