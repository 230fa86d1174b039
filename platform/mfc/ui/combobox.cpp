/*
 * Gives a QComboBox the index-based interface of a Windows combo box. Each operation fetches the
 * widget anew through Combo() and reports CB_ERR or FALSE, or does nothing, when there is none.
 * Methods that alter the entries or the selection block the box's signals while they do so, so
 * changes made by code are not announced like the user's. The searches share Find, and
 * SelectString joins a search to SetCurSel.
 */
#include "platform/mfc/ui/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {
// One above Qt::UserRole, the role QComboBox uses for item data by default, so the two do not
// collide.
constexpr int kDataRole = Qt::UserRole + 1;

bool sortedCombo(const QComboBox* c)
{
    return c->property("sort").toBool();
}
} // namespace

QComboBox* CComboBox::Combo() const
{
    return qobject_cast<QComboBox*>(GetWidget());
}

int CComboBox::AddString(LPCWSTR text)
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    const QString t = text ? QString::fromWCharArray(text) : QString();
    int at = c->count();
    if (sortedCombo(c)) {
        // The scan relies on the entries already being in order and passes equal ones, so a
        // duplicate goes behind its twin: adding "pear" to "Apple", "Pear" returns 2.
        at = 0;
        while (at < c->count() && c->itemText(at).compare(t, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    QSignalBlocker quiet(c);
    // QComboBox selects the first entry put into an empty box by itself; restoring -1 keeps the
    // box without a selection. An existing selection stays with its entry when the insertion
    // shifts it.
    const int before = c->currentIndex();
    c->insertItem(at, t);
    if (before < 0)
        c->setCurrentIndex(-1);
    return at;
}

// Ignores the sort property and places the entry just where asked; a negative index appends, and
// an index equal to the count is accepted.
int CComboBox::InsertString(int index, LPCWSTR text)
{
    QComboBox* c = Combo();
    if (!c || index > c->count())
        return CB_ERR;
    if (index < 0)
        index = c->count();
    QSignalBlocker quiet(c);
    const int before = c->currentIndex();
    c->insertItem(index, text ? QString::fromWCharArray(text) : QString());
    if (before < 0)
        c->setCurrentIndex(-1);
    return index;
}

int CComboBox::DeleteString(UINT index)
{
    QComboBox* c = Combo();
    if (!c || static_cast<int>(index) >= c->count())
        return CB_ERR;
    QSignalBlocker quiet(c);
    c->removeItem(static_cast<int>(index));
    // The result is the number of entries left, not the index removed.
    return c->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* c = Combo()) {
        QSignalBlocker quiet(c);
        c->clear();
        if (c->isEditable())
            c->setEditText(QString());
    }
}

int CComboBox::GetCount() const
{
    QComboBox* c = Combo();
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    QComboBox* c = Combo();
    // Without a selection Qt returns -1, the same value as CB_ERR.
    return c ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    QSignalBlocker quiet(c);
    // An index of -1 is the way to clear the selection, so CB_ERR comes back even when that
    // succeeds.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    // An edit field shows a chosen entry from its start, as a long entry is read.
    if (QLineEdit* edit = c->lineEdit())
        edit->setCursorPosition(0);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count()) {
        text.Empty();
        return CB_ERR;
    }
    // The result is the length of the text; on failure the caller's string is emptied rather than
    // left with old content.
    text = c->itemText(index);
    return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const
{
    QComboBox* c = Combo();
    return c && index >= 0 && index < c->count() ? static_cast<int>(c->itemText(index).size()) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    c->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* c = Combo();
    // The error value has all bits set once cast to the unsigned type. An entry that never had
    // data gives 0.
    if (!c || index < 0 || index >= c->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(index, kDataRole).toULongLong());
}

int CComboBox::Find(int startAfter, LPCWSTR text, bool exact) const
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    const QString t = text ? QString::fromWCharArray(text) : QString();
    const int n = c->count();
    // The search starts behind startAfter and wraps, testing that entry last: with 5 entries and
    // startAfter 3 the order is 4, 0, 1, 2, 3. An empty box skips the loop, so the remainder is
    // never taken by zero.
    const int first = startAfter < 0 || startAfter >= n ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const QString item = c->itemText(i);
        // Both comparisons ignore case. A null or empty text is a prefix of everything, so the
        // inexact search then returns the first entry tried.
        if (exact ? item.compare(t, Qt::CaseInsensitive) == 0 : item.startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

int CComboBox::FindString(int startAfter, LPCWSTR text) const
{
    return Find(startAfter, text, false);
}

int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const
{
    return Find(startAfter, text, true);
}

int CComboBox::SelectString(int startAfter, LPCWSTR text)
{
    // Matches by prefix; when nothing is found the current selection stays.
    const int i = FindString(startAfter, text);
    if (i == CB_ERR)
        return CB_ERR;
    return SetCurSel(i);
}

BOOL CComboBox::LimitText(int maxChars)
{
    QComboBox* c = Combo();
    if (!c || !c->lineEdit())
        return FALSE;
    qmfc::LimitText(c->lineEdit(), maxChars);
    return TRUE;
}

BOOL CComboBox::SetEditSel(int start, int end)
{
    QComboBox* c = Combo();
    if (!c || !c->lineEdit())
        return FALSE;
    // A negative start removes the selection, and a negative end means the end of the text. Qt
    // wants a length, so start 2 and end -1 in a text of 5 characters select 3.
    if (start < 0)
        c->lineEdit()->deselect();
    else
        c->lineEdit()->setSelection(start, (end < 0 ? static_cast<int>(c->lineEdit()->text().size()) : end) - start);
    return TRUE;
}

void CComboBox::ShowDropDown(BOOL show)
{
    if (QComboBox* c = Combo()) {
        if (show)
            c->showPopup();
        else
            c->hidePopup();
    }
}

BOOL CComboBox::GetDroppedState() const
{
    QComboBox* c = Combo();
    return c && c->view() && c->view()->isVisible() ? TRUE : FALSE;
}

int CComboBox::SetDroppedWidth(UINT width)
{
    if (QComboBox* c = Combo(); c && c->view()) {
        // This is a minimum, so the list can still be wider than asked.
        c->view()->setMinimumWidth(static_cast<int>(width));
        return static_cast<int>(width);
    }
    return CB_ERR;
}
