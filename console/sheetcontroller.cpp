#include "console/sheetcontroller.h"

#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "console/componentdata.h"
#include "console/consoleids.h"
#include "console/folder.h"
#include "console/gonewatch.h"
#include "console/msgbox.h"
#include "console/nothingstoredtext.h"
#include "console/snapinrootstate.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mmc/propertychange.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/accessmessagebox.h"
#include "platform/mmc/propertysheetprovider.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

CSheetController::CSheetController(CFolder* node, SheetDef def) : m_node(node), m_def(std::move(def)) {}

CSheetController::~CSheetController()
{
    // Pages the sheet still holds must not call back into a controller that is gone.
    DetachPages();
}

void CSheetController::DetachPages()
{
    for (OpenPage& p : m_pages)
        if (p.page) p.page->m_controller = nullptr;
    m_pages.clear();
}

BOOL CSheetController::CreatePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* out)
{
    if (index < 0) return FALSE;
    if (index == 0) {
        if (IsOpen()) {
            Activate();
            return FALSE;
        }
        // Pages of an earlier sheet that was built but never shown stay with their handles.
        DetachPages();
        m_data.reset();
        m_param = param;
        SheetMessage why;
        const CGoneWatch gone(m_node);
        std::unique_ptr<SheetData> data = m_def.read ? m_def.read(&why) : nullptr;
        if (!data) {
            // No object, no sheet: defaults must never pass for the object's values.
            if (m_node) {
                if (why.textId) m_node->ShowInfo(why.captionId, why.textId, nullptr);
                else if (!why.text.IsEmpty()) m_node->ShowErrorIdText(why.captionId, why.text);
            }
            // A record another console deleted leaves the list it was opened from, once the
            // console is done with the node that asked: the list's read may take that node away.
            if (gone.SawGone()) {
                std::weak_ptr<int> alive = m_alive;
                QTimer::singleShot(0, [this, alive] {
                    if (CFolder* list = alive.expired() ? nullptr : ListOfObject()) list->ReadListAgain();
                });
            }
            return FALSE;
        }
        m_data = std::move(data);
        for (int i = 0; i < static_cast<int>(m_def.pages.size()); ++i) {
            const SheetPageDef& s = m_def.pages[static_cast<std::size_t>(i)];
            if (!s.offered || s.offered(*m_data)) m_pages.push_back({i, nullptr});
        }
        m_param = param;
        m_notifyHandle = notifyHandle;
        m_lastApply = true;
    }
    if (!m_data || index >= static_cast<int>(m_pages.size())) return FALSE;
    OpenPage& slot = m_pages[static_cast<std::size_t>(index)];
    const SheetPageDef& def = m_def.pages[static_cast<std::size_t>(slot.defIndex)];
    CBasePropertyPage* page = def.make ? def.make(*m_data) : nullptr;
    if (!page) return FALSE;
    page->SetupForConsole(param, notifyHandle, &CSheetController::ReleaseHook);
    page->m_controller = this;
    HPROPSHEETPAGE handle = page->CreatePageHandle();
    if (!handle) {
        delete page;
        return FALSE;
    }
    slot.page = page;
    if (index == 0 && m_node) m_node->SetSheetPage(page);
    if (out) *out = handle;
    return TRUE;
}

void CSheetController::SheetShown(CWnd* sheet) const
{
    if (sheet && m_def.titleName) sheet->SetWindowText(CPropertySheetProvider::SheetTitle(m_def.titleName()).GetString());
}

CBasePropertyPage* CSheetController::FirstPage() const
{
    return m_pages.empty() ? nullptr : m_pages.front().page;
}

bool CSheetController::IsOpen() const
{
    CBasePropertyPage* first = FirstPage();
    if (!first || !IsWindow(first->GetSafeHwnd())) return false;
    return first->m_hSheetWnd && IsWindow(first->m_hSheetWnd);
}

void CSheetController::Activate()
{
    // A modal sheet in front of this one stays in front.
    if (CSheetController* modal = OpenModal()) {
        modal->Activate();
        return;
    }
    if (!IsOpen()) return;
    if (CWnd* sheet = CWnd::FromHandle(FirstPage()->m_hSheetWnd)) sheet->SetForegroundWindow();
}

UINT CSheetController::OpenFromLink()
{
    if (!IsOpen()) return FolderFlags::LinkOpenSheet;
    Activate();
    return 0;
}

bool CSheetController::Close()
{
    if (!IsOpen()) return true;
    return CFolder::CloseSheetAndWait(FirstPage()->m_hSheetWnd) != FALSE;
}

CBasePropertyPage* CSheetController::FirstCreatedPage() const
{
    for (const OpenPage& p : m_pages)
        if (p.page && p.page->IsPageCreated()) return p.page;
    return nullptr;
}

bool CSheetController::OnPageApply(CBasePropertyPage* page)
{
    // The sheet applies its created pages in order: the first of them saves for the whole sheet.
    if (page != FirstCreatedPage()) return m_lastApply;
    m_lastApply = Apply();
    return m_lastApply;
}

bool CSheetController::Apply()
{
    if (!m_data) return false;
    std::vector<int> order;
    if (m_def.collectOrder.empty()) {
        for (int i = 0; i < static_cast<int>(m_def.pages.size()); ++i) order.push_back(i);
    } else {
        for (UINT id : m_def.collectOrder)
            for (int i = 0; i < static_cast<int>(m_def.pages.size()); ++i)
                if (m_def.pages[static_cast<std::size_t>(i)].templateId == id) order.push_back(i);
    }
    for (int defIndex : order) {
        const SheetPageDef& def = m_def.pages[static_cast<std::size_t>(defIndex)];
        if (!def.collect) continue;
        for (const OpenPage& p : m_pages) {
            if (p.defIndex != defIndex || !p.page) continue;
            if (!def.collect(*p.page, *m_data)) {
                // The page showed why; the administrator sees it with the input kept.
                if (CPropertySheet* sheet = p.page->GetSheet()) sheet->SetActivePage(p.page);
                return false;
            }
        }
    }
    // What the save shows (its failure, a part that could not be saved) belongs to the sheet.
    const HWND sheet = SheetWindow();
    if (m_node) m_node->SetBoxOwner(sheet);
    const CGoneWatch gone(m_node);
    SheetSaveResult result =
        RunOneWrite(m_def.oneWrite, [this] { return m_def.save ? m_def.save(*m_data) : SheetSaveResult{true, {}, 0, {}}; }, false,
                    m_def.itemName ? m_def.itemName() : CString());
    const bool changedElsewhere = !result.saved && NameChangedField(result.failure);
    if (!result.saved) ShowFailure(m_node, result.failure, sheet);
    if (m_node) m_node->SetBoxOwner(nullptr);
    if (!result.saved) {
        // Refused because a record is gone: a node whose object it was leaves its list now; the
        // list an item was opened from drops it once the sheet, which keeps the input, has closed.
        if (gone.SawGone() && !DropGoneNode())
            WhenClosed([this] {
                if (CFolder* list = ListOfObject()) list->ReadListAgain();
            });
        // Refused because another console changed the object: its list shows the store's values
        // now, a node's own at once, an item's list once its sheet, which holds the item, closed.
        else if (changedElsewhere && m_param == reinterpret_cast<LPARAM>(m_node)) {
            if (CFolder* list = ListOfObject()) list->ReadListAgain();
        } else if (changedElsewhere)
            WhenClosed([this] {
                if (CFolder* list = ListOfObject()) list->ReadListAgain();
            });
        Activate();
        return false;
    }
    for (const OpenPage& p : m_pages)
        if (p.page) p.page->OnSheetSaved();
    m_refresh |= result.refresh;
    // The console delivers the change to the node, which answers what to refresh; a modal sheet
    // of a node's own (no console handle) has nobody to tell.
    if (m_notifyHandle) MMCPropertyChangeNotify(m_notifyHandle, m_param);
    return true;
}

SheetSaveResult CSheetController::WriteOnce(CFolder* node, const std::function<SheetSaveResult()>& write,
                                            const OneWrite& oneWrite, bool framed)
{
    SheetSaveResult result = RunOneWrite(oneWrite, write, framed);
    if (!result.saved) ShowFailure(node, result.failure);
    return result;
}

SheetSaveResult CSheetController::RunOneWrite(const OneWrite& oneWrite, const std::function<SheetSaveResult()>& save, bool framed,
                                              const CString& item)
{
    SheetSaveResult result;
    if (!oneWrite) {
        result = save();
    } else {
        CString error;
        bool ran = false;
        const bool stored = oneWrite([&] {
            ran = true;
            result = save();
            return result.saved;
        }, &error);
        // Every part went through, yet the store kept none of it; or the transaction could not
        // even begin (the store unreachable).
        if (!stored && (result.saved || !ran)) {
            if (!result.failure.captionId) result.failure.captionId = IDS_APP_TITLE;
            // Refused at the commit: the administrator learns that none of it was kept.
            if (result.saved && !framed && !item.IsEmpty())
                result.failure.text.FormatMessage(LoadText(IDS_COMMIT_REFUSED_ITEM).GetString(), item.GetString(), error.GetString());
            else if (result.saved && !framed) result.failure.text.FormatMessage(LoadText(IDS_COMMIT_REFUSED).GetString(), error.GetString());
            else result.failure.text = error;
            result.saved = false;
            result.stored = nullptr;
        }
    }
    if (result.saved && result.stored) result.refresh |= result.stored();
    return result;
}

void CSheetController::ShowFailure(CFolder* node, const SheetMessage& m, HWND owner)
{
    const CString text = NothingSavedOnce(m.text.IsEmpty() && m.textId ? LoadText(m.textId) : m.text);
    if (text.IsEmpty()) return;
    if (node)
        node->ShowErrorIdText(m.captionId, text);
    else
        CMsgBox(owner).ShowErrorIdText(m.captionId, text);
}

HWND CSheetController::SheetWindow() const
{
    if (CSheetController* modal = OpenModal()) return modal->SheetWindow();
    return IsOpen() ? FirstPage()->m_hSheetWnd : nullptr;
}

CSheetController* CSheetController::OpenModal() const
{
    return m_modal && m_modal->IsOpen() ? m_modal : nullptr;
}

bool CSheetController::NameChangedField(SheetMessage& failure) const
{
    // The store's refusal names the field and the item as it stores them.
    static const QRegularExpression refusal(QStringLiteral("The field (\"[^\"]+\"|\\S+) of (.+?) was changed by "));
    QString text = (failure.text.IsEmpty() && failure.textId ? LoadText(failure.textId) : failure.text).q();
    const QRegularExpressionMatch match = refusal.match(text);
    if (!match.hasMatch()) {
        NameChangedRecord(failure, text);
        return false;
    }
    if (!m_def.read) return true;
    const QString storeItem = match.captured(2);
    const qsizetype colon = storeItem.indexOf(QLatin1String(": "));
    const QString area = colon > 0 ? storeItem.left(colon) : storeItem;
    // A record of the object's own that the save writes besides the object (a user's client
    // configuration): named by its words, which name the object; its field as the object's are.
    const auto other = std::ranges::find(m_def.otherRecords, area, &SheetDef::OtherRecord::area);
    // Another record the save writes (a trunk's group): named as that record, never by the sheet's
    // item nor by the label of a field of the sheet's own that bears the same name.
    if (!m_def.ownArea.isEmpty() && area != m_def.ownArea && other == m_def.otherRecords.end()) {
        CString item, label;
        if (colon > 0 && m_def.otherItem && m_def.otherItem(area, storeItem.mid(colon + 2), match.captured(1), &item, &label))
            failure.text = NameRefusal(CString(text), [&label](const QString&) { return label; }, item);
        return true;
    }
    // The item as the list the sheet was opened from names it: taken before the read below, which
    // may renew the node's record with another console's values (its new name).
    const CString itemName = [this, other, &storeItem, colon] {
        const CString item = ItemName();
        if (other == m_def.otherRecords.end()) return item;
        CString named;
        const CString row = other->rowName && m_data && colon > 0 ? other->rowName(*m_data, storeItem.mid(colon + 2)) : CString();
        if (!row.IsEmpty() && other->rowNameId)
            named.FormatMessage(LoadText(other->rowNameId).GetString(), item.GetString(), row.GetString());
        else
            named.FormatMessage(LoadText(other->nameId).GetString(), item.GetString());
        return named;
    }();
    // The object read anew shows which of the fields the administrator changed another changed too.
    SheetMessage why;
    const std::unique_ptr<SheetData> now = m_def.read(&why);
    if (!now) return true;
    // A field the store named by its label already (an item of a record kept in one field).
    if (match.captured(1).startsWith(u'"')) {
        failure.text = NameRefusal(CString(text), {}, itemName);
        return true;
    }
    // Every field of the open pages (and of a modal sheet's, made from the same data) that both
    // this sheet and the store changed since the read; the one whose member bears the store's name
    // is named, else the first. A secret is never read back, so another's change of it shows only
    // in the store's name; so does a field no page sees changed.
    struct Changed {
        CBasePropertyPage* page;
        int controlId;
    };
    std::vector<Changed> changed, byName, unseen;
    const auto collect = [&](const CSheetController& sheet) {
        for (const OpenPage& p : sheet.m_pages) {
            if (!p.page) continue;
            const SheetPageDef& def = sheet.m_def.pages[static_cast<std::size_t>(p.defIndex)];
            const std::unique_ptr<CBasePropertyPage> fresh(def.make ? def.make(*now) : nullptr);
            if (!fresh) continue;
            const std::vector<int> ids = p.page->ControlsChangedMeanwhile(*fresh);
            for (int id : ids) changed.push_back({p.page, id});
            if (const int list = p.page->ControlOfList(match.captured(1))) byName.push_back({p.page, list});
            const CBindingTable* table = p.page->Bindings();
            if (!table) continue;
            for (const CBindingTable::Row& row : table->Rows()) {
                if (!row.controlId || match.captured(1) != QLatin1String(row.member)) continue;
                if (!row.exchange || std::ranges::find(ids, row.controlId) != ids.end())
                    byName.push_back({p.page, row.controlId});
                else
                    unseen.push_back({p.page, row.controlId});
            }
        }
    };
    collect(*this);
    if (const CSheetController* modal = OpenModal()) collect(*modal);
    const Changed* chosen = !byName.empty()    ? &byName.front()
                            : !changed.empty() ? &changed.front()
                            : !unseen.empty()  ? &unseen.front()
                                               : nullptr;
    const CString label = chosen ? CBindingTable::Label(chosen->page, chosen->controlId) : CString();
    failure.text = NameRefusal(CString(text), [&label](const QString&) { return label; }, itemName);
    return true;
}

void CSheetController::NameChangedRecord(SheetMessage& failure, const QString& text) const
{
    // A record (or a row of one) another console changed or removed where no field names what:
    // the sheet's object as its list names it, a record of its own it writes besides by its words.
    static const QRegularExpression refusal(QStringLiteral("The record (.+?) was (?:changed|removed) by "));
    const QRegularExpressionMatch match = refusal.match(text);
    if (!match.hasMatch()) return;
    const QString storeItem = match.captured(1);
    const qsizetype colon = storeItem.indexOf(QLatin1String(": "));
    const QString area = colon > 0 ? storeItem.left(colon) : storeItem;
    const auto other = std::ranges::find(m_def.otherRecords, area, &SheetDef::OtherRecord::area);
    QString item;
    if (other != m_def.otherRecords.end()) {
        CString named;
        named.FormatMessage(LoadText(other->nameId).GetString(), ItemName().GetString());
        item = QStringLiteral("of ") + named.q();
    } else if (m_def.ownArea.isEmpty() || area == m_def.ownArea) {
        item = ItemName().q();
    }
    if (item.isEmpty()) return;
    QString named = text;
    failure.text = CString(named.replace(match.capturedStart(1), match.capturedLength(1), item));
}

CString CSheetController::ItemName() const
{
    return m_def.itemName ? m_def.itemName() : (m_node ? m_node->m_displayName : CString());
}

CString CSheetController::NameRefusal(const CString& text, const std::function<CString(const QString& field)>& label, const CString& item)
{
    return CString(ZConfigStore::CMZSqlMapper::NameRefusal(
        text.q(), [&label](const QString& field) { return label ? label(field).q() : QString(); }, item.q()));
}

CFolder* CSheetController::ListOfObject() const
{
    if (!m_node) return nullptr;
    // A node's own sheet is listed by its parent; an item's sheet by the node.
    return m_param == reinterpret_cast<LPARAM>(m_node) ? m_node->GetParent() : m_node;
}

bool CSheetController::DropGoneNode()
{
    CFolder* list = ListOfObject();
    if (!list || m_param != reinterpret_cast<LPARAM>(m_node) || !m_def.read) return false;
    // The refusal may have been about another record (a member, a number): only the object's
    // own read says the object is gone.
    SheetMessage why;
    const CGoneWatch gone(m_node);
    {
        const CAccessMessageBox::Quiet quiet;
        if (m_def.read(&why) || !gone.SawGone()) return false;
    }
    CFolder* node = m_node;
    SnapinRootState* root = node->GetRoot();
    if (root && root->m_owner && node->m_scopeItem) root->m_owner->DeleteScopeItem(node->m_scopeItem);
    node->m_scopeItem = 0;
    list->RemoveChild(node);
    list->ReadListAgain();
    // The node owns this controller: it goes after the sheet's release has returned.
    WhenClosed([node] {
        QTimer::singleShot(0, [node] { delete CFolder::FindLive(node); });
    });
    return true;
}

UINT CSheetController::TakeRefresh()
{
    const UINT refresh = m_refresh;
    m_refresh = 0;
    return refresh;
}

int CSheetController::PageIndex(UINT templateId) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_def.pages[static_cast<std::size_t>(m_pages[i].defIndex)].templateId == templateId)
            return static_cast<int>(i);
    return -1;
}

CBasePropertyPage* CSheetController::Page(UINT templateId) const
{
    return PageAt(PageIndex(templateId));
}

CBasePropertyPage* CSheetController::PageAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(index)].page
                                                                  : nullptr;
}

bool CSheetController::AnyPageAlive() const
{
    for (const OpenPage& p : m_pages)
        if (p.page) return true;
    return false;
}

void CSheetController::WhenClosed(std::function<void()> update)
{
    if (!update) return;
    if (!IsOpen()) {
        update();
        return;
    }
    m_whenClosed.push_back(std::move(update));
}

void CSheetController::ReleaseHook(CBasePropertyPage* page)
{
    if (page && page->m_controller) page->m_controller->Released(page);
    // Ends a pending CloseSheetAndWait and clears the node's open sheet page.
    FolderPageReleaseHook(page);
}

void CSheetController::Released(CBasePropertyPage* page)
{
    for (OpenPage& p : m_pages)
        if (p.page == page) p.page = nullptr;
    page->m_controller = nullptr;
    // An item's sheet carries the item, not the node, as its parameter: the release hook cannot
    // find the node by it, so the node forgets the page here.
    if (m_node && m_node->GetSheetPage() == page) m_node->SetSheetPage(nullptr);
    if (AnyPageAlive() || m_whenClosed.empty()) return;
    // The sheet is gone: what waited for it runs once the release has returned.
    std::weak_ptr<int> alive = m_alive;
    QTimer::singleShot(0, [this, alive] {
        if (!alive.expired()) RunWhenClosed();
    });
}

void CSheetController::RunWhenClosed()
{
    std::vector<std::function<void()>> updates;
    updates.swap(m_whenClosed);
    for (auto& update : updates) update();
}
