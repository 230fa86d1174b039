#pragma once
// CFaxSrvPropCoverPage: the default cover page, the header and footer graphics of cover pages,
// the margins and the font of the cover page's texts.
#include "fax/faxsettingspage.h"
#include "platform/mfc/ui/combobox.h"
#include "store/filerecords.h"

#include <list>

class CFaxSrvPropCoverPage : public CFaxSettingsPage {
public:
    CFaxSrvPropCoverPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static constexpr double MarginMax = 1000.0;
    // A margin as typed: blanks, an optional sign, digits with "." or "," between them; the value
    // from 0 to 1000. False for anything else.
    static bool ParseMargin(const CString& text, double* value);
    // The stored form of a margin: hundredths, truncated.
    static int StoredMargin(double value);

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct Margin {
        int controlId;
        int FaxServerSettingsRecord::*member;
        CString text;
    };
    // A file group: its list, its no-file entry, its category and its buttons.
    struct FileGroup {
        CComboBox* list;
        UINT noFileText;
        const wchar_t* category;
        int upload, open, save, remove;
    };
    // The no-file entry first, then the files (item data: the record); the selection by name.
    void FillFileList(const FileGroup& group, const std::list<FileRecord>& files, bool read, const CString& selected);
    static CString SelectedFile(CComboBox& list);
    static FileRecord* SelectedRecord(CComboBox& list);
    const FileGroup* GroupOfButton(int id) const;
    bool IsGraphic(const FileGroup& group) const { return group.list != &m_coverFiles; }
    CComboBox& OtherGraphics(const FileGroup& group) { return group.list == &m_headerFiles ? m_footerFiles : m_headerFiles; }
    std::list<FileRecord>& FilesOf(const FileGroup& group) { return IsGraphic(group) ? m_graphics : m_covers; }
    void ApplyButtonRule();
    void UploadFile(const FileGroup& group);
    // The chosen path of the saved copy, empty when none was saved.
    CString SaveFileAs(FileRecord& file);
    void ViewFile(FileRecord& file, bool fromCopy);
    void ShowLocalFile(const FileRecord& file, const CString& path);
    void DeleteFile(const FileGroup& group);

    Margin m_margins[4];
    CComboBox m_coverFiles;
    CComboBox m_headerFiles;
    CComboBox m_footerFiles;
    FileGroup m_groups[3];
    std::list<FileRecord> m_covers;
    std::list<FileRecord> m_graphics;
};
