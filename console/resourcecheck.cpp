/*
 * The loader opens the library in the install directory, compares its version record with the
 * accepted ResourceID and makes it current only once that comparison has succeeded. The caller
 * gets ownership while SetCurrent gets a bare pointer, so the result has to be kept for as long as
 * the current library is used. A library that does not open and one that is refused end alike, in
 * the same box and a null result.
 */
#include "console/resourcecheck.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/win/version.h"

#include <QDir>

bool ResourceLibraryAccepted(const CResourceLibrary& library)
{
    // The version-record query of the platform, as for any module.
    std::wstring value;
    const std::wstring path = library.Path().toStdWString();
    return GetModuleVersionValue(path.c_str(), L"ResourceID", &value) && value == kQuadrelResourceId;
}

CString ResourceFailureCaption()
{
    // Fixed in the module: the resource library, which holds every other text, is what failed.
    return CString(L"Quadrel Administration");
}

CString ResourceFailureText(const CString& libraryPath)
{
    CString description = libraryPath + L", ResourceID: " + kQuadrelResourceId;
    CString text;
    text.Format(L"Cannot find %s\nWindows needs this file to run %s.", description.GetString(),
                ResourceFailureCaption().GetString());
    return text;
}

std::unique_ptr<CResourceLibrary> LoadCheckedResourceLibrary(const CString& installDirectory)
{
    const CString path(QDir(installDirectory.q()).filePath(QString::fromWCharArray(kResourceLibraryFileName)));
    QString error;
    std::unique_ptr<CResourceLibrary> library = CResourceLibrary::Open(path.q(), &error);
    if (library && ResourceLibraryAccepted(*library)) {
        CResourceLibrary::SetCurrent(library.get());
        return library;
    }
    if (!library)
        qWarning().noquote() << error;
    // A refused library is released before the box opens, not held while it waits for an answer.
    library.reset();
    MessageBoxW(nullptr, ResourceFailureText(path).GetString(), ResourceFailureCaption().GetString(), MB_ICONERROR);
    return nullptr;
}
