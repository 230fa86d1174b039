/*
 * Moves values between a dialog's controls and the caller's variables, and checks them, in the
 * direction m_bSaveAndValidate gives: nonzero reads the controls, zero fills them. A transfer
 * routine records its control's id through PrepareCtrl or PrepareEditCtrl, and the check after it
 * uses that id, so a DDV_ call must directly follow the DDX_ call for the same control. A failed
 * conversion or check goes through complain to Fail, which throws CUserException. The rest of the
 * exchange is then skipped, while variables already saved keep their new values.
 */
#include "platform/mfc/ui/dataexchange.h"

#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <limits>

namespace {
QWidget* control(CDataExchange* pDX, int id)
{
    return pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItemWidget(id) : nullptr;
}

// Shows the message first and moves the focus afterwards, in Fail, once the box has been closed.
// It never returns, and textNumber depends on that: its assignment after a failed test must not be
// reached.
[[noreturn]] void complain(CDataExchange* pDX, const QString& text)
{
    const std::wstring t = text.toStdWString();
    const std::wstring c = QGuiApplication::applicationDisplayName().toStdWString();
    MessageBoxW(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetSafeHwnd() : nullptr, t.c_str(), c.c_str(),
                MB_ICONEXCLAMATION | MB_OK);
    pDX->Fail();
}

// Shared by the numeric DDX_Text overloads; T selects both the parser and the limits. Surrounding
// blanks are trimmed, empty text fails like any other non-number, and value changes only after the
// tests have passed.
template <typename T>
void textNumber(CDataExchange* pDX, int id, T& value)
{
    pDX->PrepareEditCtrl(id);
    QWidget* w = control(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        // Fifteen significant digits show 0.1 as 0.1 and not as 0.10000000000000001. Digits beyond
        // that are lost when the text is read back.
        if constexpr (std::is_floating_point_v<T>)
            qmfc::SetWidgetText(w, QString::number(value, 'g', 15));
        else
            qmfc::SetWidgetText(w, QString::number(value));
        return;
    }
    const QString text = qmfc::WidgetText(w).trimmed();
    bool ok = false;
    if constexpr (std::is_floating_point_v<T>) {
        const double v = text.toDouble(&ok);
        if (!ok)
            complain(pDX, QStringLiteral("Please enter a number."));
        value = static_cast<T>(v);
    } else if constexpr (std::is_signed_v<T>) {
        const qlonglong v = text.toLongLong(&ok);
        // The text is parsed in 64 bits and then held against T's own limits. For a short, 40000
        // parses but exceeds 32767, so it is refused; the cast alone would wrap it to -25536.
        if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            complain(pDX, QStringLiteral("Please enter an integer."));
        value = static_cast<T>(v);
    } else {
        const qulonglong v = text.toULongLong(&ok);
        // For a BYTE, 300 parses but is over 255 and is refused; "-1" already fails the unsigned
        // parse.
        if (!ok || v > std::numeric_limits<T>::max())
            complain(pDX, QStringLiteral("Please enter a positive integer."));
        value = static_cast<T>(v);
    }
}

// Both bounds are allowed: with 1 to 10, the values 1 and 10 pass and 11 is refused. Loading is
// not checked. A NaN fails both comparisons, so it is refused too.
template <typename T>
void minMax(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    if constexpr (std::is_floating_point_v<T>)
        complain(pDX, QStringLiteral("Please enter a number between %1 and %2.").arg(minVal).arg(maxVal));
    else
        complain(pDX, QStringLiteral("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal));
}

// The radio group that starts at the button with this id: its button group, else the exclusive
// radio siblings; ordered by control id from the first.
QList<QRadioButton*> radioGroup(QRadioButton* first)
{
    QList<QRadioButton*> group;
    if (QButtonGroup* g = first->group()) {
        for (QAbstractButton* b : g->buttons())
            if (auto* r = qobject_cast<QRadioButton*>(b))
                group.append(r);
    } else if (QWidget* parent = first->parentWidget()) {
        // Siblings that belong to a QButtonGroup are left out, because they form a set of their
        // own.
        for (QRadioButton* r : parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (!r->group())
                group.append(r);
    }
    const int firstId = qmfc::ControlId(first);
    // Dropping the lower ids makes the named button index 0. With ids 12, 10 and 11 and first
    // being 11, the result after sorting is 11, 12.
    group.erase(std::remove_if(group.begin(), group.end(), [&](QRadioButton* r) { return qmfc::ControlId(r) < firstId; }),
                group.end());
    std::sort(group.begin(), group.end(),
              [](QRadioButton* a, QRadioButton* b) { return qmfc::ControlId(a) < qmfc::ControlId(b); });
    return group;
}
} // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    // Recorded even if the control turns out to be missing, so a later check never acts on the
    // control before it.
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    QWidget* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItemWidget(id) : nullptr;
    if (!w)
        qWarning("data exchange: control %d not in the form", id);
    return w;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND h = PrepareCtrl(id);
    // Must come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // Id 0 means that no control has been prepared yet. The focus step is then skipped, but the
    // exception is still thrown.
    if (m_pDlgWnd && m_idLastControl) {
        if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            if (m_bEditLastControl)
                c->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw CUserException();
}

// Takes the text as it stands, untrimmed, and cannot fail on its content; a length limit is left
// to DDV_MaxChars.
void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    pDX->PrepareEditCtrl(id);
    QWidget* w = control(pDX, id);
    if (pDX->m_bSaveAndValidate)
        value = qmfc::WidgetText(w);
    else
        qmfc::SetWidgetText(w, value.q());
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, unsigned long& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, short& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, BYTE& value) { textNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { textNumber(pDX, id, value); }

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c)
        return;
    // States run from 0 to 2. When loading, a value outside that range, such as -1 or 3, clears
    // the box.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(c->SendMessage(BM_GETCHECK));
    else
        c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value));
}

// The value is a position in the group ordered by id, not an id: with buttons 10, 11 and 12 and 11
// checked, it is 1. With none checked it is -1.
void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    auto* first = qobject_cast<QRadioButton*>(control(pDX, id));
    if (!first)
        return;
    const QList<QRadioButton*> group = radioGroup(first);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = i;
        return;
    }
    // Every button gets its state, so -1 or an index past the end asks for none to be checked.
    for (int i = 0; i < group.size(); ++i)
        qmfc::SetRadioChecked(group[i], i == value);
}

// An index without an item clears the selection: with three items, both 3 and -2 become -1. Saving
// gives -1 when nothing is selected.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    pDX->PrepareCtrl(id);
    auto* c = qobject_cast<QComboBox*>(control(pDX, id));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        index = c->currentIndex();
    else
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

// Saving takes the shown text, which in an editable combo may match no item. Loading selects the
// first match, ignoring case: without exact, "com" selects "COM1"; with it, only an item of the
// same length can match.
static void comboString(CDataExchange* pDX, int id, CString& value, bool exact)
{
    pDX->PrepareCtrl(id);
    auto* c = qobject_cast<QComboBox*>(control(pDX, id));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = c->currentText();
        return;
    }
    int found = -1;
    for (int i = 0; i < c->count() && found < 0; ++i) {
        const QString item = c->itemText(i);
        if (exact ? item.compare(value.q(), Qt::CaseInsensitive) == 0 : item.startsWith(value.q(), Qt::CaseInsensitive))
            found = i;
    }
    // Without a match, an editable combo shows the value as typed text, and a fixed list keeps its
    // current item.
    if (found >= 0)
        c->setCurrentIndex(found);
    else if (c->isEditable())
        qmfc::SetWidgetText(c, value.q());
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) { comboString(pDX, id, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value) { comboString(pDX, id, value, true); }

// -1 stands for no current row in both directions.
void DDX_LBIndex(CDataExchange* pDX, int id, int& index)
{
    pDX->PrepareCtrl(id);
    auto* l = qobject_cast<QListWidget*>(control(pDX, id));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        index = l->currentRow();
    else
        l->setCurrentRow(index);
}

// Loading selects the first item that begins with the value, and leaves the current row alone if
// there is none. Saving without a current item gives an empty string.
void DDX_LBString(CDataExchange* pDX, int id, CString& value)
{
    pDX->PrepareCtrl(id);
    auto* l = qobject_cast<QListWidget*>(control(pDX, id));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = l->currentItem() ? l->currentItem()->text() : QString();
        return;
    }
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().startsWith(value.q(), Qt::CaseInsensitive)) {
            l->setCurrentRow(i);
            return;
        }
}

void DDX_Slider(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    auto* s = qobject_cast<QSlider*>(control(pDX, id));
    if (!s)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = s->value();
    } else {
        // Keeps valueChanged from reaching listeners as if the user had moved the slider. setValue
        // clamps to the slider's range, so a value outside it is read back as the nearest limit.
        QSignalBlocker quiet(s);
        s->setValue(value);
    }
}

void DDX_IPAddress(CDataExchange* pDX, int id, DWORD& value)
{
    pDX->PrepareCtrl(id);
    auto* ip = qobject_cast<QmfcIPAddress*>(control(pDX, id));
    if (!ip)
        return;
    if (pDX->m_bSaveAndValidate) {
        // The local matches the pointer type address expects, whichever integer type DWORD is.
        std::uint32_t v = 0;
        ip->address(&v);
        value = v;
    } else {
        ip->setAddress(value);
    }
}

// Attaches the object to its control on the first exchange, in either direction. Later exchanges
// find it attached and return early, which also leaves the last prepared id at the previous
// control.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.GetSafeHwnd())
        return;
    pDX->PrepareCtrl(id);
    if (!control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd))
        qWarning("DDX_Control: control %d not in the form", id);
}

// When saving, a text of exactly maxChars passes and one more character is refused. When loading,
// the limit is set on the control itself, so that typing stops there; a combo's inner line edit
// gets it as well.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->m_bSaveAndValidate) {
        // A longer text that was loaded and not edited is kept as it is.
        if (value.GetLength() > maxChars && !qmfc::IsLoadedText(control(pDX, pDX->m_idLastControl), value.q()))
            complain(pDX, QStringLiteral("Enter no more than %1 characters.").arg(maxChars));
    } else if (pDX->m_idLastControl) {
        if (CWnd* c = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))
            c->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
        if (auto* combo = qobject_cast<QComboBox*>(control(pDX, pDX->m_idLastControl)); combo && combo->lineEdit())
            qmfc::LimitText(combo->lineEdit(), maxChars);
    }
}

// In each form the value and its bounds share one type, so no signed value is compared with an
// unsigned bound.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { minMax(pDX, value, minVal, maxVal); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { minMax(pDX, value, minVal, maxVal); }
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { minMax(pDX, value, minVal, maxVal); }
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { minMax(pDX, value, minVal, maxVal); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { minMax(pDX, value, minVal, maxVal); }
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) { minMax(pDX, value, minVal, maxVal); }
