#pragma once
// BrowseForFolder: the folder dialog, with the initial folder preselected and a typed-in folder
// that does not exist offered for creation.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/uidefs.h"

// Root folders (shell special-folder ids) the dialog starts from.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROFILE = 0x0028;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// The chosen folder's path, or the empty text when the root can't be resolved or the
// administrator cancels.
CString* BrowseForFolder(CString* out, HWND owner, int rootFolder, LPCWSTR title, LPCWSTR initialFolder, UINT flags);
// The folder a root id stands for (empty when unknown or missing).
QString SpecialFolderPath(int rootFolder);
