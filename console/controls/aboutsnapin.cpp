/*
 * Fills and runs a modal about box. The version texts and the product source sit in function-local
 * statics, so SetVersionTexts and SetProductInformation have to be called before RunAboutDialog to
 * show in that box. OnInitDialog copies the version texts into the members and loads the long text
 * straight into its control. It then lets ReadProductLinks set the links and perhaps replace the
 * product version, and moves the members to the controls last.
 */
#include "console/controls/aboutsnapin.h"

#include "console/controls/controlsids.h"
#include "console/controls/iproductinformation.h"

#include "platform/mfc/textcodec.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"

#include <QFile>
#include <QFileInfo>

namespace {
struct VersionTexts {
    CString product;
    CString file;
    CString copyright;
};
VersionTexts& versionTexts()
{
    static VersionTexts texts;
    return texts;
}
// Returns a reference to the slot, so one function serves reading and setting. Only the pointer is
// kept and nothing here deletes it: the source must live until it is replaced or set to null.
IProductInformation*& productSource()
{
    static IProductInformation* source = nullptr;
    return source;
}

// The largest number of product texts used, then positions in that array, counted from 0.
constexpr int kProductTexts = 17;
constexpr int kProductVersionText = 1;
constexpr int kFirstLinkText = 9;
constexpr int kSecondLinkText = 10;
} // namespace

void SetProductInformation(IProductInformation* source)
{
    productSource() = source;
}

IProductInformation* GetProductInformation()
{
    return productSource();
}

CAboutSnapin::CAboutSnapin(CWnd* parent) : CDialog(IDD_ABOUT_SNAPIN, parent) {}

void CAboutSnapin::SetVersionTexts(const CString& productVersion, const CString& fileVersion, const CString& copyright)
{
    versionTexts() = VersionTexts{productVersion, fileVersion, copyright};
}

CString CAboutSnapin::TextFilePath()
{
    // The address of a function in this module selects the module whose folder is used. A string
    // such as "sub/about.txt" yields the file name "about.txt", differs from it and gives an empty
    // path.
    const QString module = QString::fromStdWString(ModulePathOf(reinterpret_cast<const void*>(&RunAboutDialog)));
    CString name;
    name.LoadString(IDS_ABOUT_TEXT_FILE);
    // Only a plain file name from the string table: it never leads out of the module's folder.
    if (module.isEmpty() || name.IsEmpty() || QFileInfo(name.q()).fileName() != name.q())
        return CString();
    return CString(QFileInfo(module).absolutePath() + u'/' + name.q());
}

void CAboutSnapin::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_LINK_FIRST, m_linkFirst);
    DDX_Control(pDX, IDC_ABOUT_LINK_SECOND, m_linkSecond);
    DDX_Text(pDX, IDC_ABOUT_FILE_VERSION, m_strFileVersion);
    DDX_Text(pDX, IDC_ABOUT_COMPANY, m_strCompany);
    DDX_Text(pDX, IDC_ABOUT_COPYRIGHT, m_strCopyright);
    DDX_Text(pDX, IDC_ABOUT_PRODUCT_VERSION, m_strProductVersion);
    DDX_Text(pDX, IDC_ABOUT_THIRD_VERSION, m_strThirdVersion);
}

BOOL CAboutSnapin::OnInitDialog()
{
    // The base call comes first because its data exchange binds m_linkFirst and m_linkSecond,
    // which the code below sets and hides.
    CDialog::OnInitDialog();
    const VersionTexts& v = versionTexts();
    m_strProductVersion = v.product;
    m_strFileVersion = v.file;
    m_strThirdVersion = v.copyright;
    m_strCompany.LoadString(IDS_ABOUT_COMPANY);
    m_strCopyright.LoadString(IDS_ABOUT_COPYRIGHT);

    CString text;
    QFile file(TextFilePath().q());
    if (!TextFilePath().IsEmpty() && file.open(QIODevice::ReadOnly)) {
        text = DecodeText(file.read(kMaxTextBytes));
        text.Replace(L"\r\n", L"\n");
    } else {
        text.LoadString(IDS_ABOUT_NO_TEXT_FILE);
    }
    SetDlgItemText(IDC_ABOUT_TEXT, text.GetString());

    // Returns early without a product code, source or texts; both links then still lack a target,
    // and the loop below hides them.
    ReadProductLinks();
    // A link with nowhere to go is not offered.
    for (CMyHyperLink* link : {&m_linkFirst, &m_linkSecond})
        if (link->GetLinkTarget().IsEmpty()) link->ShowWindow(SW_HIDE);
    // Has to follow ReadProductLinks, or a product version found there would stay in the member
    // and not reach the box.
    UpdateData(FALSE);
    return TRUE;
}

void CAboutSnapin::ReadProductLinks()
{
    CString company;
    CString product;
    company.LoadString(IDS_REGISTRY_COMPANY);
    product.LoadString(IDS_REGISTRY_PRODUCT);
    const CString path = L"Software\\" + company + L"\\" + product + L"\\CurrentVersion\\Options";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    wchar_t code[41] = {};
    // One element is held back from the size, so the last one stays free for the terminator: a
    // registry string may be stored without one. A value too long for the rest makes the query
    // fail, and the links stay unset.
    DWORD size = sizeof(code) - sizeof(wchar_t);
    DWORD type = 0;
    const bool read = RegQueryValueExW(key, L"ProductCode", nullptr, &type, reinterpret_cast<LPBYTE>(code), &size)
                      == ERROR_SUCCESS
                      && type == REG_SZ;
    RegCloseKey(key);
    code[40] = 0;
    IProductInformation* source = GetProductInformation();
    if (!read || !code[0] || !source)
        return;
    CStringArray texts;
    if (!source->GetProductTexts(CString(code), &texts))
        return;
    // Reads a missing position as empty, so a short array needs no separate check. With 10 texts,
    // position 9 still supplies the first link while position 10 is empty and hides the second.
    auto textAt = [&](int i) { return i < texts.GetSize() ? texts[i] : CString(); };
    if (texts.GetSize() > kProductTexts)
        texts.SetSize(kProductTexts);
    if (!textAt(kSecondLinkText).IsEmpty())
        m_linkSecond.SetLinkTarget(textAt(kSecondLinkText));
    else
        m_linkSecond.ShowWindow(SW_HIDE);
    if (!textAt(kProductVersionText).IsEmpty())
        m_strProductVersion = textAt(kProductVersionText);
    if (!textAt(kFirstLinkText).IsEmpty()) {
        m_linkFirst.SetLinkTarget(textAt(kFirstLinkText));
        // The first link shows its target as its text; the second gets only a target and keeps the
        // text it has.
        m_linkFirst.SetLinkText(textAt(kFirstLinkText));
    } else {
        m_linkFirst.ShowWindow(SW_HIDE);
    }
}

void RunAboutDialog()
{
    CAboutSnapin about(nullptr);
    about.DoModal();
}
