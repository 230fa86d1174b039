#pragma once
// CFileDialogEx: the open and save file dialog of every page that picks a file; filter pairs in
// the "description|pattern|" form, a default extension, and a multiple selection read back with
// GetStartPosition and GetNextPathName.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/filedialog.h"
#include "platform/mfc/ui/wnd.h"

#include <QStringList>
#include <vector>

constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr UINT AFX_IDD_FILEOPEN = 28676;
constexpr UINT AFX_IDD_FILESAVE = 28677;

struct OPENFILENAMEW {
    DWORD lStructSize = 88;
    HWND hwndOwner = nullptr;
    LPCWSTR lpstrFilter = nullptr;
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCWSTR lpstrDefExt = nullptr;
};

class CFileDialogEx {
public:
    CFileDialogEx(BOOL openDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                  CWnd* parent = nullptr, LPCWSTR initialFolder = nullptr);
    CFileDialogEx(const CFileDialogEx&) = delete;
    CFileDialogEx& operator=(const CFileDialogEx&) = delete;

    // IDOK when a file was chosen, else IDCANCEL.
    INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    // The extension without the dot (empty when none).
    CString GetFileExt() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // Fills the file buffer as the dialog does: one path, or the folder and then each name.
    void SetSelection(const QStringList& paths);
    // The filter as Qt's name filters ("Sound files (*.wav)").
    QStringList NameFilters() const;

    OPENFILENAMEW m_ofn;
    UINT m_nIDHelp = 0;

private:
    BOOL m_bOpenFileDialog = TRUE;
    CWnd* m_pParentWnd = nullptr;
    std::vector<wchar_t> m_fileBuffer;
    std::vector<wchar_t> m_fileTitle;
    std::vector<wchar_t> m_initialDir;
    std::wstring m_filter;
};
