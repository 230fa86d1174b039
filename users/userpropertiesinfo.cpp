/*
 * Lists the devices a user is logged on with and sorts them by a clicked column. DeviceRow turns
 * each device record into one text per column; OnInitDialog keeps these rows in m_items and gives
 * each list item the index of its row as item data. Sorting compares the rows through these
 * indices, so m_items must keep its order while the list is shown. Load has to run before the
 * dialog opens, or the list stays empty.
 */
#include "users/userpropertiesinfo.h"

#include "console/util/siphelpers.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QFontMetrics>
#include <QWidget>

BEGIN_MESSAGE_MAP(CUserPropertiesInfo, CBasePropertyPage)
ON_NOTIFY(HDN_ITEMCLICK, IDC_DEVICE_LIST, &CUserPropertiesInfo::OnHeaderClick)
END_MESSAGE_MAP()

namespace {

// Device kinds of the store's device records.
constexpr int kKindClient = 1, kKindMobile = 2, kKindDeskPhone = 3, kKindWeb = 4, kKindSip = 5;
// Only the first part of a version text counts.
constexpr int kVersionLength = 1023;
// Column widths: the header's text plus a margin; the MAC address column takes three headers.
constexpr int kHeaderMargin = 20;
constexpr int kWideColumn = 6;

// The order here is the column order, and DeviceRow fills its texts by bare index: 0 program, 1
// version, 2 language, 3 CTI, 4 address, 5 extra, 6 MAC address, 7 system.
constexpr UINT kHeaders[CUserPropertiesInfo::ColumnCount] = {
    IDS_DEVICE_COLUMN_PROGRAM, IDS_DEVICE_COLUMN_VERSION, IDS_DEVICE_COLUMN_LANGUAGE, IDS_DEVICE_COLUMN_CTI,
    IDS_DEVICE_COLUMN_ADDRESS, IDS_DEVICE_COLUMN_EXTRA,   IDS_DEVICE_COLUMN_MAC,      IDS_DEVICE_COLUMN_SYSTEM};

struct SortContext {
    const CArray<CUserPropertiesInfo::CUserPropInfoItemData>* items;
    int column;
    BOOL ascending;
};

// Receives the item data of two rows, that is their indices in m_items, and counts an index out of
// range as equal. The comparison is by text without regard to case, so version "10.0" comes before
// "9.0".
int CompareRows(LPARAM a, LPARAM b, LPARAM param)
{
    const auto* c = reinterpret_cast<const SortContext*>(param);
    const INT_PTR n = c->items->GetSize();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return 0;
    const int r = c->items->GetAt(a).texts[static_cast<size_t>(c->column)].q().compare(
        c->items->GetAt(b).texts[static_cast<size_t>(c->column)].q(), Qt::CaseInsensitive);
    const int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
    return c->ascending ? sign : -sign;
}

} // namespace

CUserPropertiesInfo::CUserPropertiesInfo() : CBasePropertyPage(IDD_USER_INFO) {}

BOOL CUserPropertiesInfo::Load(CUserData* user, CAccessCDS* access, CUserFolder*)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    return TRUE;
}

void CUserPropertiesInfo::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEVICE_LIST, m_ctlList);
}

// Columns for which the device gives nothing stay empty. The address is filled in for every kind,
// before the version text is looked at.
CUserPropertiesInfo::CUserPropInfoItemData CUserPropertiesInfo::DeviceRow(const UserDeviceRecord& device)
{
    CUserPropInfoItemData row;
    auto& t = row.texts;
    t[4] = device.IPAddress;
    const QString version = device.Version.q().left(kVersionLength);
    int kind = device.DeviceType;
    // A version text that starts with one of these program names is read as a client's, whatever
    // DeviceType says.
    if (version.startsWith(QStringLiteral("Lintra.exe")) || version.startsWith(QStringLiteral("LintraTS.exe")))
        kind = kKindClient;
    switch (kind) {
    case kKindClient: {
        if (device.CTIMaster)
            t[3] = LoadText(IDS_USER_UNLOCKED);
        // The program name ends at the first blank. Without a blank the whole text is the name and
        // there are no fields to split.
        const int blank = version.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            t[0] = CString(version);
            break;
        }
        t[0] = CString(version.left(blank));
        const QStringList fields = version.mid(blank + 1).split(QLatin1Char(';'));
        // The fields in turn: version, system, second name, second version, language, MAC, details.
        CString name2, version2;
        // Lists the targets in field order: "App.exe 2.1;Win;;;de;00:11;x" gives version 2.1,
        // system Win, language de, MAC 00:11 and extra x. Missing fields leave their columns empty
        // and surplus ones are ignored.
        CString* targets[] = {&t[1], &t[7], &name2, &version2, &t[2], &t[6], &t[5]};
        for (int i = 0; i < fields.size() && i < static_cast<int>(std::size(targets)); ++i)
            *targets[i] = CString(fields[i]);
        // The second name and version replace the first pair only when both are there, so that a
        // name never stands beside the other program's version.
        if (!name2.IsEmpty() && !version2.IsEmpty()) {
            t[0] = name2;
            t[1] = version2;
        }
        break;
    }
    case kKindMobile: {
        if (!version.contains(QStringLiteral("KB10")) && !version.contains(QStringLiteral("KB20")) &&
            !version.contains(QStringLiteral("KB30"))) {
            t[0] = LoadText(IDS_DEVICE_MOBILE_UNKNOWN);
            break;
        }
        int separator = -1;
        for (int i = 0; i < version.size() && separator < 0; ++i)
            if (version[i] == QLatin1Char(' ') || version[i] == QLatin1Char(';'))
                separator = i;
        if (separator < 0) {
            t[0] = CString(version);
            break;
        }
        t[0] = CString(version.left(separator));
        // Skips the separator and the character after it: in "KB10; 5.2;x" the separator is at 4,
        // the version starts at 6 and ends before the next semicolon, giving "5.2". A text that
        // ends before the start leaves the version empty.
        const int start = separator + 2;
        const int end = version.indexOf(QLatin1Char(';'), start);
        if (start < version.size())
            t[1] = CString(end < 0 ? version.mid(start) : version.mid(start, end - start));
        break;
    }
    case kKindDeskPhone:
        CAccessCDS::ReadDeskPhoneText(CString(version), &t[0], &t[1]);
        // The MAC address comes from the device record, not from the version text.
        if (!device.MACAddress.IsEmpty())
            t[6] = device.MACAddress;
        break;
    case kKindWeb: t[0] = LoadText(IDS_DEVICE_WEB_CLIENT); break;
    case kKindSip:
        if (!ParseSipUserAgent(CString(version), &t[0], &t[1], &t[2], &t[7], &t[6]))
            t[0] = LoadText(IDS_DEVICE_SIP_UNKNOWN);
        break;
    default: t[0] = LoadText(IDS_DEVICE_UNKNOWN); break;
    }
    return row;
}

BOOL CUserPropertiesInfo::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    m_items.RemoveAll();
    m_ctlList.DeleteAllItems();
    QWidget* widget = m_ctlList.GetWidget();
    const QFontMetrics metrics(widget ? widget->font() : QFont());
    for (int c = 0; c < ColumnCount; ++c) {
        const CString header = LoadText(kHeaders[c]);
        // A header 40 pixels wide gives a column of 60, or 140 for the MAC address.
        const int width = metrics.horizontalAdvance(header.q()) * (c == kWideColumn ? 3 : 1) + kHeaderMargin;
        m_ctlList.InsertColumn(c, header.GetString(), LVCFMT_LEFT, width);
    }
    if (m_pUser) {
        for (const UserDeviceRecord& device : m_pUser->CurrentDevices) {
            CUserPropInfoItemData row = DeviceRow(device);
            const INT_PTR index = m_items.Add(row);
            const int item = m_ctlList.InsertItem(LVIF_TEXT | LVIF_PARAM, m_ctlList.GetItemCount(), row.texts[0].GetString(),
                                                  0, 0, 0, static_cast<LPARAM>(index));
            for (int c = 1; c < ColumnCount; ++c)
                m_ctlList.SetItemText(item, c, row.texts[static_cast<size_t>(c)].GetString());
        }
    }
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (BOOL& ascending : m_bAscending)
        ascending = TRUE;
    m_ctlList.GetHeaderCtrl()->SetSortArrow(0, TRUE);
    SortRows(0);
    return TRUE;
}

void CUserPropertiesInfo::SortRows(int column)
{
    // The context may live on the stack, because SortItems is finished with it when it returns.
    SortContext context{&m_items, column, m_bAscending[column]};
    m_ctlList.SortItems(CompareRows, reinterpret_cast<LPARAM>(&context));
}

void CUserPropertiesInfo::SortBy(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // The flag flips before the sort. All flags start as TRUE, so the first click on any column
    // sorts it descending, also on column 0, which OnInitDialog has sorted ascending.
    m_bAscending[column] = !m_bAscending[column];
    m_ctlList.GetHeaderCtrl()->SetSortArrow(column, m_bAscending[column]);
    SortRows(column);
}

void CUserPropertiesInfo::OnHeaderClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<NMHEADER*>(header);
    if (click)
        SortBy(click->iItem);
    if (result)
        *result = 0;
}
