/*
 * Opens the log-on to a server's store, holds the administrator's rights and identity, and turns
 * store failures into a last error code and text. CreateAccessServer makes the object and runs
 * Connect, which repeats LogOn with prompted credentials until one succeeds or a failure ends it,
 * then checks the client version and reads the rights mask and the local site. The capture
 * templates call the failure handlers inside their catch blocks; a handler rethrows the current
 * exception to sort it by kind and words it, mostly through MessageOf. Disconnect hands the
 * facades back, and the Ensure methods fetch one again when it is not valid.
 */
#include "store/accesscds.h"

#include "store/credentialprompt.h"
#include "platform/storeclient/cmsession.h"
#include "console/util/hostaddress.h"
#include "platform/components/localserver.h"

#include "platform/storeclient/cmzsecurityexception.h"
#include "store/changelogwords.h"
#include "store/storeids.h"

#include <QRegularExpression>

#include <memory>

using namespace ZConfigStore;

namespace {
const wchar_t* const kStoreAccountPrefix = L"quadrel:";
// Compared as a whole with the user name in Connect, which empties the name before the prompt, so
// the blanks never reach LogOn.
const wchar_t* const kForcePromptUser = L"     ";
const wchar_t* const kTraceArea = L"Admin";
const wchar_t* const kTraceSource = L"CAccessCDS";
const wchar_t* const kLastServerErrorLabel = L"SetLastServerError";
constexpr int kBaseProtocol = 1;
constexpr int kServerLookupSeconds = 3;
} // namespace

CAccessCDS::CAccessCDS() = default;

CAccessCDS::~CAccessCDS() = default;

// ---- failure capture ----

CString CAccessCDS::MessageOf(const CMException& e)
{
    // The most exact wording wins: first the records the store named, then the table found in its
    // message. An empty text from either moves on to the next, and in the end to the store's own
    // message below.
    if (const auto* refused = dynamic_cast<const CMUserDbException*>(&e); refused && refused->get_ErrorCode() == CMErrForeignKey) {
        if (CString words = StillUsedText(*refused); !words.IsEmpty())
            return words;
        if (CString words = ForeignKeyText(e.Message()); !words.IsEmpty())
            return words;
    }
    // A refusal's sentence without the database's own text, which goes to the trace only.
    CString text;
    if (const auto* refusal = dynamic_cast<const CMZBaseException*>(&e); refusal && !refusal->MessageSummary().isEmpty())
        return *ConvertStoreString(&text, refusal->get_MessageSummaryPTR());
    return *ConvertStoreString(&text, e.get_MessagePTR());
}

namespace {
CString Sentence(UINT id, const QString& word)
{
    // The word goes in as an insert, not as part of the format, so a percent sign in a record's
    // name is not taken for a placeholder.
    CString text;
    text.FormatMessage(id, CString(word).GetString());
    return text;
}
} // namespace

// Empty when the table has no word for its rows. Callers rely on that to fall back to another
// wording, and ReferringTo then rethrows the original refusal.
CString CAccessCDS::ReferredGoneText(const QString& table)
{
    const QString word = CChangeLogWords::RowWord(table);
    return word.isEmpty() ? CString() : Sentence(IDS_STORE_REFERRED_GONE, word);
}

namespace {
// "the trunk ISDN 1, the trunk ISDN 2 and 2 more records" in a sentence of its own; moreId says
// what the ones not named are.
CString ListSentence(UINT id, QStringList items, qint64 more, UINT moreId)
{
    // The remainder becomes one more item, so it ends up as the last of the list: A and B with
    // more = 2 give "A, B" joined, followed by the text for 2 more.
    if (more > 0)
        items << LoadText(moreId).q().arg(more);
    // Needs at least one item, since taking the last of an empty list is not allowed; callers test
    // their list for being empty first.
    const QString last = items.takeLast();
    return Sentence(id, items.isEmpty() ? last : LoadText(IDS_STORE_LAST_OF_LIST).q().arg(items.join(QStringLiteral(", ")), last));
}
} // namespace

CString CAccessCDS::StillUsedText(const CMUserDbException& refused)
{
    const QString use = LoadText(IDS_STORE_USE).q();
    QStringList uses;
    // A use whose table has no word is left out rather than shown by its table name. The trim
    // drops the blank left by a record without a name.
    for (const CMZUse& u : refused.UsedBy())
        if (const QString word = CChangeLogWords::RowWord(u.table); !word.isEmpty())
            uses << use.arg(word, u.name).trimmed();
    // Empty tells MessageOf and OnUserDbFailure that no records can be named here.
    if (uses.isEmpty() || use.isEmpty())
        return CString();
    return ListSentence(IDS_STORE_STILL_USED_BY_RECORDS, uses, refused.MoreUses(), IDS_STORE_MORE_USES);
}

BOOL CAccessCDS::AddDeletionRoutingRecords(const char* table, const std::vector<int>& keys, CString* question,
                                           std::vector<RoutingTableRow>* routing)
{
    // The records are read before the question is touched, so a failed read leaves the question as
    // it was.
    if (!question || !routing || !GetRoutingRecordsRestrictedTo(table, keys, routing))
        return FALSE;
    // Each named: the deletion removes exactly these.
    QStringList records;
    const QString record = LoadText(IDS_STORE_DELETED_ROUTING_RECORD).q();
    // Two records that read alike are named once in the question, while both stay in routing for
    // the deletion to compare.
    for (const RoutingTableRow& row : *routing)
        if (const QString text = record.arg(RoutingRowName(row).q()); !records.contains(text))
            records << text;
    // With a remainder of 0 the last argument is not loaded, so 0 can stand for no string.
    if (!records.isEmpty())
        *question += L"\r\n" + ListSentence(IDS_STORE_DELETION_ROUTING, records, 0, 0);
    return TRUE;
}

BOOL CAccessCDS::AddDeletionClears(const char* table, const std::vector<int>& keys, CString* question)
{
    if (!question)
        return FALSE;
    // The question grows only in the last step of the block, so a failure on the way leaves its
    // text unchanged and answers FALSE with the last error set.
    return CaptureStandard([&] {
        EnsureAdminFacade();
        QVariantList binds;
        for (int key : keys)
            binds << key;
        // Named as the in-use sentence names records: the first few, and how many more.
        constexpr qsizetype Named = 3;
        const QString setting = LoadText(IDS_STORE_CLEARED_SETTING).q();
        QStringList settings;
        qint64 more = 0;
        // With five different settings the first three are named and more ends at 2, which the
        // sentence adds as its last item.
        for (const CMZInUse::Cleared& c : m_adminFacade.GetClearedByDeletion(table, binds)) {
            const CMZTableDef& t = *c.table;
            // A table without a name field gives an empty third part, whose blank the trim
            // removes.
            const QString text = setting.arg(CChangeLogWords::FieldWord(t, c.field), CChangeLogWords::RowWord(QLatin1String(t.table)),
                                             t.nameField >= 0 ? c.row.value(t.nameField).toString() : QString())
                                     .trimmed();
            // A setting already named is neither repeated nor counted among the rest.
            if (settings.contains(text))
                continue;
            if (settings.size() < Named)
                settings << text;
            else
                ++more;
        }
        if (!settings.isEmpty())
            *question += L"\r\n" + ListSentence(IDS_STORE_DELETION_CLEARS, settings, more, IDS_STORE_MORE_SETTINGS);
    });
}

CString CAccessCDS::ForeignKeyText(const QString& storeText)
{
    // The server names the table of the missing record, or of the record that still uses this
    // one; SQLite names neither, and its text says nothing more than the sentence.
    static const QRegularExpression missing(QStringLiteral(R"re(is not present in table "(\w+)")re"));
    static const QRegularExpression using_(QStringLiteral(R"re(is still referenced from table "(\w+)")re"));
    // The missing record is looked for first. A table without a word does not end the search: the
    // second pattern is tried, then the general sentence.
    if (const auto m = missing.match(storeText); m.hasMatch())
        if (const CString text = ReferredGoneText(m.captured(1)); !text.IsEmpty())
            return text;
    if (const auto m = using_.match(storeText); m.hasMatch())
        if (const QString word = CChangeLogWords::RowWord(m.captured(1)); !word.isEmpty())
            return Sentence(IDS_STORE_STILL_USED_BY, word);
    // Also reached when a pattern matched but its table has no word, so a bare table name is never
    // put into the sentence.
    return LoadText(IDS_STORE_REFERENCE_CHANGED);
}

CString CAccessCDS::SummaryOf(const CMZBaseException& e)
{
    // Unlike MessageOf, this takes the summary as it is, with no rewording of foreign-key refusals
    // and no fallback to the full message.
    CString text;
    return *ConvertStoreString(&text, e.get_MessageSummaryPTR());
}

// Reads LastErrorText, so a handler must set that first; otherwise the line carries the words of
// an earlier failure.
void CAccessCDS::TraceFailure(const wchar_t* label, const CMException& e)
{
    // One line for the developer, the console's words first, then the store's.
    const QString words = LastErrorText.q().simplified();
    // Words "Not found" with label "SetLastServerError" give "Not found | SetLastServerError";
    // with an empty label they give "Not found |", and without words the label stands alone.
    const QString where = words.isEmpty() ? QString::fromWCharArray(label) : words + QStringLiteral(" |") + (label && *label ? u' ' + QString::fromWCharArray(label) : QString());
    TraceSource.TraceException(CString(where).GetString(), e);
}

void CAccessCDS::SetLastServerError(const CMException& e)
{
    // Set before the trace below, which reads it.
    LastErrorText = MessageOf(e);
    ConvertStoreString(&LastStackTrace, e.get_StackTracePTR());
    TraceFailure(kLastServerErrorLabel, e);
}

// Codes 0 to 14 pass through as they are, so 1 stays 1, while 20 or -1 become ACCESS_ERROR_STORE.
int CAccessCDS::MapUserDbErrorCode(CMErr code)
{
    const int value = static_cast<int>(code);
    return (value >= 0 && value <= 14) ? value : ACCESS_ERROR_STORE;
}

// Must run while an exception is being handled, because a bare throw without one ends the program.
// The exception is caught again here, so the calling handler can still rethrow it afterwards.
void CAccessCDS::NoteGone()
{
    try {
        throw;
    } catch (const CMUserDbException& e) {
        if (e.get_ErrorCode() == CMErrNotFound)
            ++m_goneRefusals;
    } catch (const CMException& e) {
        // Failures of other kinds carry no error code to test, so the type name decides.
        if (e.TypeName() == QLatin1String("ObjectNotFoundException"))
            ++m_goneRefusals;
    } catch (...) {
    }
}

// CMZBaseException is caught before its base CMException, or its branch would never be reached.
// That branch traces with an empty label and leaves LastStackTrace as it was; other store
// exceptions go through SetLastServerError, which renews it.
void CAccessCDS::OnStandardFailure()
{
    NoteGone();
    try {
        throw;
    } catch (const CMZBaseException& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = MessageOf(e);
        TraceFailure(L"", e);
    } catch (const CMException& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        SetLastServerError(e);
    } catch (const std::exception& e) {
        // Not the library's own kind (memory, a standard container): still a failure of the store call.
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = CString(e.what());
        TraceSource.Trace(L"", LastErrorText);
    } catch (...) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText.Empty();
    }
}

void CAccessCDS::OnMessageBoxFailure()
{
    // The failure is recorded first, because the box shows LastErrorText.
    OnQuietFailure();
    CAccessMessageBox::Show(LastErrorText);
}

void CAccessCDS::OnQuietFailure()
{
    NoteGone();
    try {
        throw;
    } catch (const CMException& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = MessageOf(e);
    } catch (const std::exception& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = CString(e.what());
    } catch (...) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText.Empty();
    }
}

void CAccessCDS::OnUserDbFailure(UINT refusedTextId)
{
    try {
        throw;
    } catch (const CMUserDbException& e) {
        // Counted only in this branch: other kinds go to OnStandardFailure, which counts for
        // itself, and counting before the try would count them twice.
        NoteGone();
        LastErrorCode = MapUserDbErrorCode(e.get_ErrorCode());
        // Only code 1 gets the operation's own text. LoadString is not reached for another code,
        // and when the string cannot be loaded the store's message takes its place. With code 1
        // and named users the result is the refusal, a line break and the sentence naming them.
        if (LastErrorCode != 1 || !LastErrorText.LoadString(refusedTextId))
            LastErrorText = MessageOf(e);
        // The operation's refusal, then the records that keep it where the store named them.
        else if (const CString uses = StillUsedText(e); !uses.IsEmpty())
            LastErrorText += L"\n" + uses;
    } catch (...) {
        OnStandardFailure();
    }
}

// Any kind of failure ends with the code the caller passed, whatever code the exception itself
// carries.
void CAccessCDS::OnSummaryFailure(int code)
{
    NoteGone();
    try {
        throw;
    } catch (const CMZBaseException& e) {
        LastErrorText = SummaryOf(e);
    } catch (const CMException& e) {
        LastErrorText = MessageOf(e);
    } catch (const std::exception& e) {
        LastErrorText = CString(e.what());
    } catch (...) {
        LastErrorText.Empty();
    }
    LastErrorCode = code;
}

void CAccessCDS::OnMessageBoxOnlyFailure()
{
    // The count of gone records grows here too, although LastErrorCode and LastErrorText stay
    // untouched.
    NoteGone();
    CString text;
    try {
        throw;
    } catch (const CMException& e) {
        text = MessageOf(e);
    } catch (const std::exception& e) {
        text = CString(e.what());
    } catch (...) {
    }
    CAccessMessageBox::Show(text);
}

// ---- acquisition ----

void CAccessCDS::EnsureAdminFacade()
{
    // A valid facade is kept, so methods can call this before each use; after Disconnect has
    // handed the facade back, the next call fetches another. The other Ensure methods work the
    // same way.
    if (!m_adminFacade.get_ProxyValid())
        m_adminFacade = m_libManager.GetAdminFacade();
}

void CAccessCDS::EnsureFilesFacade()
{
    if (!m_filesFacade.get_ProxyValid())
        m_filesFacade = m_libManager.GetFilesFacade();
}

void CAccessCDS::EnsureReportingFacade()
{
    if (!m_reportingFacade.get_ProxyValid())
        m_reportingFacade = m_libManager.GetReportingFacade();
}

void CAccessCDS::EnsureFaxAdminFacade()
{
    if (!m_faxAdminFacade.get_ProxyValid())
        m_faxAdminFacade = m_libManager.GetFaxAdminFacade();
}

void CAccessCDS::EnsureFaxClientFacade()
{
    if (!m_faxClientFacade.get_ProxyValid())
        m_faxClientFacade = m_libManager.GetFaxClientFacade();
}

void CAccessCDS::EnsureGlobalConfigItems()
{
    if (!m_globalConfigItems.get_ProxyValid())
        m_globalConfigItems = m_libManager.GetGlobalConfigItems();
}

// ---- connection ----

BOOL CAccessCDS::LogOn(const CString& server, const CString& user, const CString& password, CString* errorText,
                       BOOL* unreachable, BOOL* storeFault, BOOL* configurationBroken)
{
    // Outputs the caller left out are pointed at locals, so the code below can write to them
    // without testing each one.
    CString ignoredText;
    BOOL ignoredFlag = FALSE, ignoredFault = FALSE, ignoredConfiguration = FALSE;
    if (!errorText)
        errorText = &ignoredText;
    if (!unreachable)
        unreachable = &ignoredFlag;
    if (!storeFault)
        storeFault = &ignoredFault;
    if (!configurationBroken)
        configurationBroken = &ignoredConfiguration;
    errorText->Empty();
    *unreachable = FALSE;
    *storeFault = FALSE;
    *configurationBroken = FALSE;
    BOOL result = FALSE;
    try {
        // A facade from an earlier attempt is handed back before the manager takes new settings,
        // so this attempt does not go on with the old account.
        if (m_adminFacade.get_ProxyValid())
            m_adminFacade.FreeForReuse();
        m_libManager.set_WSBaseUrl(server);
        m_libManager.set_BaseProtocol(kBaseProtocol);
        m_libManager.set_PoolingEnabled(TRUE);
        // The console's log-on is its own, with the rights of now; components borrow it.
        m_libManager.set_OwnsConnection(TRUE);
        // An empty name means the running Windows account. A typed login gets the store's prefix,
        // so "anna" is sent as "quadrel:anna"; the name must therefore arrive here without it.
        if (user.IsEmpty()) {
            m_libManager.set_AuthenticationMode(CMLibManager::IntegratedAccount);
        } else {
            m_libManager.set_AuthenticationMode(CMLibManager::StoreAccount);
            m_libManager.set_Username(CString(kStoreAccountPrefix) + user);
            m_libManager.set_Password(password);
        }
        m_adminFacade = m_libManager.GetAdminFacade();
        TraceSource = CMZExternalTraceSource::GetSource(kTraceArea, kTraceSource);
        // The ID is not used. The call is there so that a store that refuses it throws before the
        // log-on counts as done.
        m_adminFacade.GetCurrentUserID();
        result = TRUE;
    } catch (const CMZSecurityException& e) {
        *errorText = MessageOf(e);
    } catch (const CMException& e) {
        // The type name chooses the flag, and each flag makes Connect stop. The security refusal
        // caught above sets none, which is what lets Connect show its text and prompt again; it
        // must stay ahead of this more general catch.
        CString typeName;
        ConvertStoreString(&typeName, e.TypeNamePTR());
        if (typeName.CompareNoCase(L"SocketException") == 0 || typeName.CompareNoCase(L"UriFormatException") == 0)
            *unreachable = TRUE;
        else if (typeName.CompareNoCase(L"ConfigurationErrorsException") == 0)
            *configurationBroken = TRUE;
        else
            *storeFault = TRUE;
        *errorText = MessageOf(e);
    } catch (const std::exception& e) {
        *storeFault = TRUE;
        *errorText = CString(e.what());
    }
    return result;
}

int CAccessCDS::Connect(const CString& server, CString& user)
{
    // Stays the answer unless the rights have been read, so an exception before that point cannot
    // report success.
    int result = ACCESS_FAILED;
    CString serverCopy = server;
    CString password;
    int option = 0;
    BOOL loggedOn = FALSE;
    BOOL unreachable = FALSE;
    BOOL storeFault = FALSE;
    BOOL configurationBroken = FALSE;
    CString errorText;
    m_serverName = server;
    // A store that is not one of this program's is said at once: no account would open it.
    auto refuseStore = [&] {
        // errorText is captured by reference, so this shows the text of the latest LogOn, not the
        // one at the time the lambda was made.
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = errorText;
        CAccessMessageBox::Show(errorText);
        return ACCESS_FAILED;
    };
    // A directory entry that names no store: the server node says what to check, no prompt.
    auto brokenConfiguration = [&] {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = errorText;
        return ACCESS_CONNECT_BAD_CONFIGURATION;
    };
    try {
        // An empty name tries the running account without a prompt. Five blanks are emptied and go
        // straight to the prompt; a remembered name does too, and is offered there, as no password
        // is known yet.
        if (user.IsEmpty())
            loggedOn = LogOn(serverCopy, CString(), CString(), &errorText, &unreachable, &storeFault, &configurationBroken);
        else if (user == kForcePromptUser)
            user.Empty();

        while (!loggedOn) {
            // These tests judge the silent attempt made before the loop. Attempts made inside it
            // are judged right after their LogOn.
            if (unreachable)
                return ACCESS_CONNECT_UNREACHABLE;
            if (configurationBroken)
                return brokenConfiguration();
            if (storeFault)
                return refuseStore();
            if (!CCredentialPrompt::Instance().Prompt(&serverCopy, &user, &password, &option, 0))
                return ACCESS_CONNECT_CANCELLED;
            // A store account may be typed as the store names it ("quadrel:LOGIN") or as its login.
            const int prefix = static_cast<int>(wcslen(kStoreAccountPrefix));
            // The prefix is 8 characters long, so "quadrel:anna" becomes "anna" and LogOn can put
            // the prefix back without doubling it. The prefix alone is not cut, since that would
            // leave an empty name, which means the running account.
            if (user.GetLength() > prefix && user.Left(prefix).CompareNoCase(kStoreAccountPrefix) == 0)
                user = user.Mid(prefix);
            loggedOn = LogOn(serverCopy, user, password, &errorText, &unreachable, &storeFault, &configurationBroken);
            if (loggedOn)
                break;
            // The next prompt offers the same user name again; only the password is typed anew.
            password.Empty();
            if (unreachable)
                return ACCESS_CONNECT_UNREACHABLE;
            if (configurationBroken)
                return brokenConfiguration();
            if (storeFault)
                return refuseStore();
            if (!errorText.IsEmpty())
                CAccessMessageBox::Show(errorText);
        }

        // Whatever the check throws gives the client version answer. The inner catch keeps it from
        // the outer ones, which would show a box.
        try {
            EnsureAdminFacade();
            m_adminFacade.CheckClientVersion();
        } catch (...) {
            return ACCESS_CONNECT_BAD_CLIENT_VERSION;
        }

        // The credentials are confirmed only after the log-on and the version check have both
        // succeeded. For the running account there are none, and the login name stays empty.
        if (!user.IsEmpty()) {
            m_windowsAccount = FALSE;
            m_loginUserName = user;
            CCredentialPrompt::Instance().ConfirmCredentials(&serverCopy, &user, &password, option);
        } else {
            m_windowsAccount = TRUE;
            m_loginUserName.Empty();
        }
        password.Empty();

        ReadRightsMask();
        // The store's local server has no counterpart here: no interface, no table entry.
        result = ACCESS_OK;
        // Comes after the result is set: it handles its own failures, so an unknown local site
        // does not spoil the connection.
        ReadLocalSite();
    } catch (const CMException& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = MessageOf(e);
        CAccessMessageBox::Show(LastErrorText);
    } catch (const std::exception& e) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = CString(e.what());
        CAccessMessageBox::Show(LastErrorText);
    }
    return result;
}

// Uses the facade without fetching it, so the caller must have acquired it. The mask is built from
// zero: roles 0 and 30 give 0x40000001. The shifted 1 is 64 bits wide, because shifting a plain
// int would not reach roles above 31.
void CAccessCDS::ReadRightsMask()
{
    m_rights = 0;
    for (int n = 0; n <= ACCESS_HIGHEST_ROLE; ++n) {
        if (m_adminFacade.HasRole(n))
            m_rights |= (ULONGLONG{1} << n);
    }
}

CAccessCDS::WorkerTicket CAccessCDS::TicketForWorker()
{
    WorkerTicket ticket;
    CaptureStandard([&] {
        // Taken first: when it throws, the other fields keep their defaults and the caller gets a
        // ticket that is not valid.
        ticket.session = m_libManager.TicketForThread();
        ticket.server = m_serverName;
        ticket.windowsAccount = m_windowsAccount;
        ticket.loginUserName = m_loginUserName;
        ticket.localSiteId = m_localSiteId;
    });
    return ticket;
}

std::unique_ptr<CAccessCDS> CAccessCDS::OpenForWorker(WorkerTicket ticket, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (!ticket.IsValid()) {
        *error = QStringLiteral("The operation was given no log-on to the server's store.");
        return nullptr;
    }
    auto access = std::make_unique<CAccessCDS>();
    try {
        access->m_serverName = ticket.server;
        // The session ticket must be opened before a facade is asked for, since the facade comes
        // from this object's own manager. The ticket was passed by value, so its session can be
        // moved out.
        access->m_libManager.OpenTicket(std::move(ticket.session));
        access->m_adminFacade = access->m_libManager.GetAdminFacade();
        access->TraceSource = CMZExternalTraceSource::GetSource(kTraceArea, kTraceSource);
        access->m_windowsAccount = ticket.windowsAccount;
        access->m_loginUserName = ticket.loginUserName;
        access->m_localSiteId = ticket.localSiteId;
        // The rights are asked of the store again, while the local site is taken over from the
        // ticket. If this throws, the half-made object is deleted on the way out and null is
        // returned.
        access->ReadRightsMask();
        return access;
    } catch (const CMException& e) {
        *error = MessageOf(e).q();
    } catch (const std::exception& e) {
        *error = QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}

void CAccessCDS::ReadLocalSite()
{
    try {
        EnsureAdminFacade();
        const auto sites = m_adminFacade.GetConnectedSites();
        m_localSiteId = 0;
        for (int i = 0; i < sites.get_Count(); ++i) {
            const auto site = sites.get_Item(i);
            // The null test guards the read of the flag. The first site marked local wins, and 0
            // remains when none is.
            if (!site.get_IsIsLocalSiteNull() && site.get_IsLocalSite()) {
                m_localSiteId = site.get_ConnectedQuadrelID();
                break;
            }
        }
    } catch (...) {
        m_localSiteId = 0;
    }
}

int CAccessCDS::Disconnect()
{
    m_localServer.Release();
    m_numberRangeStart.Empty();
    m_numberRangeEnd.Empty();
    m_serverAddress = 0;
    m_serverAddressText.Empty();
    m_serverAddressTextRead = FALSE;
    m_logCDRMode = 0;
    m_serverTypeOne = TRUE;
    // Local copies of stored files leave with the connection.
    m_filesFacade.RemoveLocalCopies();
    for (CMObject* proxy : std::initializer_list<CMObject*>{&m_adminFacade, &m_filesFacade, &m_reportingFacade,
                                                            &m_faxAdminFacade, &m_faxClientFacade}) {
        // Facades that were never fetched are skipped.
        if (proxy->get_ProxyValid())
            proxy->FreeForReuse();
    }
    ReleaseServerAreas();
    return 0;
}

bool CAccessCDS::RunAsOneWrite(const std::function<bool()>& save, CString* error)
{
    // Tells a save that answered false from one that threw. In the first case the block ends
    // normally, so the capture alone would report success.
    bool refused = false;
    // Raised for the whole run so that OnOuterRollback knows an Apply is open. The capture
    // swallows exceptions, so the matching decrement is reached after a failure too.
    ++m_oneWriteDepth;
    const bool stored = CaptureStandard([&] {
        ZConfigStore::CMTransactionScope scope(m_libManager);
        // A part that failed has named why; leaving the scope rolls the whole Apply back.
        if (!save()) {
            refused = true;
            return;
        }
        scope.Complete();
    }) && !refused;
    --m_oneWriteDepth;
    // Only a thrown failure, including one while completing the transaction, fills the error here;
    // a save that refused has already given its reason, which must not be overwritten.
    if (!stored && !refused && error)
        *error = LastErrorText;
    return stored;
}

void CAccessCDS::OnOuterRollback(std::function<void()> undo)
{
    // Only an Apply's records are sure to outlive its transaction; outside one there is nothing
    // to undo, and no connection is opened for it.
    if (m_oneWriteDepth == 0)
        return;
    try {
        // The undo is registered only while a transaction is really open. If the session cannot be
        // had, the undo is dropped silently and the write itself goes on.
        const std::shared_ptr<ZConfigStore::CMSession> session = m_libManager.Session();
        if (session && session->TransactionDepth() > 0)
            session->OnRollback(std::move(undo));
    } catch (...) {
    }
}

CString CAccessCDS::GetLoginUserName() const
{
    return m_windowsAccount ? CString() : m_loginUserName;
}

// The pointer leads into m_serverName and is not the caller's to free; it holds only until that
// string changes or this object is deleted.
BOOL CAccessCDS::GetServerName(const wchar_t** out)
{
    if (!out)
        return FALSE;
    *out = m_serverName.GetString();
    return TRUE;
}

DWORD CAccessCDS::GetServerIPAddress()
{
    return m_serverAddress;
}

CString CAccessCDS::GetServerAddressText()
{
    if (m_serverAddressTextRead)
        return m_serverAddressText;
    // Set before the look-up, so a name that does not resolve is not looked up again on each call.
    // Disconnect clears the flag.
    m_serverAddressTextRead = TRUE;
    m_serverAddressText = CString(GetServerIPv4Text(m_serverName.q().trimmed(), kServerLookupSeconds));
    return m_serverAddressText;
}

BOOL CAccessCDS::IsServerTypeOne()
{
    return m_serverTypeOne;
}

int CAccessCDS::GetLocalSiteID()
{
    return m_localSiteId;
}

int CAccessCDS::GetLogCDRMode()
{
    return m_logCDRMode;
}

HRESULT CAccessCDS::GetLocalServerInterface(IUnknown** out, ULONG* count)
{
    // The caller must announce room for at least one interface. A null out is allowed and only
    // makes sure the object exists.
    if (!count || *count < 1)
        return E_FAIL;
    *count = 1;
    if (out)
        *out = nullptr;
    // The object plays and records on this computer with devices of the GUI thread; other threads
    // get none.
    if (QThread::currentThread() != m_creatingThread)
        return E_FAIL;
    // Made on the first request and kept until Disconnect releases it. Attach takes over the
    // reference Create returned without adding one, so the caller's reference has to be added
    // separately.
    if (!m_localServer)
        m_localServer.Attach(CLocalServer::Create());
    if (out) {
        // The caller holds a reference of its own.
        m_localServer->AddRef();
        *out = static_cast<ILocalServer*>(m_localServer.p);
    }
    return S_OK;
}

// ---- rights ----

BOOL CAccessCDS::HasRight(int n)
{
    // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so such numbers
    // answer FALSE.
    if (n < 0 || n > 63)
        return FALSE;
    return (m_rights >> n) & 1u ? TRUE : FALSE;
}

BOOL CAccessCDS::HasRight30()
{
    return HasRight(30);
}

BOOL CAccessCDS::HasAnyRight(DWORD lowMask, DWORD highMask) const
{
    // The high half covers rights 32 to 63: highMask 1 asks for right 32, lowMask 0x40000000 for
    // right 30. One matching bit is enough, and two zero masks answer FALSE.
    const ULONGLONG mask = (ULONGLONG{highMask} << 32) | lowMask;
    return (mask & m_rights) != 0 ? TRUE : FALSE;
}

// ---- factory ----

int CreateAccessServer(CAccessCDS** out, const CString& server, CString& user)
{
    if (!out)
        return ACCESS_CONNECT_NO_OBJECT;
    *out = nullptr;
    CAccessCDS* access = nullptr;
    bool configurationBroken = false;
    try {
        access = new CAccessCDS();
    } catch (const CMException& e) {
        // The type name is the library's string: it is compared through a copy and then handed
        // back with ReleaseString.
        wchar_t* typeName = e.TypeNamePTR();
        configurationBroken = typeName && CString(typeName) == L"ConfigurationErrorsException";
        CMObject::ReleaseString(typeName);
    } catch (...) {
    }
    if (!access)
        return configurationBroken ? ACCESS_CONNECT_BAD_CONFIGURATION : ACCESS_CONNECT_NO_OBJECT;
    const int result = access->Connect(server, user);
    if (result != ACCESS_OK) {
        // The last error goes with the deleted object, so after a failed Connect the caller has
        // only the code, and *out stays null. On success the caller owns the object.
        delete access;
        return result;
    }
    *out = access;
    return ACCESS_OK;
}
