// CConsoleHost, snap-in and console file: registering and loading the snap-in, and opening,
// saving and closing console files.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/consoletoolbar.h"
#include "platform/mmc/propertysheetprovider.h"
#include "platform/mmc/resultmodel.h"
#include "platform/mmc/scopetreemodel.h"
#include "platform/mmc/summaryview.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/win/registry.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>
#include <QTreeView>
#include <dlfcn.h>

using qmmc::host::GetFixedData;
using qmmc::host::StyleIcon;
using qmmc::host::kRootImage;

namespace {
// RegisteredSnapins walks the subkeys of this key, each expected to be named by a snap-in's CLSID.
const wchar_t* const kSnapinsKey = L"Software\\Microsoft\\MMC\\SnapIns";

// Reads a text value of an open key. The result is empty when the value is missing, is not text or
// does not fit in the 1024-character buffer. A REG_EXPAND_SZ value comes back as stored, with its
// variables not expanded.
QString RegText(HKEY key, const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD size = sizeof buf;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    // A registry string may be stored without its closing zero, so one is written here. The size
    // is in bytes: three characters without a terminator give index 3, while a value that fills
    // the buffer gives 1024, which is held at the last index, 1023.
    buf[std::min<size_t>(size / sizeof(wchar_t), 1023)] = 0;
    return QString::fromWCharArray(buf);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Snap-in and console file

HRESULT CConsoleHost::RegisterModule(const QString& path, QString* error)
{
    // RTLD_NOW makes a missing symbol fail here, where dlerror can still explain it, and not later
    // in the middle of a snap-in call. RTLD_LOCAL keeps the module's symbols out of the lookup of
    // other modules.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return E_FAIL;
    }
    using RegisterFn = HRESULT (*)();
    auto fn = reinterpret_cast<RegisterFn>(dlsym(module, "DllRegisterServer"));
    // A module without the export counts as failed. If the export runs and fails, its HRESULT is
    // the whole report and the error text stays as the caller passed it.
    const HRESULT hr = fn ? fn() : E_FAIL;
    if (!fn && error) *error = QStringLiteral("The module has no DllRegisterServer.");
    // Kept loaded: CoCreateInstance finds the same module again.
    return hr;
}

// Lists the snap-ins that can be added on their own: subkeys named by a GUID that contain a
// StandAlone key. Entries that fail either test are skipped, and a missing root key gives an empty
// list.
QList<CConsoleHost::SnapinInfo> CConsoleHost::RegisteredSnapins()
{
    QList<SnapinInfo> out;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSnapinsKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
    wchar_t name[256];
    // The loop ends when the enumeration reports no further key; the bound of 10000 stops it in
    // the case that this never happens.
    for (DWORD i = 0; RegEnumKeyW(root, i, name, 256) == ERROR_SUCCESS && i < 10000; ++i) {
        SnapinInfo info;
        if (!GuidFromString(name, &info.clsid)) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        HKEY standAlone = nullptr;
        if (RegOpenKeyExW(key, L"StandAlone", 0, KEY_READ, &standAlone) == ERROR_SUCCESS) {
            RegCloseKey(standAlone);
            info.name = RegText(key, L"NameString");
            const QString about = RegText(key, L"About");
            // Set only if the About value parses as a GUID, because AddSnapin creates an object
            // from it without a further check.
            info.hasAbout = !about.isEmpty() && GuidFromString(about.toStdWString().c_str(), &info.about);
            out.push_back(info);
        }
        RegCloseKey(key);
    }
    RegCloseKey(root);
    return out;
}

// Creates the snap-in and brings it up in a fixed order: load saved settings, initialise, create
// the component, hand over the control bar, fetch the icon, insert the root node, select it. A
// null savedStream means a newly added snap-in, which gets no Load call. Failures up to the
// creation of the component undo everything through ReleaseSnapin.
HRESULT CConsoleHost::AddSnapin(const CLSID& clsid, const QByteArray* savedStream)
{
    // One snap-in per host: the old one has to go through ReleaseSnapin before another is added.
    if (m_data) return E_UNEXPECTED;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComponentData, reinterpret_cast<void**>(&m_data));
    if (FAILED(hr) || !m_data) return FAILED(hr) ? hr : E_FAIL;
    m_clsid = clsid;
    m_info = SnapinInfo{};
    m_info.clsid = clsid;
    // Replaces the bare entry above with the registered name and About class, if the registry
    // lists this CLSID. An unlisted snap-in still loads, without a name.
    for (const SnapinInfo& info : RegisteredSnapins())
        if (info.clsid == clsid) m_info = info;

    if (savedStream) {
        CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
        if (persist) {
            CComPtr<IStream> stream;
            stream.Attach(CreateMemoryStream(*savedStream));
            // The settings are loaded before Initialize, so the snap-in already has its saved
            // state when it first meets the console.
            hr = persist->Load(stream);
            if (FAILED(hr)) {
                ReleaseSnapin();
                return hr;
            }
        }
    }
    hr = m_data->Initialize(static_cast<IConsole2*>(this));
    if (FAILED(hr)) {
        ReleaseSnapin();
        return hr;
    }
    hr = m_data->CreateComponent(&m_component);
    if (FAILED(hr) || !m_component) {
        ReleaseSnapin();
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_component->Initialize(static_cast<IConsole2*>(this));
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar) bar->SetControlbar(this);

    if (m_info.hasAbout) {
        CComPtr<ISnapinAbout> about;
        if (SUCCEEDED(CoCreateInstance(m_info.about, nullptr, CLSCTX_INPROC_SERVER, IID_ISnapinAbout, reinterpret_cast<void**>(&about))) && about) {
            HBITMAP small = nullptr, open = nullptr, large = nullptr;
            COLORREF mask = 0;
            // The About object is optional: a failure anywhere in this block leaves the snap-in
            // running with the folder icon chosen below.
            if (SUCCEEDED(about->GetStaticFolderImage(&small, &open, &large, &mask))) {
                m_rootIcon = QIcon();
                for (HBITMAP b : {small, large})
                    if (b) {
                        QPixmap p = *static_cast<QPixmap*>(b);
                        // Bitmaps without an alpha channel mark their transparent pixels with the
                        // mask colour. A picture that already has alpha keeps it.
                        if (!p.hasAlphaChannel())
                            p.setMask(p.createMaskFromColor(QColor(GetRValue(mask), GetGValue(mask), GetBValue(mask)), Qt::MaskInColor));
                        m_rootIcon.addPixmap(p);
                    }
                // A bitmap handle is a heap-allocated QPixmap here and is deleted after use. The
                // icon holds its own copies, and the open picture is deleted although it is not
                // used.
                for (HBITMAP b : {small, open, large}) delete static_cast<QPixmap*>(b);
            }
        }
    }
    if (m_rootIcon.isNull()) m_rootIcon = StyleIcon("folder", QStyle::SP_DirIcon);

    SCOPEDATAITEM root;
    root.mask = SDI_STR | SDI_PARAM | SDI_CHILDREN | SDI_IMAGE | SDI_OPENIMAGE;
    // The root's text is not stored but marked as a callback, and its cookie is 0, the value by
    // which a snap-in knows its static root node.
    root.displayname = MMC_CALLBACK;
    root.lParam = 0;
    root.cChildren = 1;
    root.nImage = root.nOpenImage = kRootImage;
    QStandardItem* item = m_scopeModel->NewItem(root);
    m_root = m_scopeModel->IdOf(item);
    m_scopeModel->appendRow(item);

    CComPtr<IDataObject> rootObject = ScopeDataObject(m_root);
    // The snap-in adds its pictures before the root is selected at the end, so rows inserted on
    // showing it can already refer to them.
    m_component->Notify(rootObject, MMCN_ADD_IMAGES, reinterpret_cast<LPARAM>(static_cast<IImageList*>(&m_resultImages)), m_root);
    DWORD preload = 0;
    if (GetFixedData(rootObject, CCF_SNAPIN_PRELOADS, &preload, sizeof preload) && preload)
        m_data->Notify(rootObject, MMCN_PRELOAD, m_root, 0);
    UpdateTitle();
    // Selecting the root comes last, since by now the component, the images and m_root are all in
    // place for whatever reacts to the selection.
    m_tree->setCurrentIndex(item->index());
    return S_OK;
}

// Takes the snap-in down in the reverse of AddSnapin's order and empties both panes. It also
// serves AddSnapin's failure paths, so each step copes with a component that was not created yet;
// with nothing loaded it returns at once.
void CConsoleHost::ReleaseSnapin()
{
    if (!m_data && !m_component) return;
    // Pages belong to the snap-in: their sheets close first.
    m_sheetProvider->CloseAll();
    HideShownItem();
    if (m_component) {
        // The snap-in must let go of the control bar before Destroy, and before the toolbars lose
        // the host's reference below.
        if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar) bar->SetControlbar(nullptr);
        m_component->Destroy(0);
    }
    // Gives back the reference that Create kept for the host. A snap-in that still holds its own
    // reference keeps the object alive.
    for (CConsoleToolbar* t : m_toolbars) t->Release();
    m_toolbars.clear();
    m_component.Release();
    m_clipboard.Release();
    if (m_summary) {
        // Forget the snap-in's sink and what it showed.
        VARIANT args[2];
        args[0].vt = args[1].vt = VT_I4;
        DISPPARAMS none{args, nullptr, 2, 0};
        m_summary->Invoke(DISPID_SUMMARY_CONNECT, IID_IUnknown, 0, 0, &none, nullptr, nullptr, nullptr);
        VARIANT clear[3];
        for (VARIANT& v : clear) v.vt = VT_I4;
        DISPPARAMS empty{clear, nullptr, 3, 0};
        m_summary->Invoke(DISPID_SUMMARY_DATA, IID_IUnknown, 0, 0, &empty, nullptr, nullptr, nullptr);
        m_summary->Invoke(DISPID_SUMMARY_LINKS, IID_IUnknown, 0, 0, &empty, nullptr, nullptr, nullptr);
    }
    m_summaryInitialised = false;
    // The component has been destroyed and released by now; the component data that created it
    // goes last.
    if (m_data) m_data->Destroy();
    m_data.Release();
    m_resultModel->Clear();
    m_resultModel->SetColumns({});
    // Without the blocker, clearing the tree would send selection changes for nodes whose snap-in
    // is already gone.
    const QSignalBlocker block(m_tree->selectionModel());
    m_scopeModel->clear();
    // A zero m_shown is what makes OnResultSelectionChanged and BuildContextMenu return early
    // while no snap-in is loaded.
    m_root = m_shown = 0;
    m_scopeImages.Clear();
    m_resultImages.Clear();
    ResetVerbs();
}

bool CConsoleHost::IsDirty()
{
    CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
    // The comparison is with S_OK because a clean object answers S_FALSE, which SUCCEEDED would
    // also accept.
    return persist && persist->IsDirty() == S_OK;
}

// Collects the window layout, view mode, columns and the snap-in's own stream into m_file, then
// writes it. m_path and the title change only after the file is written. A snap-in without
// IPersistStream is stored by its CLSID with an empty stream.
bool CConsoleHost::SaveConsole(const QString& path, QString* error)
{
    m_file.windowGeometry = saveGeometry();
    m_file.windowState = saveState();
    m_file.viewMode = m_viewMode;
    SaveColumnState();
    m_file.snapins.clear();
    if (m_data) {
        CConsoleFile::Snapin s;
        s.clsid = m_clsid;
        CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
        if (persist) {
            CComPtr<IStream> stream;
            stream.Attach(CreateMemoryStream());
            // TRUE asks the snap-in to clear its dirty flag, on which the question in CloseConsole
            // depends.
            const HRESULT hr = persist->Save(stream, TRUE);
            if (FAILED(hr)) {
                if (error) *error = tr("The snap-in could not save its settings.");
                return false;
            }
            s.stream = MemoryStreamBytes(stream);
        }
        m_file.snapins.push_back(s);
    }
    if (!m_file.Save(path, error)) return false;
    m_path = path;
    UpdateTitle();
    return true;
}

// Replaces the open console with the one at path. False means that the file could not be read,
// that the user kept the old console, or that the snap-in did not load.
bool CConsoleHost::OpenConsole(const QString& path, QString* error)
{
    CConsoleFile file;
    // The file is read into a local object first, so an unreadable one leaves the open console
    // untouched.
    if (!file.Load(path, error)) return false;
    if (!CloseConsole()) {
        if (error) *error = tr("The console that is open was kept.");
        return false;
    }
    m_file = file;
    m_path = path;
    if (!file.windowGeometry.isEmpty()) restoreGeometry(file.windowGeometry);
    if (!file.windowState.isEmpty()) restoreState(file.windowState);
    // The view is switched before the snap-in is added, so its first rows appear in the saved
    // mode. An unknown mode in the file becomes the report view.
    SetViewModeWidget(file.viewMode);
    for (const CConsoleFile::Snapin& s : file.snapins) {
        const HRESULT hr = AddSnapin(s.clsid, &s.stream);
        if (FAILED(hr)) {
            // The code is cast to unsigned and padded to eight hex digits, so E_FAIL reads
            // 0x80004005.
            if (error) *error = tr("The snap-in %1 could not be loaded (0x%2).")
                                    .arg(QString::fromStdWString(GuidToString(s.clsid)))
                                    .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0'));
            return false;
        }
        break; // one snap-in per console
    }
    UpdateTitle();
    return true;
}

// Asks about unsaved settings, then releases the snap-in and starts with an empty console. It
// returns false, with everything still loaded, when the user cancels the question or the file
// dialog, or when saving fails; OpenConsole and closeEvent then give up too.
bool CConsoleHost::CloseConsole()
{
    if (m_data && IsDirty()) {
        const QString name = m_path.isEmpty() ? tr("Console1") : QFileInfo(m_path).fileName();
        const int answer = RunMessageBox(tr("Save console settings to %1?").arg(name), windowTitle(), MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) {
            const QString path = m_path.isEmpty() ? AskConsolePath(true) : m_path;
            if (path.isEmpty()) return false;
            QString error;
            if (!SaveConsole(path, &error)) {
                RunMessageBox(error, windowTitle(), MB_ICONERROR);
                return false;
            }
        }
    }
    ReleaseSnapin();
    m_file = CConsoleFile();
    m_path.clear();
    UpdateTitle();
    return true;
}

// Asks for a file to save or open; an empty result means the user cancelled. The default suffix
// completes a name typed without one.
QString CConsoleHost::AskConsolePath(bool save)
{
    const QString suffix = QString::fromLatin1(CConsoleFile::kSuffix);
    const QString filter = tr("Console files (*.%1)").arg(suffix);
    QFileDialog dialog(this, save ? tr("Save Console") : tr("Open Console"), save ? QStringLiteral("console.") + suffix : QString(),
                       save ? filter : filter + QStringLiteral(";;") + tr("All files (*)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(suffix);
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Refusing the event keeps the window open after a cancelled or failed save.
void CConsoleHost::closeEvent(QCloseEvent* event)
{
    if (CloseConsole())
        event->accept();
    else
        event->ignore();
}
