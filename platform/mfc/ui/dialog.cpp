/*
 * Builds a dialog from its template's form, runs it modally or modeless, and turns button clicks
 * into virtual calls. BuildWindow loads and attaches the window, then OnInitDialog fills the
 * controls through UpdateData. Clicks arrive in OnCommand, which calls OnOK or OnCancel; both
 * finish in EndDialog, OnOK only after the values were saved. DoModal returns the result stored
 * there.
 */
#include "platform/mfc/ui/dialog.h"

#include "platform/mfc/ui/dialogwindow.h"
#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/windowtitle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// Ignoring the event keeps Qt from closing the window, so OnCancel decides and may leave it open.
void QmfcDialogWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void QmfcDialogWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize before = event->oldSize();
    const QScreen* shownOn = screen();
    if (!isVisible() || !shownOn || !before.isValid() ||
        (event->size().width() <= before.width() && event->size().height() <= before.height()))
        return;
    const QRect room = shownOn->availableGeometry();
    const QRect frame = frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a frame 500
    // wide at 1600 moves to 1420. The outer max comes last, so a frame wider than the screen keeps
    // its left edge visible.
    const int x = std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width()));
    const int y = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        move(pos() + QPoint(x - frame.left(), y - frame.top()));
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

QmfcDialogWindow* CDialog::GetDialogWindow() const
{
    return qobject_cast<QmfcDialogWindow*>(GetWidget());
}

void CDialog::AssignButtonBoxIds(QWidget* form)
{
    for (QDialogButtonBox* box : form->findChildren<QDialogButtonBox*>()) {
        // Drops the form's own connections, so a button acts only through its command id and
        // cannot also close the window past OnOK.
        QObject::disconnect(box, &QDialogButtonBox::accepted, nullptr, nullptr);
        QObject::disconnect(box, &QDialogButtonBox::rejected, nullptr, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            // An id already set on the button wins over the one derived from its role.
            if (b->property(ControlIdProperty()).isValid())
                continue;
            switch (box->buttonRole(b)) {
            case QDialogButtonBox::AcceptRole:
            case QDialogButtonBox::YesRole:
                b->setProperty(ControlIdProperty(), IDOK);
                break;
            case QDialogButtonBox::RejectRole:
            case QDialogButtonBox::NoRole:
                b->setProperty(ControlIdProperty(), IDCANCEL);
                break;
            case QDialogButtonBox::HelpRole:
                b->setProperty(ControlIdProperty(), IDHELP);
                break;
            case QDialogButtonBox::ApplyRole:
                b->setProperty(ControlIdProperty(), ID_APPLY_NOW);
                break;
            default:
                break;
            }
        }
    }
}

bool CDialog::BuildWindow(bool modal)
{
    m_lastError.clear();
    QWidget* parentWidget = m_pParentWnd && m_pParentWnd->GetWidget() ? m_pParentWnd->GetWidget()->window() : nullptr;
    auto* window = new QmfcDialogWindow(parentWidget);
    QWidget* form = qmfc::LoadForm(m_nIDTemplate, window, &m_lastError);
    if (!form) {
        qWarning().noquote() << "dialog" << m_nIDTemplate << ":" << m_lastError;
        // Not attached yet, so the window has to be deleted here.
        delete window;
        return false;
    }
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    window->setWindowTitle(qmfc::TitleText(form->windowTitle()));
    window->setProperty("templateId", m_nIDTemplate);
    AssignButtonBoxIds(form);
    m_modal = modal;
    Attach(window, true);
    // Escape and the close box become a click on IDCANCEL and so take the same path as the Cancel
    // button.
    window->onCancel = [this] { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    qmfc::ConnectNotifications(form, this);
    return true;
}

INT_PTR CDialog::DoModal()
{
    if (!BuildWindow(true))
        return -1;
    // -1 marks that EndDialog has not been called. OnInitDialog may already call it, and then the
    // modal loop below is not entered.
    m_nModalResult = -1;
    OnInitDialog();
    QmfcDialogWindow* window = GetDialogWindow();
    if (window)
        qmfc::FitTitle(window);
    if (window && m_nModalResult == -1)
        qmfc::RunModal(window, qmfc::ModalKind::Dialog);
    // A loop that ended without EndDialog counts as cancelled; -1 is returned only when the form
    // could not be built.
    const int result = m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
    // Only the window goes. The object and its members stay for the caller to read, and another
    // DoModal builds a new window.
    if (QWidget* w = Detach())
        delete w;
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    if (!BuildWindow(false))
        return FALSE;
    OnInitDialog();
    if (GetWidget()) {
        qmfc::FitTitle(GetWidget());
        GetWidget()->show();
    }
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (QmfcDialogWindow* window = GetDialogWindow()) {
        // finish bypasses onCancel; reject would lead back to OnCancel and from there to here
        // again. A modeless window is only hidden, not destroyed.
        if (m_modal)
            window->finish(result);
        else
            window->hide();
    }
}

// An override that does not call this must load the controls itself.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// When a check fails the dialog stays open, with the focus on the control at fault.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        // Only the exchange's own exception becomes FALSE; others pass through to the caller.
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control)
        return;
    control->SetFocus();
    if (qobject_cast<QLineEdit*>(control->GetWidget()))
        control->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    if (QWidget* f = GetWidget() ? GetWidget()->focusWidget() : nullptr)
        f->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    if (QWidget* f = GetWidget() ? GetWidget()->focusWidget() : nullptr)
        f->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

void CDialog::SetDefID(UINT id)
{
    SendMessage(DM_SETDEFID, id);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class goes first: if it handles the command, even IDOK or IDCANCEL, OnOK and
    // OnCancel are not called from here.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}
