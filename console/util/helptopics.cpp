/*
 * Keeps two fixed lists, symbolic names with their help ids and the ids that can carry a topic,
 * and fills the second with topic texts at run time. A loader clears the rows, turns each name
 * into an id and stores the topic under that id; later look-ups go by id alone. The path of the
 * help file is held apart from the rows, and a full topic path needs both. The tables are shared
 * by the whole process and have no lock of their own, so changes and look-ups from different
 * threads need outside ordering.
 */
#include "console/util/helptopics.h"

#include "console/util/trace.h"
#include "platform/com/unknwn.h"

#include <array>
#include <cwchar>

namespace {
// One name of the map file and its id. The row with id 0 ends the list, so 0 can't serve as a help
// id here.
struct HelpName {
    int id;
    const wchar_t* name;
};

// Symbolic names of the help map file. Ids without a topic row are read and have no effect.
const HelpName kHelpNames[] = {
    {8105, L"IDS_ROOT_NODE"},
    {8108, L"IDS_SCOPE_PBX_SERVER"},
    {8132, L"IDS_SCOPE_USER_FOLDER"},
    {8143, L"IDS_SCOPE_GROUP_FOLDER"},
    {8139, L"IDS_GROUP_NAME"},
    {781, L"IDS_SCOPE_ITEM_LOCATIONS"},
    {893, L"IDS_SCOPE_ITEM_LOCATION"},
    {782, L"IDS_SCOPE_ITEM_TRUNK_GROUPS"},
    {894, L"IDS_SCOPE_ITEM_TRUNK_GROUP"},
    {772, L"IDS_SCOPE_ITEM_TRUNKS"},
    {783, L"IDS_SCOPE_ITEM_NUMBER_MAP"},
    {784, L"IDS_SCOPE_ITEM_ROUTING_TABLE"},
    {785, L"IDS_SCOPE_ITEM_RIGHT_PROFILES"},
    {904, L"IDS_SCOPE_ITEM_RIGHT_PROFILE"},
    {988, L"IDS_SCOPE_ITEM_FEATURES_PROFILES"},
    {1045, L"IDS_SCOPE_ITEM_FEATURES_PROFILE"},
    {991, L"IDS_SCOPE_ITEM_ADMIN_PROFILES"},
    {1046, L"IDS_SCOPE_ITEM_ADMIN_PROFILE"},
    {1199, L"IDS_SCOPE_ITEM_FAX"},
    {1200, L"IDS_SCOPE_ITEM_FAX_CHANNELS"},
    {1201, L"IDS_SCOPE_ITEM_FAX_ACTIVE_DOCS"},
    {1202, L"IDS_SCOPE_ITEM_FAX_ARCHIVE_DOCS"},
    {1203, L"IDS_SCOPE_ITEM_FAX_FORWARDINGS"},
    {9171, L"IDS_SCOPE_PHONEBOOK_FOLDER"},
    {1267, L"IDS_SCOPE_ITEM_CHANGE_LOG"},
    {1275, L"IDS_SCOPE_ITEM_CHANGE_LOG_PERIOD"},
    {8152, L"IDS_SCOPE_ACTIVE_CONNECTS"},
    {9836, L"IDD_PROP_PBX_GENERAL"},
    {8223, L"IDD_PROP_PBX_PAGE1"},
    {9985, L"IDD_PROP_PBX_HOLD_MUSIC"},
    {9837, L"IDD_PROP_PBX_INTERNAL_NUMBERS"},
    {8249, L"IDD_PROP_PBX_PAGE3"},
    {8311, L"IDD_PROP_PBX_PAGE4"},
    {8994, L"IDD_PROP_PBX_PAGE8"},
    {9039, L"IDD_PROP_PBX_PAGE9"},
    {9504, L"IDD_PROP_PBX_PAGE11"},
    {9513, L"IDD_PROP_PBX_PAGE12"},
    {9105, L"IDD_PROP_PBX_PAGE10"},
    {9688, L"IDD_PROP_PBX_FALLBACK"},
    {9900, L"IDD_PROP_PBX_CALL_RECORDING"},
    {9924, L"IDD_PROP_PBX_VOICEMAIL"},
    {9925, L"IDD_PROP_PBX_MAIL_SERVER"},
    {9962, L"IDD_PROP_PBX_REPORTING"},
    {10013, L"IDD_PROP_PBX_ENCRYPTION"},
    {10032, L"IDD_PROP_PBX_CONNECTED_SITES"},
    {9464, L"IDD_PROP_USER_MAIN"},
    {9483, L"IDD_PROP_USER_ADMINISTRATION"},
    {9956, L"IDD_PROP_USER_AUTHENTICATION"},
    {9511, L"IDD_PROP_USER_SIP"},
    {9951, L"IDD_PROP_USER_FILES"},
    {9490, L"IDD_PROP_USER_ZUZEDEZAZERU"},
    {9502, L"IDD_PROP_USER_H323_SIP"},
    {9693, L"IDD_PROP_USER_CALL_INTRUSION"},
    {9493, L"IDD_PROP_USER_ADVANCED"},
    {10014, L"IDD_PROP_USER_ENCRYPTION"},
    {9838, L"IDD_PROP_USER_NUMBER_MAPPINGS"},
    {9993, L"IDD_PROP_USER_SUBSTITUTED_NUMBERS"},
    {10005, L"IDD_PROP_USER_FAX_NUMBERS"},
    {123, L"IDD_DIRECT_REDIRECTIONS_PROPERTIES"},
    {118, L"IDD_REDIRECTIONS_PROPERTIES"},
    {117, L"IDD_VOICEMAIL_PROPERTIES"},
    {120, L"IDD_USER_PROPERTIES"},
    {111, L"IDD_CALLERLIST_PROPERTIES"},
    {564, L"IDD_RECORDCALLS_PROPERTIES"},
    {108, L"IDD_NAME_PROPERTIES"},
    {119, L"IDD_URL_PROPERTIES"},
    {110, L"IDD_LINE_PROPERTIES"},
    {544, L"IDD_LOADSKIN_PROPERTIES"},
    {534, L"IDD_SOUND_PROPERTIES"},
    {554, L"IDD_HOTKEY_PROPERTIES"},
    {593, L"IDD_PHONE_PROPERTIES"},
    {124, L"IDD_PROP_USER_LOGINDEVICE"},
    {8414, L"IDD_PROP_USER_RELATIONS"},
    {335, L"IDD_PROP_USER_SECRETRAY"},
    {330, L"IDD_CHESE_SELECT_MANAGER"},
    {329, L"IDD_CHESE_INTRO"},
    {331, L"IDD_CHESE_NAME_KEYS"},
    {332, L"IDD_CHESE_ALIGN_SKINS"},
    {333, L"IDD_CHESE_FINAL"},
    {336, L"IDD_CHESE_REMOVE_INTRO"},
    {337, L"IDD_CHESE_REMOVE_OPTIONS"},
    {338, L"IDD_PROP_USER_RIGHTS"},
    {9503, L"IDD_PROP_USER_INFO"},
    {594, L"IDD_PHONE_BASE_STD"},
    {618, L"IDD_PHONE_BASE_ADV_SELF"},
    {596, L"IDD_PHONE_BASE_ENTRY"},
    {617, L"IDD_PHONE_BASE_STD_SELF"},
    {614, L"IDD_PHONE_BASE_OFFICEDESK"},
    {595, L"IDD_PHONE_BASE_ADV"},
    {654, L"IDD_PHONE_PANOREL40"},
    {655, L"IDD_PHONE_PANOREL60"},
    {653, L"IDD_PHONE_PANOREL80"},
    {10021, L"IDD_PROP_USER_FAX_CLIENT_GENERAL"},
    {6023, L"IDD_PROP_USER_FAX_CLIENT_SENDER"},
    {10045, L"IDD_PROP_USER_FAX_CLIENT_SEND_OPTIONS"},
    {10025, L"IDD_PROP_USER_FAX_CLIENT_REPORTING"},
    {10026, L"IDD_PROP_USER_FAX_CLIENT_TEXT"},
    {10027, L"IDD_PROP_USER_FAX_CLIENT_MISC"},
    {8228, L"IDD_PROP_GROUP_COMMON"},
    {8397, L"IDD_PROP_GROUP_MEMBERS"},
    {8400, L"IDD_PROP_GROUP_RELATIONS"},
    {9689, L"IDD_PROP_LOCATION_GENERAL"},
    {9690, L"IDD_PROP_LOCATION_NUMBERS"},
    {9691, L"IDD_PROP_LOCATION_TIME_ZONE"},
    {9721, L"IDD_PROP_TRUNKGROUP_GENERAL"},
    {9722, L"IDD_PROP_TRUNKGROUP_PROVIDER_SELECT"},
    {9726, L"IDD_PROP_TRUNKGROUP_ROUTING_RECORDS"},
    {9728, L"IDD_PROP_TRUNKGROUP_RIGHTS"},
    {9729, L"IDD_PROP_TRUNKGROUP_LOCATION"},
    {9724, L"IDD_PROP_TRUNKGROUP_PROVIDER_ENUM"},
    {9723, L"IDD_PROP_TRUNKGROUP_PROVIDER_SIP"},
    {9725, L"IDD_PROP_TRUNKGROUP_PROVIDER_SIP_GATEWAY"},
    {9710, L"IDD_PROP_TRUNK_GENERAL"},
    {9711, L"IDD_PROP_TRUNK_NUMBERS"},
    {10037, L"IDD_PROP_TRUNK_SIGNALLING"},
    {9713, L"IDD_PROP_TRUNK_CODECS"},
    {9715, L"IDD_PROP_TRUNK_CONTROLLER"},
    {9719, L"IDD_PROP_TRUNK_LINES"},
    {9716, L"IDD_PROP_TRUNK_LINK"},
    {9720, L"IDD_PROP_TRUNK_SIP_ACCOUNT"},
    {9717, L"IDD_PROP_TRUNK_SIP_REG"},
    {9718, L"IDD_PROP_TRUNK_URIS"},
    {10018, L"IDD_PROP_TRUNK_ENCRYPTION"},
    {9967, L"IDD_PROP_ROUTING_RECORD_GENERAL"},
    {9927, L"IDD_PROP_ROUTING_RECORD_TYPE"},
    {9989, L"IDD_PROP_ROUTING_RECORD_SOURCE"},
    {9928, L"IDD_PROP_ROUTING_RECORD_TIMELY_CONDITIONS"},
    {9661, L"IDD_PROP_RIGHTS_PROFILES_GENERAL"},
    {9662, L"IDD_PROP_RIGHTS_PROFILES_RIGHTS"},
    {9954, L"IDD_PROP_FEATURES_PROFILE_GENERAL"},
    {9955, L"IDD_PROP_FEATURES_PROFILE_FEATURES"},
    {9976, L"IDD_PROP_ADMIN_PROFILE_GENERAL"},
    {9977, L"IDD_PROP_ADMIN_PROFILE_MEMBERS"},
    {10033, L"IDD_PROP_FAX_CHANNELS_GENERAL"},
    {9995, L"IDD_PROP_FAX_CHANNEL_GENERAL"},
    {9996, L"IDD_PROP_FAX_CHANNEL_NUMBERS"},
    {10006, L"IDD_PROP_FAX_SRV_GENERAL"},
    {10007, L"IDD_PROP_FAX_SRV_COVER_PAGE"},
    {10008, L"IDD_PROP_FAX_SRV_JOURNAL"},
    {10009, L"IDD_PROP_FAX_SRV_PARAMETERS"},
    {10010, L"IDD_PROP_FAX_SRV_HEADLINE"},
    {10011, L"IDD_PROP_FAX_SRV_REPORTING"},
    {10012, L"IDD_PROP_FAX_SRV_LOG"},
    {10034, L"IDD_PROP_FAX_DOCS_GENERAL"},
    {10029, L"IDD_PROP_FAX_DOC_GENERAL"},
    {10030, L"IDD_PROP_FAX_DOC_SEND_OPTIONS"},
    {10031, L"IDD_PROP_FAX_DOC_STATUS"},
    {9153, L"IDD_PROP_PHONEBOOK_GENERAL"},
    {10022, L"IDD_PROP_LOG_PERIOD_FILTER"},
    {8373, L"IDD_PROP_ACT_CONN"},
    {0, nullptr},
};

// Help ids that can carry a topic.
constexpr int kTopicIds[] = {
    8105, 8108, 8132, 8143, 8139, 781, 893, 782, 894, 772, 783, 784, 785, 904, 988, 1045, 991, 1046, 1199,
    1200, 1201, 1202, 1203, 9171, 1267, 1275, 8152, 9836, 8223, 9985, 9837, 8249, 8311, 8994, 9039, 9504,
    9513, 9105, 9688, 9900, 9924, 9925, 9962, 10032, 9464, 9483, 9956, 9511, 9951, 9490, 9502, 9693, 9493,
    9838, 9993, 10005, 123, 118, 117, 120, 111, 564, 108, 119, 110, 544, 534, 554, 593, 124, 8414, 335, 330,
    329, 331, 332, 333, 336, 337, 338, 9503, 594, 618, 596, 617, 614, 595, 10021, 6023, 10045, 10025, 10026,
    10027, 8228, 8397, 8400, 9689, 9690, 9691, 9721, 9722, 9726, 9728, 9729, 9724, 9723, 9725, 9710, 9711,
    9713, 9715, 9719, 9716, 9720, 9717, 9718, 9967, 9927, 9989, 9928, 9661, 9662, 9954, 9955, 9976, 9977,
    10033, 9995, 9996, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10034, 10029, 10030, 10031, 10022,
    8373,
};

// The path allocation has room for both texts and this much more.
constexpr std::size_t kPathSlackBytes = 8;
// Stands between the help file and the topic inside it, as HTML Help paths are written.
constexpr wchar_t kTopicSeparator[] = L"::";

// The run-time state of one id from kTopicIds. The table's size follows that list, so an id added
// there gets its row without further changes.
struct TopicRow {
    // Set once when the table is built; resetting the topics leaves it alone.
    int id = 0;
    // Tells a topic that was set to an empty text from one that was never set; the text alone
    // can't show the difference.
    bool hasTopic = false;
    CString topic;
};

using TopicTable = std::array<TopicRow, std::size(kTopicIds)>;

// The table is built at the first call, so it is ready even for callers that run during static
// initialisation. Every access goes through this one instance.
TopicTable& Topics()
{
    static TopicTable table = [] {
        TopicTable t;
        // Rows take the order of kTopicIds, and each starts without a topic.
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i].id = kTopicIds[i];
        return t;
    }();
    return table;
}

// A linear search, enough for a list of this size. The pointer stays good as long as the table,
// since the array never grows or moves; only the row's contents change.
TopicRow* FindRow(int helpId)
{
    for (TopicRow& row : Topics()) {
        if (row.id == helpId)
            return &row;
    }
    return nullptr;
}

// A local static for the same reason as the topic table: it exists from its first use and is empty
// until a path is set.
CString& HelpFilePath()
{
    static CString path;
    return path;
}
} // namespace

// Run before a map file is read again, so that topics missing from the new file don't survive from
// the old one. Texts handed out by FindHelpTopic must not be used after this.
void ResetHelpTopics()
{
    for (TopicRow& row : Topics()) {
        row.hasTopic = false;
        row.topic.Empty();
    }
}

int FindHelpIdByName(LPCWSTR name)
{
    if (!name)
        return -1;
    // The end row is recognised by its id, so its null name never reaches wcscmp.
    for (const HelpName* row = kHelpNames; row->id != 0; ++row) {
        if (std::wcscmp(row->name, name) == 0)
            return row->id;
    }
    // No row of the topic table has the id -1, so passing this result straight to SetHelpTopic
    // answers FALSE and changes nothing.
    return -1;
}

// Replaces an earlier topic of the same id, so the last one set wins. A known name is no promise
// of success: IDD_PROP_PBX_ENCRYPTION yields 10013, which is not in kTopicIds, and the call
// answers FALSE.
BOOL SetHelpTopic(int helpId, LPCWSTR topic)
{
    TopicRow* row = FindRow(helpId);
    if (!row)
        return FALSE;
    // A null topic is stored as an empty text and still counts as set; FindHelpTopic then answers
    // an empty string, not null.
    row->topic = CString(topic ? topic : L"");
    row->hasTopic = true;
    return TRUE;
}

// Hands out the row's own buffer without a copy. A caller that keeps the text beyond the next
// SetHelpTopic or reset must copy it.
LPCWSTR FindHelpTopic(int helpId)
{
    const TopicRow* row = FindRow(helpId);
    return row && row->hasTopic ? row->topic.GetString() : nullptr;
}

// Joins the help file path and the row's topic in memory from the COM task allocator, so the
// result is independent of the table and survives a reset.
wchar_t* GetHelpTopicPath(int helpId)
{
    wchar_t* path = nullptr;
    const CString& file = HelpFilePath();
    const TopicRow* row = FindRow(helpId);
    // All three conditions are needed: an id with a row, a topic set for it, and a known help
    // file. Otherwise path stays null.
    if (row && row->hasTopic && !file.IsEmpty()) {
        const std::wstring text = (file + kTopicSeparator + row->topic).ToStdWString();
        // The size is in bytes and counts the terminating null. "a.chm" with "b.htm" makes
        // "a.chm::b.htm", 12 characters; with a 4-byte wchar_t that is 13 * 4 + 8 = 60 bytes.
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t) + kPathSlackBytes;
        // When the allocation fails the copy is skipped and the caller gets null, just as for an
        // id without a topic.
        path = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
        if (path)
            std::wmemcpy(path, text.c_str(), text.size() + 1);
    }
    // Placed after the branches so that look-ups without a result are traced too.
    TraceMessage(TRACE_HELP_TOPICS, L"Help for Id %d returned 0x%.8x\r\n", helpId, static_cast<const void*>(path));
    return path;
}

// Clears the topics only; the help file path stays set. Without topics GetHelpTopicPath answers
// null all the same.
void FreeHelpTopics()
{
    // Rows never point at released texts: another snap-in object of the process may still ask.
    ResetHelpTopics();
}

// Takes the path as given, without checking that the file exists. An empty path turns
// GetHelpTopicPath off while the topics remain.
void SetHelpFilePath(const CString& path)
{
    HelpFilePath() = path;
}

// A reference to the stored string itself, so a later SetHelpFilePath shows through it.
const CString& GetHelpFilePath()
{
    return HelpFilePath();
}
