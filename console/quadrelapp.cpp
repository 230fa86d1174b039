/*
 * Starts the module and takes it down again. EnsureStarted runs InitInstance once and remembers
 * the outcome. InitInstance finds the folder, loads the resource library, then the help file and
 * topic map, installs the handlers for prompts and messages, and reads the user's registry options
 * into QuadrelOptions. The order matters: the resources come before the first message box, and the
 * options before the edit controls and the activation context that depend on them. A missing
 * resource library is the one failure that refuses the start; the later steps report a problem or
 * leave their values as they were.
 */
#include "console/quadrelapp.h"

#include "platform/components/credentialsdialog.h"
#include "store/accessmessagebox.h"
#include "store/credentialprompt.h"

#include "console/actctxguard.h"
#include "console/basepropertypage.h"
#include "console/controls/aboutsnapin.h"
#include "console/controls/validationoptions.h"
#include "console/coreids.h"
#include "console/quadreloptions.h"
#include "console/resourcecheck.h"
#include "console/util/helptopics.h"
#include "console/util/trace.h"
#include "platform/com/atlmodule.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <clocale>

namespace {
constexpr wchar_t kHelpFile[] = L"quadrel.chm";
constexpr wchar_t kHelpMap[] = L"MMCHtmlHelp.dat";
constexpr int kManifestResource = 2;


void ShowStartupError(UINT textId, const CString& path)
{
    // Needs the resource library, so it is called only after that has been loaded.
    CString text;
    text.FormatMessage(LoadText(textId).GetString(), path);
    MessageBoxW(nullptr, text.GetString(), LoadText(IDS_APP_TITLE).GetString(), MB_ICONERROR);
}

// A 4-byte value of any registry type.
bool QueryDword(HKEY key, LPCWSTR name, DWORD* value, DWORD* type = nullptr)
{
    // The value is read into a local, so the caller's variable keeps its content on failure. Data
    // longer than 4 bytes makes the call fail, shorter data is caught by the size check.
    DWORD t = 0, size = sizeof(DWORD);
    DWORD v = 0;
    if (RegQueryValueExW(key, name, nullptr, &t, reinterpret_cast<LPBYTE>(&v), &size) != ERROR_SUCCESS ||
        size != sizeof(DWORD))
        return false;
    *value = v;
    if (type) *type = t;
    return true;
}

// A REG_DWORD of 4 bytes only.
bool QueryTypedDword(HKEY key, LPCWSTR name, DWORD* value)
{
    DWORD type = 0;
    return QueryDword(key, name, value, &type) && type == REG_DWORD;
}

HKEY OpenKey(const CString& path)
{
    // Null when the key doesn't exist, which callers take as "keep the defaults". A key that is
    // returned must be closed with RegCloseKey.
    HKEY key = nullptr;
    return RegOpenKeyW(HKEY_CURRENT_USER, path.GetString(), &key) == ERROR_SUCCESS ? key : nullptr;
}
} // namespace

CQuadrelApp& CQuadrelApp::Get()
{
    // Built on the first call and kept until the process ends.
    static CQuadrelApp app;
    return app;
}

BOOL CQuadrelApp::EnsureStarted()
{
    // A refused start is kept as -1 and not tried again until ExitInstance sets the state back to
    // 0.
    if (m_started == 0) m_started = InitInstance() ? 1 : -1;
    return m_started == 1;
}

CString CQuadrelApp::RegistryBase() const
{
    return CString(L"Software\\") + LoadText(IDS_COMPANY_KEY) + L"\\" + LoadText(IDS_PRODUCT_KEY) +
           L"\\CurrentVersion\\";
}

void CQuadrelApp::ReadRegistryOptions()
{
    QuadrelOptions& o = QuadrelOptions::Get();
    const CString base = RegistryBase();
    if (HKEY tracing = OpenKey(base + L"Tracing")) {
        ReadTraceSettings(tracing);
        RegCloseKey(tracing);
    }
    // Set before the key is opened, so a user without the key gets both switched on.
    o.tooltipsOn = o.colourOn = TRUE;
    if (HKEY validation = OpenKey(base + L"Options\\Validation")) {
        DWORD noTooltips = 0, noColor = 0, value = 0;
        // Both or neither: one of the two alone leaves both on.
        if (QueryDword(validation, L"NoTooltips", &noTooltips) && QueryDword(validation, L"NoColor", &noColor)) {
            // The registry values say "no", the options say "on", hence the comparison with 0.
            // NoTooltips = 1 without NoColor changes nothing; with NoColor = 0 it turns tooltips
            // off and leaves colour on.
            o.tooltipsOn = noTooltips == 0;
            o.colourOn = noColor == 0;
        }
        // These two have no default set here: without the registry value the option keeps what it
        // held before.
        if (QueryDword(validation, L"VisualTestMode", &value)) o.visualTestMode = value;
        if (QueryDword(validation, L"NoLogOffConfirmation", &value)) o.confirmLogOff = value == 0;
        RegCloseKey(validation);
    }
    o.visualStyles = FALSE;
    m_refreshAlways = FALSE;
    o.windowTransparency = 255;
    if (HKEY options = OpenKey(base + L"Options")) {
        DWORD value = 0;
        // Unlike the validation values, these must be of type REG_DWORD; 4 bytes of another type
        // count as absent.
        o.visualStyles = QueryTypedDword(options, L"XPStyleSupport", &value) && value != 0;
        m_refreshAlways = QueryTypedDword(options, L"RefreshAlways", &value) && value != 0;
        // Only the low byte is kept: 255 stays 255, but 256 becomes 0 and 300 becomes 44.
        if (QueryTypedDword(options, L"WindowTransparency", &value)) o.windowTransparency = static_cast<BYTE>(value & 0xFF);
        RegCloseKey(options);
    }
    o.refreshAlways = m_refreshAlways;
    o.pollingInterval = 15000;
    if (HKEY watchdog = OpenKey(base + L"Options\\Watchdog")) {
        DWORD value = 0;
        // The value's name in the registry is spelled with a double l; with another spelling,
        // settings already stored would no longer be found.
        if (QueryDword(watchdog, L"PollingIntervall", &value)) o.pollingInterval = value;
        RegCloseKey(watchdog);
    }
}

BOOL CQuadrelApp::ReadHelpTopicMap(const CString& path)
{
    // The old topics go first, so a FALSE result leaves the map empty and not with its former
    // content.
    ResetHelpTopics();
    if (path.IsEmpty()) return FALSE;
    QFile file(path.q());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return FALSE;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The line is split at its first equals sign, so a value may contain more of them: "IDD_X
        // = a.htm" gives the key "IDD_X" and the value "a.htm". A line without one is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (!key.startsWith(QLatin1String("IDD")) && !key.startsWith(QLatin1String("IDS"))) continue;
        // A name that isn't known yields a negative id and its line is ignored; the function still
        // returns TRUE.
        const int id = FindHelpIdByName(key.toStdWString().c_str());
        if (id >= 0) SetHelpTopic(id, value.toStdWString().c_str());
    }
    return TRUE;
}

BOOL CQuadrelApp::InitInstance()
{
    QuadrelOptions& o = QuadrelOptions::Get();
    // 1, 3: the module and its folder.
    const QString modulePath = QString::fromStdWString(ModulePathOf(reinterpret_cast<const void*>(&CQuadrelApp::Get)));
    o.moduleInstance = nullptr;
    // A folder given through SetInstallDirectory before the start is kept. File names are appended
    // directly, so the folder must end in a separator: C:/App/module.dll gives C:/App/.
    if (m_installDirectory.IsEmpty() && !modulePath.isEmpty())
        m_installDirectory = CString(QFileInfo(modulePath).absolutePath() + QLatin1Char('/'));
    CAtlModule::Instance().SetModulePath(modulePath);
    // 2: the user's locale for the C run time.
    std::setlocale(LC_ALL, "");

    // 4-6: the resource library, accepted only with our ResourceID.
    m_resources = LoadCheckedResourceLibrary(m_installDirectory);
    // The state becomes -1 in EnsureStarted, and none of the later steps, such as the prompt
    // handlers, is set up.
    if (!m_resources) return FALSE;
    o.resourceLibrary = m_resources->Handle();

    // 7: the help file.
    const CString helpPath = m_installDirectory + kHelpFile;
    QFile help(helpPath.q());
    // Opened only to learn whether it can be read. Without it the start goes on, with help marked
    // as absent.
    if (help.open(QIODevice::ReadOnly)) {
        o.helpFilePath = helpPath;
        o.helpFilePresent = TRUE;
        SetHelpFilePath(helpPath);
    } else {
        o.helpFilePath.Empty();
        o.helpFilePresent = FALSE;
        ShowStartupError(IDS_HELP_FILE_NOT_OPENED, helpPath);
    }
    // 8: the topic map.
    const CString mapPath = m_installDirectory + kHelpMap;
    // The map is read in any case, but its error is shown only when the help file is there: a user
    // who lacks both sees one box, not two.
    if (!ReadHelpTopicMap(mapPath) && o.helpFilePresent) ShowStartupError(IDS_HELP_MAP_NOT_READ, mapPath);
    CBasePropertyPage::s_helpFilePresent = o.helpFilePresent;
    // The pages reach the help functions through these static pointers, so they are set here
    // before the module serves a request.
    CBasePropertyPage::s_getHelpTopicPath = [](UINT id) { return GetHelpTopicPath(static_cast<int>(id)); };
    CBasePropertyPage::s_propertyHelp = [](LPOLESTR topic) { return ShowHelpTopicInConsole(topic); };

    // The log-on prompt of the store connections, and the boxes that show the store's messages.
    CCredentialPrompt::SetFactory([] { return std::make_unique<CCredentialsDialog>(); });
    CAccessMessageBox::SetHandler([](const CString& text) {
        CActCtxGuard guard(nullptr);
        MessageBoxW(nullptr, text.GetString(), LoadText(IDS_APP_TITLE).GetString(), MB_OK | MB_ICONEXCLAMATION);
    });
    CAccessMessageBox::SetQuestionHandler([](const CString& caption, const CString& text) {
        CActCtxGuard guard(nullptr);
        // Only Yes counts as agreement.
        return MessageBoxW(nullptr, text.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    });

    // 9-15: the per-user options; the own edit controls colour and explain by them.
    ReadRegistryOptions();
    // Must follow ReadRegistryOptions, which fills the three values passed on here.
    CValidationOptions::Set(o.colourOn, o.tooltipsOn, o.visualTestMode != 0);

    // 16: the module's version texts, all three or none.
    if (!modulePath.isEmpty()) {
        std::wstring product, file, legal;
        const std::wstring path = modulePath.toStdWString();
        // The texts are collected in locals and copied only after the third was read, so product,
        // file and legal text always come from one complete reading.
        if (GetModuleVersionValue(path.c_str(), L"ProductVersion", &product) &&
            GetModuleVersionValue(path.c_str(), L"FileVersion", &file) &&
            GetModuleVersionValue(path.c_str(), L"LegalCopyright", &legal)) {
            o.productVersion = CString(product);
            o.fileVersion = CString(file);
            o.legalCopyright = CString(legal);
            CAboutSnapin::SetVersionTexts(o.productVersion, o.fileVersion, o.legalCopyright);
        }
    }
    // 17: the activation context, only with visual styles.
    m_activationContext.reset();
    if (o.visualStyles) m_activationContext = std::make_unique<CModuleActCtx>(o.moduleInstance, kManifestResource);
    // 18: the application name.
    m_applicationName = LoadText(IDS_APP_TITLE);
    return TRUE;
}

int CQuadrelApp::ExitInstance()
{
    CAtlModule::Instance().Term();
    if (m_resources) {
        // The current library is a plain pointer to the object destroyed on the next line; it is
        // cleared first so that it doesn't dangle. Another library that is current stays so.
        if (CResourceLibrary::Current() == m_resources.get()) CResourceLibrary::SetCurrent(nullptr);
        m_resources.reset();
    }
    if (m_activationContext) m_activationContext->Release();
    m_activationContext.reset();
    // Back to "not yet": the next EnsureStarted runs the whole start-up again, with the install
    // directory kept.
    m_started = 0;
    return 0;
}
