// CConsoleHost, scope tree: the snap-in's namespace and showing a node in the result pane.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/resultmodel.h"
#include "platform/mmc/scopetreemodel.h"
#include "platform/mmc/summaryview.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

using qmmc::host::TakeCoText;

// ---------------------------------------------------------------------------------------------
// Scope pane

QStandardItem* CConsoleHost::ScopeItem(HSCOPEITEM id) const { return m_scopeModel->ItemOf(id); }

// The pointer is the only sign of the outcome: it is null when m_data is unset or the id is not in
// the tree, and the query's HRESULT is not passed on.
CComPtr<IDataObject> CConsoleHost::ScopeDataObject(HSCOPEITEM item)
{
    CComPtr<IDataObject> object;
    if (m_data && ScopeItem(item)) m_data->QueryDataObject(ScopeCookie(item), CCT_SCOPE, &object);
    return object;
}

// A snap-in normally answers MMCN_EXPAND by calling InsertItem with this id as relativeID, so the
// tree can change before Notify returns.
void CConsoleHost::OnExpandRequest(HSCOPEITEM item)
{
    if (!m_data) return;
    CComPtr<IDataObject> object = ScopeDataObject(item);
    m_data->Notify(object, MMCN_EXPAND, TRUE, item);
}

QList<HSCOPEITEM> CConsoleHost::ChildItems(HSCOPEITEM item) const
{
    QList<HSCOPEITEM> out;
    if (QStandardItem* it = ScopeItem(item))
        for (int r = 0; r < it->rowCount(); ++r) out.push_back(m_scopeModel->IdOf(it->child(r)));
    return out;
}

// Reads through the model's data() and not the item's own text, so callers get what the model
// gives for display.
QString CConsoleHost::ScopeText(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it ? m_scopeModel->data(it->index(), Qt::DisplayRole).toString() : QString();
}

// An unknown id gives 0, which a real item may also carry as its cookie; check ScopeItem to tell
// the two apart.
MMC_COOKIE CConsoleHost::ScopeCookie(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it ? static_cast<MMC_COOKIE>(it->data(CScopeTreeModel::CookieRole).toLongLong()) : 0;
}

bool CConsoleHost::ExpandScope(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return false;
    m_scopeModel->EnsureExpanded(it);
    m_tree->expand(it->index());
    return true;
}

// This is the tree view's state only. Whether the node was ever expanded is a separate flag,
// ExpandedOnceRole, which GetItem reports as SDI_STATE.
bool CConsoleHost::IsExpanded(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it && m_tree->isExpanded(it->index());
}

// relativeID names the parent, and the new item becomes its last child, unless the mask says
// otherwise: SDI_FIRST makes it the first child, while SDI_NEXT and SDI_PREVIOUS make relativeID a
// sibling.
HRESULT CConsoleHost::InsertItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* relative = ScopeItem(item->relativeID);
    if (!relative) return E_INVALIDARG;
    QStandardItem* parent = relative;
    int row = relative->rowCount();
    if (item->mask & (SDI_NEXT | SDI_PREVIOUS)) {
        parent = relative->parent();
        // parent() is null for a top-level item, so nothing can be inserted beside one.
        if (!parent) return E_INVALIDARG;
        // SDI_PREVIOUS means the relative comes before the new item. With the relative at row 2,
        // SDI_PREVIOUS inserts at row 3, and SDI_NEXT inserts at row 2 and pushes the relative to
        // row 3.
        row = relative->row() + ((item->mask & SDI_PREVIOUS) ? 1 : 0);
    } else if (item->mask & SDI_FIRST) {
        row = 0;
    }
    SCOPEDATAITEM copy = *item;
    // The cookie is passed on even if the caller left SDI_PARAM out; the flag is set on a copy so
    // that the caller's mask stays as it was.
    copy.mask |= SDI_PARAM;
    QStandardItem* created = m_scopeModel->NewItem(copy);
    parent->insertRow(row, created);
    // The id goes back through the caller's structure; it is the handle for all later calls about
    // this item.
    item->ID = m_scopeModel->IdOf(created);
    // The new item may sit between existing children, so the leading rows are rebuilt in tree
    // order rather than one row added.
    if (m_scopeModel->IdOf(parent) == m_shown) {
        RemoveScopeRows();
        AddScopeRows(m_shown);
    }
    return S_OK;
}

// With deleteThis the item goes with its whole subtree, without it only its children go.
HRESULT CConsoleHost::DeleteItem(HSCOPEITEM item, long deleteThis)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    // When the item shown in the result pane goes, its parent (or the item) is shown instead.
    bool shownGoes = false;
    // Walks from the shown node up to the root. If the item is met on the way, the shown node goes
    // too, except when it is the item itself and only its children are deleted.
    for (QStandardItem* p = ScopeItem(m_shown); p; p = p->parent())
        if (p == it) shownGoes = deleteThis || m_shown != item;
    if (shownGoes) {
        // Hiding comes before the removal, because it still needs the node's tree item for the
        // cookie and data object sent with MMCN_SHOW.
        HideShownItem();
        m_shown = 0;
    }
    QStandardItem* parent = it->parent() ? it->parent() : m_scopeModel->invisibleRootItem();
    if (deleteThis) {
        // Removing the row destroys the item, so the model has to forget its id while the pointer
        // is still valid.
        m_scopeModel->Forget(it);
        parent->removeRow(it->row());
    } else {
        for (int r = it->rowCount() - 1; r >= 0; --r) m_scopeModel->Forget(it->child(r));
        it->removeRows(0, it->rowCount());
    }
    if (shownGoes) {
        // After a top-level item is deleted there is no parent to show, so the result pane stays
        // empty and m_shown stays 0.
        QStandardItem* next = deleteThis ? (parent == m_scopeModel->invisibleRootItem() ? nullptr : parent) : it;
        if (next) {
            // With the signals blocked, the change of current item cannot show the node through a
            // slot; the direct call below does it once.
            const QSignalBlocker block(m_tree->selectionModel());
            m_tree->setCurrentIndex(next->index());
        }
        if (next) ShowScopeItem(m_scopeModel->IdOf(next));
    } else if (m_shown && m_scopeModel->IdOf(deleteThis ? parent : it) == m_shown) {
        // The shown node survived but lost children, so its leading rows are rebuilt.
        RemoveScopeRows();
        AddScopeRows(m_shown);
    }
    return S_OK;
}

HRESULT CConsoleHost::SetItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* it = ScopeItem(item->ID);
    if (!it) return E_INVALIDARG;
    m_scopeModel->Apply(it, *item);
    emit m_scopeModel->dataChanged(it->index(), it->index());
    // The shown node lists its children as its leading rows: theirs are drawn again, whichever is this one.
    if (it->parent() && m_scopeModel->IdOf(it->parent()) == m_shown) m_resultModel->UpdateRows(0, it->parent()->rowCount() - 1);
    return S_OK;
}

// Only the fields named in the mask are written.
HRESULT CConsoleHost::GetItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* it = ScopeItem(item->ID);
    if (!it) return E_INVALIDARG;
    if (item->mask & SDI_PARAM) item->lParam = ScopeCookie(item->ID);
    if (item->mask & SDI_IMAGE) item->nImage = it->data(CScopeTreeModel::ImageRole).toInt();
    if (item->mask & SDI_OPENIMAGE) item->nOpenImage = it->data(CScopeTreeModel::OpenImageRole).toInt();
    // Children present in the tree are counted; with none, the stored mark answers, so a node not
    // yet expanded can still claim to have some.
    if (item->mask & SDI_CHILDREN) item->cChildren = it->rowCount() ? it->rowCount() : it->data(CScopeTreeModel::ChildrenMarkRole).toInt();
    if (item->mask & SDI_STATE)
        item->nState = it->data(CScopeTreeModel::ExpandedOnceRole).toBool() ? MMC_SCOPE_ITEM_STATE_EXPANDEDONCE : MMC_SCOPE_ITEM_STATE_NORMAL;
    // No text is handed out: the result is MMC_CALLBACK or null, so the caller has nothing to
    // free.
    if (item->mask & SDI_STR) item->displayname = it->data(CScopeTreeModel::CallbackNameRole).toBool() ? MMC_CALLBACK : nullptr;
    return S_OK;
}

// Starts a walk that GetNextItem continues. Running out of items is S_OK with an id of 0, so a
// loop must test the id and not the HRESULT.
HRESULT CConsoleHost::GetChildItem(HSCOPEITEM item, HSCOPEITEM* child, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !child) return E_INVALIDARG;
    *child = it->rowCount() ? m_scopeModel->IdOf(it->child(0)) : 0;
    if (cookie) *cookie = *child ? ScopeCookie(*child) : 0;
    return S_OK;
}

HRESULT CConsoleHost::GetNextItem(HSCOPEITEM item, HSCOPEITEM* next, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !next) return E_INVALIDARG;
    // Top-level items have a null parent(); the invisible root stands in so that they have
    // siblings too.
    QStandardItem* parent = it->parent() ? it->parent() : m_scopeModel->invisibleRootItem();
    const int row = it->row() + 1;
    *next = row < parent->rowCount() ? m_scopeModel->IdOf(parent->child(row)) : 0;
    if (cookie) *cookie = *next ? ScopeCookie(*next) : 0;
    return S_OK;
}

// Unlike the child and next walks, an id of 0 is reported here as E_FAIL.
HRESULT CConsoleHost::GetParentItem(HSCOPEITEM item, HSCOPEITEM* parent, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !parent) return E_INVALIDARG;
    *parent = m_scopeModel->IdOf(it->parent());
    if (cookie) *cookie = *parent ? ScopeCookie(*parent) : 0;
    return *parent ? S_OK : E_FAIL;
}

// Works on the model alone: the branch is filled but not opened in the tree view. The overload
// with a BOOL opens or closes it there, and closing keeps the children.
HRESULT CConsoleHost::Expand(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    m_scopeModel->EnsureExpanded(it);
    return S_OK;
}

HRESULT CConsoleHost::Expand(HSCOPEITEM item, BOOL expand)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    if (expand)
        ExpandScope(item);
    else
        m_tree->collapse(it->index());
    return S_OK;
}

HRESULT CConsoleHost::SelectScopeItem(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    for (QStandardItem* p = it->parent(); p; p = p->parent()) m_tree->expand(p->index());
    if (item == m_shown) {
        // Selecting the shown item again shows it anew.
        HideShownItem();
        // ShowScopeItem returns at once for the node in m_shown, so it must be 0 here.
        // HideShownItem leaves it set when there is no component.
        m_shown = 0;
        ShowScopeItem(item);
    } else {
        m_tree->setCurrentIndex(it->index());
        // Changing the current item may already have shown the node through the selection's
        // signals; if it was current before, no signal comes and this call does it.
        if (m_shown != item) ShowScopeItem(item);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Showing a node in the result pane

void CConsoleHost::RemoveScopeRows()
{
    // Runs from the last row so that a removal shifts only rows already visited.
    for (int row = m_resultModel->Count() - 1; row >= 0; --row) {
        const CResultModel::Item* it = m_resultModel->ItemAt(row);
        if (it->scopeItem) m_resultModel->Remove(it->id);
    }
}

// The list must hold no scope rows on entry: they would be copied along with the results and come
// back as duplicates. Callers therefore use RemoveScopeRows or Clear first.
void CConsoleHost::AddScopeRows(HSCOPEITEM parent)
{
    // Child scope items lead the list, in tree order.
    QStandardItem* it = ScopeItem(parent);
    if (!it) return;
    QList<CResultModel::Item> results;
    for (int row = 0; row < m_resultModel->Count(); ++row) results.push_back(*m_resultModel->ItemAt(row));
    if (it->rowCount() == 0) return;
    m_resultModel->Clear();
    // Row r stands for child r, which SetItem relies on when it redraws. Three children take rows
    // 0 to 2, and the results follow from row 3.
    for (int r = 0; r < it->rowCount(); ++r) {
        CResultModel::Item item;
        item.scopeItem = true;
        item.lParam = static_cast<LPARAM>(it->child(r)->data(CScopeTreeModel::CookieRole).toLongLong());
        item.image = MMC_IMAGECALLBACK;
        m_resultModel->Insert(item);
    }
    // Result items keep their ids so that the snap-in's handles stay valid.
    for (const CResultModel::Item& r : results) m_resultModel->Insert(r);
}

// Hides the old node, expands the new one, picks the view the snap-in asks for, then sends
// MMCN_SHOW and MMCN_SELECT. The snap-in can call back into the host during each notification.
void CConsoleHost::ShowScopeItem(HSCOPEITEM item)
{
    if (!m_component || item == m_shown || !ScopeItem(item)) return;
    HideShownItem();
    // Set before the expansion, so that calls the snap-in makes from there on find this node as
    // the shown one.
    m_shown = item;
    m_scopeModel->EnsureExpanded(ScopeItem(item));
    if (!ScopeItem(item)) return; // the expansion removed it
    // Drops the rows InsertItem may have added during the expansion; AddScopeRows builds them
    // again once the view type is known.
    m_resultModel->Clear();
    m_resultModel->SetColumns({});
    m_sortColumn = -1;
    m_sortOptions = 0;
    m_description->hide();
    ResetVerbs();

    LPOLESTR viewType = nullptr;
    long options = 0;
    const HRESULT viewHr = m_component->GetResultViewType(ScopeCookie(item), &viewType, &options);
    // Only S_OK carries a view type; any other result means the standard list.
    const QString custom = viewHr == S_OK ? TakeCoText(viewType) : QString();
    m_report->setSelectionMode((options & MMC_VIEW_OPTIONS_MULTISELECT) ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
    m_list->setSelectionMode(m_report->selectionMode());
    CLSID customClass{};
    const bool summary = !custom.isEmpty() && GuidFromString(custom.toStdWString().c_str(), &customClass) && customClass == CLSID_SummaryControl;
    if (summary) {
        if (!m_summary) {
            m_summary = new CSummaryView(m_resultStack);
            m_resultStack->addWidget(m_summary);
        }
        m_resultStack->setCurrentWidget(m_summary);
        if (!m_summaryInitialised) {
            // Set before the call, so a nested show cannot send MMCN_INITOCX twice for the one
            // summary view, which is kept and reused between nodes.
            m_summaryInitialised = true;
            CComPtr<IDataObject> object = ScopeDataObject(item);
            m_component->Notify(object, MMCN_INITOCX, 0, reinterpret_cast<LPARAM>(static_cast<IUnknown*>(static_cast<IDispatch*>(m_summary))));
        }
    } else if (!custom.isEmpty()) {
        m_customView->setText(tr("This view is not available."));
        m_resultStack->setCurrentWidget(m_customView);
    } else {
        SetViewModeWidget(m_viewMode);
        // With this bit set in the options, child scope items are left out of the list.
        if (!(options & 0x40)) AddScopeRows(item);
    }
    m_columnSetShown = ColumnSetOf(item);

    CComPtr<IDataObject> object = ScopeDataObject(item);
    // This is where a snap-in normally inserts its columns and result items, so the column state
    // can only be applied afterwards.
    m_component->Notify(object, MMCN_SHOW, TRUE, item);
    // The snap-in may have selected or deleted a node while handling MMCN_SHOW; the rest would
    // then be applied to the wrong one.
    if (m_shown != item) return;
    // Saved widths win; columns are fitted to their contents only when the file has no set for
    // this node.
    const bool widthsKept = m_file.columnSets.contains(m_columnSetShown);
    ApplyColumnState();
    if (!widthsKept) FitColumnsToContents();
    // The low word says that a scope item is meant, the high word that it is now selected.
    m_component->Notify(object, MMCN_SELECT, MAKELONG(TRUE, TRUE), 0);
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar)
        bar->ControlbarNotify(MMCN_SELECT, MAKELONG(TRUE, TRUE), reinterpret_cast<LPARAM>(object.p));
    UpdateVerbActions();
}

void CConsoleHost::HideShownItem()
{
    if (!m_shown || !m_component) return;
    const HSCOPEITEM item = m_shown;
    // The columns must still be in place here; they are emptied further down.
    SaveColumnState();
    CComPtr<IDataObject> object = ScopeDataObject(item);
    m_component->Notify(object, MMCN_SHOW, FALSE, item);
    m_shown = 0;
    {
        // Clearing the rows must not run selection handlers, since no node is shown at this point.
        const QSignalBlocker block(m_report->selectionModel());
        m_resultModel->Clear();
    }
    m_resultModel->SetColumns({});
    m_columnSetShown.clear();
}
