#pragma once
// CAboutSnapin: the about box of the snap-in root: the module's version texts, a text file next to
// the module, and two links whose targets the installed product's information supplies.
#include "console/controls/myhyperlink.h"

#include "platform/mfc/ui/dialog.h"

class CAboutSnapin : public CDialog {
public:
    explicit CAboutSnapin(CWnd* parent = nullptr);

    // The module's "ProductVersion", "FileVersion" and "LegalCopyright", read at start-up.
    static void SetVersionTexts(const CString& productVersion, const CString& fileVersion, const CString& copyright);
    // The text file shown in the box: the module's folder and the file name of the string table.
    static CString TextFilePath();
    // Largest part of the text file that is shown.
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CMyHyperLink m_linkFirst;
    CMyHyperLink m_linkSecond;
    CString m_strFileVersion;
    CString m_strCompany;
    CString m_strCopyright;
    CString m_strProductVersion;
    CString m_strThirdVersion;

private:
    void ReadProductLinks();
};

// Runs the about box modally, without a parent.
void RunAboutDialog();
