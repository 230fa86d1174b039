/*
 * Walks a page's table of rows to move values between controls and a record, to copy or compare
 * records member by member, and to lock controls the record marks as read-only. The row functions
 * know the record's type; here records travel as void pointers, so a caller must pass the type the
 * rows were declared for. Taking values skips read-only rows, while showing goes through ShowWhole
 * so that a spin box can display a value outside its arrows' range. The text helpers at the end
 * find the words a user sees for a control and build refusal messages from them.
 */
#include "console/bindingtable.h"

#include "console/consoleids.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <limits>

namespace {
// On a spin box: the range of its arrows and the one a value outside it widened it to.
const char* const kWidenedProperty = "qconsoleWidenedRange";
} // namespace

void CBindingTable::Exchange(CDataExchange* pDX, void* record) const
{
    for (const Row& row : m_rows) {
        // A carried member or a secret has no exchange function, so it is passed over here and
        // still takes part in Copy, CopyChanged and Changed.
        if (!row.controlId || !row.exchange) continue;
        if (pDX->m_bSaveAndValidate) {
            // The condition is asked row by row while the record is being filled, so it sees what
            // earlier rows have just taken from their controls.
            if (row.readOnly && row.readOnly(record)) continue;
            row.exchange(pDX, record);
        } else {
            ShowWhole(pDX, row.controlId, [&] { row.exchange(pDX, record); });
        }
    }
}

// With arrows from 1 to 10 and a value of 25 the range ends as 1 to 25 and the property holds {1,
// 10, 1, 25}. Showing 5 next finds 1 to 25 still in force, starts again from 1 to 10 and ends
// there.
void CBindingTable::ShowWhole(CDataExchange* pDX, int id, const std::function<void()>& show)
{
    auto* spin = qobject_cast<QSpinBox*>(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItemWidget(id) : nullptr);
    if (!spin) {
        show();
        return;
    }
    // The range of the arrows: the spin box's own, unless it is still the one a value shown here
    // earlier widened it to.
    int lower = spin->minimum();
    int upper = spin->maximum();
    const QVariantList widened = spin->property(kWidenedProperty).toList();
    // The remembered range counts only while the spin box still has the widened limits; if a
    // SpinRow has set others since, those are the arrows' own. An unset property gives an empty
    // list and fails the size test.
    if (widened.size() == 4 && widened[2].toInt() == lower && widened[3].toInt() == upper) {
        lower = widened[0].toInt();
        upper = widened[1].toInt();
    }
    {
        // Only the change of range is kept quiet: this blocker ends before show(), whose value
        // change is signalled as usual.
        const QSignalBlocker quiet(spin);
        // QSpinBox clamps a value set outside its limits, so they are opened before show() runs.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    show();
    const QSignalBlocker quiet(spin);
    const int value = spin->value();
    spin->setRange(std::min(lower, value), std::max(upper, value));
    spin->setProperty(kWidenedProperty, QVariantList{lower, upper, spin->minimum(), spin->maximum()});
}

// The row has a control but no member: its copy does nothing and its same reports equality, so
// CopyChanged and Changed pass over it.
CBindingTable::Row CBindingTable::SpinRow(int spinId, int lower, int upper, int step)
{
    Row row;
    row.controlId = spinId;
    row.exchange = [spinId, lower, upper, step](CDataExchange* pDX, void*) {
        if (pDX->m_bSaveAndValidate) return;
        CSpinButtonCtrl spin;
        if (!spin.SubclassSpin(static_cast<UINT>(spinId), pDX->m_pDlgWnd)) return;
        spin.SetRange32(lower, upper);
        spin.Spin()->setSingleStep(step);
        spin.Detach();
    };
    row.copy = [](const void*, void*) {};
    row.same = [](const void*, const void*) { return true; };
    return row;
}

void CBindingTable::Copy(const void* from, void* to) const
{
    for (const Row& row : m_rows) row.copy(from, to);
}

// With 5 in `before`: 7 in `from` is copied; 5 in `from` is copied only if `handed` holds
// something else, say 7, which would otherwise stay in the record.
void CBindingTable::CopyChanged(const void* before, const void* handed, const void* from, void* to,
                                std::vector<std::string>* copied) const
{
    for (const Row& row : m_rows)
        if (!row.same(before, from) || !row.same(before, handed)) {
            row.copy(from, to);
            if (copied) copied->emplace_back(row.member);
        }
}

std::vector<std::string> CBindingTable::Changed(const void* before, const void* after) const
{
    std::vector<std::string> changed;
    for (const Row& row : m_rows)
        if (!row.same(before, after)) changed.emplace_back(row.member);
    return changed;
}

// Works both ways: a control whose condition no longer holds becomes editable again. Rows without
// a condition are left as they are.
void CBindingTable::ApplyReadOnly(CWnd* page, const void* record) const
{
    if (!page) return;
    for (const Row& row : m_rows) {
        if (!row.controlId || !row.readOnly) continue;
        CWnd* control = page->GetDlgItem(row.controlId);
        if (!control) continue;
        const bool readOnly = row.readOnly(record);
        QWidget* widget = control->GetWidget();
        // An edit stays readable and selectable; other controls are disabled, a radio button
        // with the buttons of its group.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            control->SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && radio->group()) {
            for (QAbstractButton* r : radio->group()->buttons()) r->setEnabled(!readOnly);
        } else if (radio && radio->parentWidget()) {
            // A radio button outside a QButtonGroup takes along the radio buttons that share its
            // parent; direct children only, so those in nested boxes keep their state.
            for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                r->setEnabled(!readOnly);
        } else {
            control->EnableWindow(readOnly ? FALSE : TRUE);
        }
    }
}

// The inserts are numbered by position: label, value and reason with a typed value, but label and
// reason without one, so the two resource texts are not interchangeable.
CString CBindingTable::RefusalText(CWnd* page, int controlId, const CString& reason, const CString* typed)
{
    CString text;
    if (typed)
        text.FormatMessage(LoadText(IDS_FILTER_NOT_KEPT).GetString(), Label(page, controlId).GetString(), typed->GetString(),
                           reason.GetString());
    else
        text.FormatMessage(LoadText(IDS_FIELD_NOT_KEPT).GetString(), Label(page, controlId).GetString(), reason.GetString());
    return text;
}

CString CBindingTable::Label(CWnd* page, int controlId)
{
    QWidget* form = page ? page->GetWidget() : nullptr;
    QWidget* control = page ? page->GetDlgItemWidget(controlId) : nullptr;
    if (!form || !control) return {};
    // Trimming comes last because dropping the colon from "Port :" leaves a space behind.
    const auto shown = [](QString text) {
        text = qmfc::TitleText(text).simplified();
        while (text.endsWith(u':')) text.chop(1);
        // A button that opens the list's dialog names it without its "...".
        if (text.endsWith(QLatin1String("..."))) text.chop(3);
        else if (text.endsWith(QChar(0x2026))) text.chop(1);
        return CString(text.trimmed());
    };
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty())
        return shown(button->text());
    const auto names = [control](const QWidget* buddy) {
        return buddy && (buddy == control || control->isAncestorOf(buddy) || buddy->isAncestorOf(control));
    };
    const QList<QLabel*> labels = form->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (names(label->buddy()) && !label->text().isEmpty()) return shown(label->text());
    // A label that names no control: the nearest one to the left on the control's line, else the
    // nearest one above it.
    const QRect at(control->mapTo(form, QPoint(0, 0)), control->size());
    QLabel* best = nullptr;
    int bestDistance = 0;
    for (QLabel* label : labels) {
        if (label->text().isEmpty() || label->buddy() || label->parentWidget() != control->parentWidget()) continue;
        const QRect l(label->mapTo(form, QPoint(0, 0)), label->size());
        // -1 means neither beside nor above. A label above gets 10000 added, so one on the same
        // line wins: 40 pixels to the left scores 40, 5 pixels above scores 10005.
        int distance = -1;
        if (l.right() <= at.left() && l.bottom() >= at.top() && l.top() <= at.bottom())
            distance = at.left() - l.right();
        else if (l.bottom() <= at.top() && l.left() < at.right() && l.right() > at.left())
            distance = 10000 + at.top() - l.bottom();
        if (distance >= 0 && (!best || distance < bestDistance)) {
            best = label;
            bestDistance = distance;
        }
    }
    if (best) return shown(best->text());
    // Goes outward from the control, so the innermost group box with a title gives the name.
    for (QWidget* w = control->parentWidget(); w && w != form; w = w->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) return shown(group->title());
    // A control the form shows without a text beside it (an icon tells what it is) is named by
    // its accessible name.
    if (!control->accessibleName().isEmpty()) return shown(control->accessibleName());
    return {};
}
