/*
 * Runs the page for cover page files, header and footer graphics, margins and font. Three file
 * groups share one set of methods: a group names its combo box and buttons, and the item data of
 * an entry points to a record in m_covers or m_graphics. Uploads and deletions reach the store at
 * once, while the selected names, margins and font go into m_values and wait for the sheet to be
 * saved. The lists are filled after the base class has set up the dialog, because the combo boxes
 * are attached in DoDataExchange.
 */
#include "fax/faxsrvpropcoverpage.h"

#include "fax/faxids.h"
#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/filedialog.h"
#include "platform/mfc/ui/localfileviewer.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "store/accessrecordops.h"

#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>
#include <cmath>

namespace {
// The item data of a list's no-file entry.
constexpr DWORD_PTR kNoFile = 0x80808080;
// A double, so that dividing a stored margin keeps its fraction: 254 / 100.0 is 2.54, where whole
// numbers would give 2.
constexpr double kHundredths = 100.0;
} // namespace

// The groups hold the addresses of this page's own combo boxes. Their order counts: OnInitDialog
// fills group 0 as the cover pages, 1 as the header graphics and 2 as the footer graphics.
CFaxSrvPropCoverPage::CFaxSrvPropCoverPage()
    : CFaxSettingsPage(IDD_FAX_COVER),
      m_margins{{IDC_FAX_MARGIN_LEFT, &FaxServerSettingsRecord::CoverMarginLeft, {}},
                {IDC_FAX_MARGIN_TOP, &FaxServerSettingsRecord::CoverMarginTop, {}},
                {IDC_FAX_MARGIN_RIGHT, &FaxServerSettingsRecord::CoverMarginRight, {}},
                {IDC_FAX_MARGIN_BOTTOM, &FaxServerSettingsRecord::CoverMarginBottom, {}}},
      m_groups{{&m_coverFiles, IDS_FAX_NO_COVER_PAGE, L"FaxCoverPages", IDC_FAX_COVER_UPLOAD, IDC_FAX_COVER_OPEN,
                IDC_FAX_COVER_SAVE, IDC_FAX_COVER_DELETE},
               {&m_headerFiles, IDS_FAX_NO_HEADER_GRAPHIC, L"FaxCoverGraphics", IDC_FAX_HEADER_UPLOAD, IDC_FAX_HEADER_VIEW,
                IDC_FAX_HEADER_SAVE, IDC_FAX_HEADER_DELETE},
               {&m_footerFiles, IDS_FAX_NO_FOOTER_GRAPHIC, L"FaxCoverGraphics", IDC_FAX_FOOTER_UPLOAD, IDC_FAX_FOOTER_VIEW,
                IDC_FAX_FOOTER_SAVE, IDC_FAX_FOOTER_DELETE}}
{
    using R = FaxServerSettingsRecord;
    // These members are listed without a control ID. DoDataExchange and PickFont move their values
    // by hand, so a new member needs a line here and its own exchange.
    m_table.Carried(&R::CoverPageFile, "CoverPageFile")
        .Carried(&R::CoverGraphicHeader, "CoverGraphicHeader")
        .Carried(&R::CoverGraphicFooter, "CoverGraphicFooter")
        .Carried(&R::CoverMarginLeft, "CoverMarginLeft")
        .Carried(&R::CoverMarginTop, "CoverMarginTop")
        .Carried(&R::CoverMarginRight, "CoverMarginRight")
        .Carried(&R::CoverMarginBottom, "CoverMarginBottom")
        .Carried(&R::CoverFontFace, "CoverFontFace")
        .Carried(&R::CoverFontSize, "CoverFontSize")
        .Carried(&R::CoverFontWeight, "CoverFontWeight")
        .Carried(&R::CoverFontItalic, "CoverFontItalic")
        .Carried(&R::CoverFontUnderline, "CoverFontUnderline");
    DeclareDialogButtons({IDC_FAX_COVER_FONT});
    for (const FileGroup& g : m_groups)
        DeclareDialogButtons({g.upload, g.open, g.save, g.remove});
}

bool CFaxSrvPropCoverPage::ParseMargin(const CString& text, double* value)
{
    // The two captures are the digits before and after the separator. Either may be empty, so ".5"
    // and "5," both match.
    static const QRegularExpression syntax(QStringLiteral("^[ \\t\\r\\n]*(?:[+-][ \\t\\r\\n]*)?(\\d*)[ \\t\\r\\n]*(?:[.,][ \\t\\r\\n]*)?(\\d*)[ \\t\\r\\n]*$"));
    const QRegularExpressionMatch m = syntax.match(text.q());
    // The pattern also matches a lone sign, a lone separator or an empty text; at least one digit
    // is required here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return false;
    QString plain = text.q();
    // The conversion wants a point and no inner blanks, so "2 , 5" becomes "2.5" first.
    plain.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    plain.replace(u',', u'.');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // The pattern lets a minus sign through, so negative values are refused here. Both 0 and 1000
    // are accepted.
    if (!ok || v < 0.0 || v > MarginMax)
        return false;
    *value = v;
    return true;
}

// Further decimals are cut off: 2.549 is stored as 254 and shows as 2.54 the next time the page is
// loaded.
int CFaxSrvPropCoverPage::StoredMargin(double value)
{
    // Truncated, but a typed 0.29 is 29 hundredths, not 28.999...
    return static_cast<int>(std::floor(value * kHundredths + 1e-7));
}

void CFaxSrvPropCoverPage::OnLoaded()
{
    // A stored 250 becomes "2.50". The text is kept beside the member because DoDataExchange works
    // on the text and converts it only when saving.
    for (Margin& m : m_margins)
        m.text.Format(L"%.2f", (m_values.*m.member) / kHundredths);
}

void CFaxSrvPropCoverPage::FillFileList(const FileGroup& group, const std::list<FileRecord>& files, bool read,
                                        const CString& selected)
{
    CComboBox& list = *group.list;
    list.ResetContent();
    const int none = list.AddString(LoadText(group.noFileText));
    list.SetItemData(none, kNoFile);
    // The no-file entry is the fallback: it stays selected when no name is stored, and also when
    // the list was read but no longer holds the stored name.
    int chosen = none;
    for (const FileRecord& f : files) {
        const int item = list.AddString(f.Name);
        // The pointer leads into m_covers or m_graphics. A std::list does not move its elements
        // when others are added, so it stays valid after a later upload; a vector would break
        // this.
        list.SetItemDataPtr(item, const_cast<FileRecord*>(&f));
        if (f.Name.q().compare(selected.q(), Qt::CaseInsensitive) == 0)
            chosen = item;
    }
    // While the store's files cannot be read, the stored name is kept as it is.
    if (!read && !selected.IsEmpty()) {
        chosen = list.AddString(selected);
        // Zero differs from kNoFile, so SelectedFile still returns the name and saving keeps it.
        // SelectedRecord gives null for the same entry, so the buttons that need a record stay
        // disabled.
        list.SetItemData(chosen, 0);
    }
    list.SetCurSel(chosen);
}

// Empty when nothing or the no-file entry is selected; DoDataExchange stores that as no file.
CString CFaxSrvPropCoverPage::SelectedFile(CComboBox& list)
{
    const int item = list.GetCurSel();
    CString name;
    if (item >= 0 && list.GetItemData(item) != kNoFile)
        list.GetLBText(item, name);
    return name;
}

// Null when there is no record to work on: no selection, the no-file entry, or a stored name kept
// after a failed read. Callers must check for it.
FileRecord* CFaxSrvPropCoverPage::SelectedRecord(CComboBox& list)
{
    const int item = list.GetCurSel();
    if (item < 0 || list.GetItemData(item) == kNoFile)
        return nullptr;
    return static_cast<FileRecord*>(list.GetItemDataPtr(item));
}

const CFaxSrvPropCoverPage::FileGroup* CFaxSrvPropCoverPage::GroupOfButton(int id) const
{
    for (const FileGroup& g : m_groups)
        if (id == g.upload || id == g.open || id == g.save || id == g.remove)
            return &g;
    return nullptr;
}

// Has to run after every change of a selection or of an entry's record, since the buttons follow
// the record behind the selected entry.
void CFaxSrvPropCoverPage::ApplyButtonRule()
{
    for (const FileGroup& g : m_groups) {
        const bool file = SelectedRecord(*g.list) != nullptr;
        Enable(g.upload, true);
        Enable(g.remove, file);
        // Looking at a file and copying it need no right to change anything.
        for (int id : {g.open, g.save})
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(file ? TRUE : FALSE);
    }
}

void CFaxSrvPropCoverPage::UploadFile(const FileGroup& group)
{
    // Stops here when a margin on the page is refused, before a file is chosen.
    if (!UpdateData(TRUE))
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST,
                       LoadText(IsGraphic(group) ? IDS_FAX_GRAPHIC_FILTER : IDS_FAX_COVER_FILTER), this);
    if (dialog.DoModal() != IDOK)
        return;
    FileRecord record;
    InitFileRecord(&record);
    record.Category = group.category;
    // The name without its folder is what the lists show; the full path says where the file lies
    // on this computer.
    record.Name = dialog.GetFileName();
    record.LocalPath = dialog.GetPathName();
    bool uploaded = false;
    if (m_access) {
        CWaitCursor wait;
        // The file and the fax server's request to read it are one write: neither stays without the other.
        uploaded = m_access->RunAsOneWrite(
            [&] { return m_access->UploadFile(&record, TRUE) && m_access->NotifyFaxServerSettings(0); }, nullptr);
    }
    // Without a connection this branch runs too, and the message then carries no store text.
    if (!uploaded) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_UPLOAD_FAILED).GetString(), record.Name.GetString(),
                           m_access ? m_access->GetLastErrorText().GetString() : L"");
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
        return;
    }
    std::list<FileRecord>& files = FilesOf(group);
    files.push_back(record);
    // The entries must point to the element in the list: the local record is gone when this method
    // returns.
    FileRecord* added = &files.back();
    CComboBox& list = *group.list;
    const int existing = list.FindStringExact(-1, record.Name);
    if (existing >= 0) {
        // The entry now leads to the new record. The earlier one stays in the list unused, so a
        // pointer to it elsewhere does not dangle.
        list.SetItemDataPtr(existing, added);
        list.SetCurSel(existing);
        // The other graphics list holds the name already too; it now stands for the new file.
        if (IsGraphic(group)) {
            CComboBox& other = OtherGraphics(group);
            const int there = other.FindStringExact(-1, record.Name);
            if (there >= 0)
                other.SetItemDataPtr(there, added);
        }
    } else {
        const int item = list.AddString(record.Name);
        list.SetItemDataPtr(item, added);
        list.SetCurSel(item);
        if (IsGraphic(group)) {
            CComboBox& other = OtherGraphics(group);
            // Header and footer offer the same graphics, so the new file appears in both lists.
            // The other list's selection is left alone.
            other.SetItemDataPtr(other.AddString(record.Name), added);
        }
    }
    // The file is already stored; what still waits for Apply is the new selection.
    SetModified(TRUE);
    ApplyButtonRule();
}

// Uses m_access without a check, so callers must have a connection. OnCommand looks up a record
// only when there is one.
CString CFaxSrvPropCoverPage::SaveFileAs(FileRecord& file)
{
    CFileDialog dialog(FALSE, nullptr, file.Name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, LoadText(IDS_FAX_ALL_FILES_FILTER), this);
    if (dialog.DoModal() != IDOK)
        return CString();
    CWaitCursor wait;
    std::vector<BYTE> bytes;
    if (!m_access->GetFileBuffer(&file, &bytes)) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_FILE_FAILED).GetString(), file.Name.GetString(), m_access->GetLastErrorText().GetString());
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
        return CString();
    }
    QFile out(dialog.GetPathName().q());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return CString();
    return dialog.GetPathName();
}

void CFaxSrvPropCoverPage::ShowLocalFile(const FileRecord& file, const CString& path)
{
    // A file from the server is shown here, never handed to a program chosen by its extension.
    CString why;
    if (CLocalFileViewer::Show(this, path, file.Name, &why))
        return;
    CString text;
    // Showing fails for two reasons, each with its own message: the kind of file cannot be shown,
    // or this file could not be opened, for which the viewer gives the reason.
    if (!CLocalFileViewer::CanShow(file.Name))
        text.FormatMessage(LoadText(IDS_FAX_FILE_NOT_SHOWN).GetString(), file.Name.GetString());
    else
        text.FormatMessage(LoadText(IDS_FAX_FILE_FAILED).GetString(), file.Name.GetString(), why.GetString());
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
}

void CFaxSrvPropCoverPage::ViewFile(FileRecord& file, bool fromCopy)
{
    // Cover pages take this way: the user first chooses where the copy goes, and cancelling that
    // dialog ends the viewing too. Graphics are downloaded below without a question.
    if (fromCopy) {
        const CString copy = SaveFileAs(file);
        if (!copy.IsEmpty())
            ShowLocalFile(file, copy);
        return;
    }
    // The kind is checked before the download, so that nothing is fetched in vain. ShowLocalFile
    // is called for its message.
    if (!CLocalFileViewer::CanShow(file.Name)) {
        ShowLocalFile(file, file.Name);
        return;
    }
    bool fetched = false;
    {
        CWaitCursor wait;
        fetched = m_access->DownloadFile(&file);
    }
    if (!fetched) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_FILE_FAILED).GetString(), file.Name.GetString(), m_access->GetLastErrorText().GetString());
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
        return;
    }
    // The local copy is named by the file's ID: its kind is the stored name's.
    ShowLocalFile(file, file.LocalPath);
}

void CFaxSrvPropCoverPage::DeleteFile(const FileGroup& group)
{
    FileRecord* file = SelectedRecord(*group.list);
    if (!file || !CMsgBox(GetSafeHwnd()).AskYesNoFormat(IDS_FAX_DELETE_FILE_CAPTION, IDS_FAX_DELETE_FILE, file->Name.GetString()))
        return;
    bool deleted = false;
    {
        CWaitCursor wait;
        // The file is deleted at once, so cancelling the sheet afterwards does not bring it back.
        deleted = m_access->DeleteFile(file);
    }
    if (!deleted) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_FILE_FAILED).GetString(), file->Name.GetString(), m_access->GetLastErrorText().GetString());
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
        return;
    }
    // Removes the entry by its record, not by its name. The marker is tested first because kNoFile
    // is no pointer. The loop ends with the first hit, as deleting shifts the later entries.
    const auto dropItem = [&](CComboBox& list) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItemData(i) != kNoFile && list.GetItemDataPtr(i) == file) {
                // Moves the selection to the no-file entry first; deleting the selected entry
                // would leave the combo box with no selection.
                if (list.GetCurSel() == i)
                    list.SetCurSel(0);
                list.DeleteString(static_cast<UINT>(i));
                return;
            }
    };
    // Only entries are removed. The record stays in its std::list, so the pointer is still good
    // for the second list of graphics.
    dropItem(*group.list);
    group.list->SetCurSel(0);
    if (IsGraphic(group))
        dropItem(OtherGraphics(group));
    SetModified(TRUE);
    ApplyButtonRule();
}

BOOL CFaxSrvPropCoverPage::OnInitDialog()
{
    // The base class comes first: its exchange attaches the three combo boxes that are filled
    // below.
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    bool coversRead = false, graphicsRead = false;
    if (m_access) {
        CWaitCursor wait;
        FileListFilter filter;
        filter.Category = L"FaxCoverPages";
        // Each list is read on its own, so a failure with the cover pages leaves the graphics
        // usable, and the other way round.
        coversRead = m_access->GetFileList(&m_covers, &filter) != FALSE;
        filter.Category = L"FaxCoverGraphics";
        graphicsRead = m_access->GetFileList(&m_graphics, &filter) != FALSE;
    }
    FillFileList(m_groups[0], m_covers, coversRead, m_values.CoverPageFile);
    FillFileList(m_groups[1], m_graphics, graphicsRead, m_values.CoverGraphicHeader);
    FillFileList(m_groups[2], m_graphics, graphicsRead, m_values.CoverGraphicFooter);
    ApplyButtonRule();
    // These controls are not bound in m_table, so the base class does not disable them; Enable
    // applies the right to write to each.
    for (int id : {IDC_FAX_COVER_FILE, IDC_FAX_HEADER_GRAPHIC, IDC_FAX_FOOTER_GRAPHIC, IDC_FAX_COVER_FONT, IDC_FAX_MARGIN_LEFT,
                   IDC_FAX_MARGIN_TOP, IDC_FAX_MARGIN_RIGHT, IDC_FAX_MARGIN_BOTTOM})
        Enable(id, true);
    return result;
}

BOOL CFaxSrvPropCoverPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == CBN_SELCHANGE && (id == IDC_FAX_COVER_FILE || id == IDC_FAX_HEADER_GRAPHIC || id == IDC_FAX_FOOTER_GRAPHIC))
        ApplyButtonRule();
    if (HIWORD(wParam) != BN_CLICKED)
        return result;
    // The right is checked again here and for adding and deleting below, so a click does not
    // depend on the button's state alone.
    if (id == IDC_FAX_COVER_FONT && CanWrite())
        PickFont(m_values.CoverFontFace, m_values.CoverFontSize, m_values.CoverFontWeight, m_values.CoverFontItalic,
                 m_values.CoverFontUnderline);
    const FileGroup* group = GroupOfButton(id);
    if (!group)
        return result;
    // Viewing and copying read; adding and deleting need the right to change the fax server.
    if (id == group->upload && CanWrite())
        UploadFile(*group);
    else if (id == group->remove && CanWrite() && m_access)
        DeleteFile(*group);
    else if (FileRecord* file = m_access ? SelectedRecord(*group->list) : nullptr) {
        // Saving and opening need a record, so they do nothing for the no-file entry. Cover pages
        // are opened from a saved copy, graphics from a download.
        if (id == group->save)
            SaveFileAs(*file);
        else if (id == group->open)
            ViewFile(*file, !IsGraphic(*group));
    }
    return result;
}

void CFaxSrvPropCoverPage::DoDataExchange(CDataExchange* pDX)
{
    // Set in both directions of the exchange, so the UpdateData(FALSE) in PickFont is enough to
    // show a newly chosen font.
    SetDlgItemText(IDC_FAX_COVER_FONT_TEXT, FontText(m_values.CoverFontFace, m_values.CoverFontSize));
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_COVER_FILE, m_coverFiles);
    DDX_Control(pDX, IDC_FAX_HEADER_GRAPHIC, m_headerFiles);
    DDX_Control(pDX, IDC_FAX_FOOTER_GRAPHIC, m_footerFiles);
    for (Margin& m : m_margins) {
        DDX_Text(pDX, m.controlId, m.text);
        if (!pDX->m_bSaveAndValidate)
            continue;
        double value = 0;
        // Refuse does not return, so StoredMargin sees accepted values only. Margins earlier in
        // the array are already in m_values by then.
        if (!ParseMargin(m.text, &value))
            Refuse(pDX, m.controlId, IDS_FAX_CAPTION, IDS_FAX_MARGIN_INVALID, true);
        m_values.*m.member = StoredMargin(value);
    }
    if (!pDX->m_bSaveAndValidate)
        return;
    // Reached only when every margin was accepted. There is no counterpart for showing, because
    // OnInitDialog selects the stored names.
    m_values.CoverPageFile = SelectedFile(m_coverFiles);
    m_values.CoverGraphicHeader = SelectedFile(m_headerFiles);
    m_values.CoverGraphicFooter = SelectedFile(m_footerFiles);
}
