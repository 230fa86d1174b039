#pragma once
// CFileDialog: open and save dialogs (Qt's own dialog, so tests can drive it through the modal
// hook), with the original filter syntax "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
#include "platform/mfc/ui/wnd.h"

class QFileDialog;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;

struct OPENFILENAME {
    DWORD Flags = 0;
    CString lpstrInitialDir;
    CString lpstrTitle;
    DWORD nFilterIndex = 1;
};

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog();
    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // Every chosen file (multiple selection).
    QStringList GetPathNames() const { return m_chosen; }

    OPENFILENAME m_ofn;

    // The Qt name filters for an original filter text.
    static QStringList NameFilters(const QString& filter);

private:
    BOOL m_open;
    CString m_defaultExt;
    CString m_fileName;
    CString m_filter;
    CWnd* m_parent;
    QStringList m_chosen;
};

// The folder picker: the chosen folder, or an empty text when cancelled.
CString BrowseForFolderPath(CWnd* owner, LPCWSTR title, LPCWSTR initialFolder);
