#pragma once
// CSheetController: runs a node's property sheet from its SheetDef. It reads the object when the
// console asks for the first page (a read that fails opens no sheet and says why), creates the
// offered pages and hands out their handles in order, and is the only release hook of the pages:
// the node keeps no page pointers. A second request brings the open sheet forward. Every Apply and
// every OK collects the pages' values and saves once, at once, in one store transaction (the
// definition's oneWrite): a failed save stores nothing, shows the store's text and keeps the sheet
// open with the input (OK does not close it). After a save the console is told,
// and the node's OnPropertyChange answers what TakeRefresh gives. While the sheet is open the node
// must stay: updates that would rebuild it wait for the sheet to close (WhenClosed).
#include "console/sheetdef.h"

#include <functional>
#include <memory>
#include <vector>

class CBasePropertyPage;
class CFolder;
class CWnd;
using HPROPSHEETPAGE_VALUE = void*;

class CSheetController {
public:
    CSheetController(CFolder* node, SheetDef def);
    ~CSheetController();
    CSheetController(const CSheetController&) = delete;
    CSheetController& operator=(const CSheetController&) = delete;

    // The node's CreateScopePage (or CreateResultPage) hands on here: index 0 reads the object,
    // assigns the page indexes and makes the first page; each further index the next offered
    // page. FALSE ends the sheet at that index.
    BOOL CreatePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page);

    // A sheet of this controller is open (its window exists).
    bool IsOpen() const;
    // Brings the open sheet to the front.
    void Activate();
    // A summary's properties link: brings an open sheet to the front and answers 0, else answers
    // FolderFlags::LinkOpenSheet so that the console opens one.
    UINT OpenFromLink();
    // Closes an open sheet (input not applied is dropped) and waits for its pages to go; true
    // when no sheet is open afterwards.
    bool Close();

    // Collects the values of every page in the definition's order and saves them once; false (the
    // failure shown) keeps the sheet open with its input.
    bool Apply();
    // The page base hands the sheet's Apply and OK here; the first page of the sheet saves for all.
    bool OnPageApply(CBasePropertyPage* page);
    // The page base tells of the sheet's window once it is shown: it takes the definition's title.
    void SheetShown(CWnd* sheet) const;
    // What the node refreshes after the saves since the last call; 0 when nothing was saved.
    UINT TakeRefresh();

    // The page index of a template id in the current sheet, -1 when it is not offered.
    int PageIndex(UINT templateId) const;
    // The page of a template id while the sheet holds it, else null.
    CBasePropertyPage* Page(UINT templateId) const;
    // The page at a page index while the sheet holds it, else null.
    CBasePropertyPage* PageAt(int index) const;
    SheetData* Data() const { return m_data.get(); }

    // A modal sheet that a page of this sheet runs over this sheet's data and that saves through
    // this controller; null once it has closed. While it runs, a refused save names its fields as
    // well, and what the save shows belongs to it and leaves it in front.
    void SetModalSheet(CSheetController* modal) { m_modal = modal; }

    // Runs `update` now when no sheet is open, else once the sheet has closed: a node is never
    // rebuilt or removed under its open sheet.
    void WhenClosed(std::function<void()> update);

    // The one write of a wizard or a modal dialog (or of a sheet): runs it inside `oneWrite` (one
    // store transaction) and shows a failure; the result as the write answered it.
    // `framed`: the hook words a refused commit itself (FramedOneWrite), so its text is shown as it is.
    static SheetSaveResult WriteOnce(CFolder* node, const std::function<SheetSaveResult()>& write,
                                     const OneWrite& oneWrite = {}, bool framed = false);

    // A store's refusal "The field F of I was changed by ..." with F named by `label` (the label of
    // the control that shows F, empty to keep F) and I by `item` (empty to keep I); any other text
    // as it is. Pages that write on their own (a Start button) name their refusals with it too.
    static CString NameRefusal(const CString& text, const std::function<CString(const QString& field)>& label, const CString& item);

private:
    // Runs a save inside its transaction; what follows a stored Apply runs once it is committed.
    // A refused commit names what was not saved by `item` ("location Potsdam") where given.
    static SheetSaveResult RunOneWrite(const OneWrite& oneWrite, const std::function<SheetSaveResult()>& save, bool framed = false,
                                       const CString& item = CString());
    struct OpenPage {
        int defIndex = -1;
        CBasePropertyPage* page = nullptr;
    };
    // Shows a failure; a sheet's own failure is owned by its window, which stays in front.
    // Through the node's box; a sheet without a node (a modal sheet of a page) shows it over owner.
    static void ShowFailure(CFolder* node, const SheetMessage& failure, HWND owner = nullptr);
    // A refusal naming a field another console changed names it as the sheet shows it: the
    // label of its control and the object as the console names it. Whether it was such a refusal.
    bool NameChangedField(SheetMessage& failure) const;
    // A refusal naming a record another console changed or removed names it so too.
    void NameChangedRecord(SheetMessage& failure, const QString& text) const;
    // The object as the list the sheet was opened from names it ("location Potsdam").
    CString ItemName() const;
    // The node whose list shows the sheet's object (the node's parent for its own sheet).
    CFolder* ListOfObject() const;
    // After a refusal that said a record is gone: a node's own sheet whose object a read finds
    // gone takes the node out of the tree and its list at once, and the list counts again; the
    // sheet keeps its input and the node goes once the sheet has closed. False when it did not.
    bool DropGoneNode();
    // The open modal sheet over this sheet's data, else null.
    CSheetController* OpenModal() const;
    HWND SheetWindow() const;
    static void ReleaseHook(CBasePropertyPage* page);
    void Released(CBasePropertyPage* page);
    void DetachPages();
    CBasePropertyPage* FirstCreatedPage() const;
    CBasePropertyPage* FirstPage() const;
    bool AnyPageAlive() const;
    void RunWhenClosed();

    CFolder* m_node = nullptr;
    SheetDef m_def;
    std::unique_ptr<SheetData> m_data;
    std::vector<OpenPage> m_pages; // by page index
    LPARAM m_param = 0;
    LONG_PTR m_notifyHandle = 0;
    UINT m_refresh = 0;
    bool m_lastApply = true;
    std::vector<std::function<void()>> m_whenClosed;
    CSheetController* m_modal = nullptr;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
