/*
 * Builds each row from two Qt widgets, a check box and a label, both children of the control's own
 * widget, and keeps the rows in m_rows. A row's index is its position there and also fixes its
 * height in the list, so rows are appended at the end or removed all together. The check box is
 * driven through a CButton that the row owns, the text through the label. Methods that take an
 * index test it with InRange first.
 */
#include "console/controls/relationlist.h"

#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/formloader.h"

#include <QCheckBox>
#include <QLabel>

namespace {
// A row's text in its label: one longer than the row (a long party name) is shortened in its
// middle, so that its start and its kind stay readable, and is shown whole as the row's tip.
void ShowText(QLabel* label, const QString& text)
{
    // The label needs its final geometry before this, because its current width decides where the
    // text is cut.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->contentsRect().width());
    label->setText(shown);
    // An empty tip also clears the one left by an earlier, longer text.
    label->setToolTip(shown == text ? QString() : text);
}
} // namespace

CRelationList::CRelationList() = default;

CRelationList::~CRelationList()
{
    RemoveRows();
}

BOOL CRelationList::DestroyWindow()
{
    // The rows go while their parent widget still exists. The destructor repeats the call, which
    // then finds m_rows empty.
    RemoveRows();
    return CStatic::DestroyWindow();
}

void CRelationList::RemoveRows()
{
    for (RelationListElement& row : m_rows) {
        if (row.pCheckBox) {
            // Detach gives back the Qt check box, which is deleted apart from its CButton wrapper.
            delete row.pCheckBox->Detach();
            delete row.pCheckBox;
        }
        delete row.label.data();
    }
    m_rows.clear();
}

int CRelationList::AddItem(CWnd* page, const CString& text)
{
    QWidget* list = GetWidget();
    if (!list)
        return -1;
    const int n = GetCount();
    RelationListElement row;
    row.text = text;
    // Row 2 in a list 300 pixels wide gets top 2 * 18 + 6 = 42, bottom 55, left 32 and right 32 +
    // 260 = 292.
    row.rect = RECT{32, n * kRowPitch + 6, 32 + (list->width() - 40), n * kRowPitch + 6 + 13};
    // The rows live inside the list: a check box 10 pixels in, the text from 32 pixels on.
    auto* box = new QCheckBox(list);
    box->setProperty(CWnd::ControlIdProperty(), 0);
    box->setGeometry(10, n * kRowPitch + 8 - 2, 16, 16);
    box->show();
    auto* label = new QLabel(list);
    label->setTextFormat(Qt::PlainText);
    // A list narrower than 40 pixels would give a negative width, so it is held at 0.
    label->setGeometry(row.rect.left, row.rect.top - 1, std::max(0, static_cast<int>(row.rect.right - row.rect.left)),
                       kRowPitch - 2);
    ShowText(label, text.q());
    label->show();
    row.pCheckBox = new CButton;
    row.pCheckBox->Attach(box);
    row.label = label;
    if (page)
        qmfc::ConnectControl(box, page);
    m_rows.push_back(row);
    return n;
}

int CRelationList::AddItemId(CWnd* page, UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    return AddItem(page, text);
}

void CRelationList::SetItemText(int index, const CString& text)
{
    if (!InRange(index))
        return;
    RelationListElement& row = m_rows[static_cast<std::size_t>(index)];
    row.text = text;
    if (row.label)
        ShowText(row.label, text.q());
    Invalidate(FALSE);
}

void CRelationList::SetItemTextId(int index, UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    SetItemText(index, text);
}

void CRelationList::SetCheck(int index, int state)
{
    if (InRange(index) && m_rows[static_cast<std::size_t>(index)].pCheckBox)
        m_rows[static_cast<std::size_t>(index)].pCheckBox->SetCheck(state);
}

BOOL CRelationList::GetCheck(int index) const
{
    if (!InRange(index) || !m_rows[static_cast<std::size_t>(index)].pCheckBox)
        return FALSE;
    // Only BST_CHECKED counts; an indeterminate box reads as FALSE.
    return m_rows[static_cast<std::size_t>(index)].pCheckBox->GetCheck() == BST_CHECKED ? TRUE : FALSE;
}

void CRelationList::UncheckAndDisableAll()
{
    for (RelationListElement& row : m_rows) {
        row.pCheckBox->SetCheck(BST_UNCHECKED);
        row.pCheckBox->EnableWindow(FALSE);
    }
}

void CRelationList::EnableAll()
{
    for (RelationListElement& row : m_rows)
        row.pCheckBox->EnableWindow(TRUE);
}

int CRelationList::EnableItem(int index, BOOL enable)
{
    if (!InRange(index))
        return index;
    return m_rows[static_cast<std::size_t>(index)].pCheckBox->EnableWindow(enable);
}

// The pointer leads into m_rows, so it must not be kept across AddItem or a removal of the rows.
const RelationListElement* CRelationList::GetRow(int index) const
{
    return InRange(index) ? &m_rows[static_cast<std::size_t>(index)] : nullptr;
}
