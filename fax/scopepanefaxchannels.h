#pragma once
// CScopePaneFaxChannels: the fax channels with their live state, read anew at every enumeration
// and refreshed automatically unless a sheet of the node or of a channel is open. It creates
// channels through the wizard, resets and deletes them, and edits one on two pages (or the
// station ID and numbers of all at once).
#include "console/sheetcontroller.h"
#include "fax/faxlistfolder.h"
#include "store/faxrecords.h"

#include <map>
#include <memory>

struct FaxChannelRow : FolderResultRecord {
    unsigned generation = 0;
    FaxChannelRecord channel;
};

class CScopePaneFaxChannels : public CFaxListFolder<FaxChannelRow> {
public:
    static const CNodeKind& Kind();
    CScopePaneFaxChannels(SnapinRootState* root, CPBXServer* server);
    ~CScopePaneFaxChannels() override;

    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    int GetRefreshInterval() override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

    // Writes a channel's pages: its own name and general values, the station ID and numbers to it
    // and, with `others` (the other channels as the sheet read them when it opened), to each of
    // them still stored, each against what the sheet read of it. `written` holds the records as
    // written and must last until the Apply has ended (the sheet keeps it). Channels that were not
    // written are named with the store's text.
    SheetSaveResult SaveChannel(int channelId, FaxChannelRecord& values, const std::vector<FaxChannelRecord>* others,
                                std::vector<FaxChannelRecord>& written);
    // A channel as "Apply to all" writes it: the station ID and numbers of `values`.
    static void TakeSharedValues(FaxChannelRecord& target, const FaxChannelRecord& values);
    // The channels among `others` whose reserved numbers "Apply to all" with `values` replaces,
    // one a line with their numbers; empty when none.
    static CString ReservationsReplaced(const FaxChannelRecord& values, const std::vector<FaxChannelRecord>& others);
    // Creates `count` channels like the template, named from the pattern with the first unused numbers.
    void CreateChannels(FaxChannelRecord channel, int count);
    // Resets a channel, asking first while it is busy.
    void ResetChannel(FaxChannelRow* row);

protected:
    void ReadRows(std::list<FaxChannelRow>& rows) override;
    bool RowCut(const FaxChannelRow& row) const override { return row.channel.Cut; }
    UINT OnRowPropertyChange(const FaxChannelRow& row) override;

private:
    CString m_stateText;
    CString m_menuText[2];
    CString m_menuStatus[2];
};
