/*
 * Builds and runs property sheets and wizards from a list of pages. BuildWindow creates the frame
 * and a slot for each page, ActivatePage creates a page's window on its first showing, and
 * FitWindow sizes the result. Clicks arrive in OnCommand and PSM_ messages in DefWindowProc; both
 * lead to helpers that ask the pages through NotifyPage, where 0 means consent. DoModal and Create
 * share this path and differ in who ends it. TearDown has to run before ReleaseHandles, since
 * releasing a handle may free a page whose window still stands.
 */
#include "platform/mfc/ui/propertysheet.h"

#include "platform/mfc/ui/dialogwindow.h"
#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/windowtitle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The page area a property sheet opens with at least: the common size of a property page.
constexpr QSize kCommonPageArea(340, 350);
// The largest a sheet opens: it fits the smallest screen the console is used on (1280 x 800) with
// the frame a window manager puts around it. Tabs beyond its width scroll.
constexpr QSize kLargestSheet(1280 - 8, 800 - 40);

// A sheet is named by the command that opens it, without the dots that say the command opens a
// window ("New Group..." opens "New Group").
QString windowTitle(const CString& caption)
{
    // Trimmed before the test, so that blanks after the dots do not hide them, and again after the
    // cut: "Open ..." becomes "Open".
    QString title = qmfc::TitleText(caption.q()).trimmed();
    for (const QString& dots : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (title.endsWith(dots))
            return title.chopped(dots.size()).trimmed();
    return title;
}

QFrame* line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QPushButton* button(QWidget* parent, const QString& text, int id, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty(CWnd::ControlIdProperty(), id);
    // Qt makes push buttons in a dialog auto-default, so Return would follow the focus from button
    // to button. Switched off, the default is the one DM_SETDEFID picks.
    b->setAutoDefault(false);
    return b;
}

void focusFirstControl(QWidget* slot)
{
    // The focus chain is a ring through the whole window, so the walk ends at the first widget
    // outside the slot or back at the slot itself. isVisibleTo ignores that the window may not be
    // on screen yet, which is the case for the first page.
    for (QWidget* w = slot->nextInFocusChain(); w && w != slot; w = w->nextInFocusChain()) {
        if (!slot->isAncestorOf(w))
            break;
        if (w->isEnabled() && w->isVisibleTo(slot) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
} // namespace

CPropertySheet::CPropertySheet()
{
    Init(nullptr, 0);
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
{
    m_caption.LoadString(captionId);
    Init(parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage)
{
    m_caption = caption;
    Init(parent, selectPage);
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage, HBITMAP watermark, HPALETTE palette,
                               HBITMAP header)
{
    m_caption.LoadString(captionId);
    Init(parent, selectPage);
    // BuildWindow reads the bitmap handles as pointers to QPixmap and copies the pixmaps into
    // labels. The sheet does not delete them, so the caller keeps them alive until the window is
    // built.
    m_psh.hbmWatermark = watermark;
    m_psh.hplWatermark = palette;
    m_psh.hbmHeader = header;
    m_psh.dwFlags |= PSH_WIZARD97 | PSH_WATERMARK | PSH_HEADER | PSH_USEHBMWATERMARK | PSH_USEHBMHEADER;
}

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage, HBITMAP watermark, HPALETTE palette,
                               HBITMAP header)
{
    m_caption = caption;
    Init(parent, selectPage);
    m_psh.hbmWatermark = watermark;
    m_psh.hplWatermark = palette;
    m_psh.hbmHeader = header;
    m_psh.dwFlags |= PSH_WIZARD97 | PSH_WATERMARK | PSH_HEADER | PSH_USEHBMWATERMARK | PSH_USEHBMHEADER;
}

void CPropertySheet::Init(CWnd* parent, UINT selectPage)
{
    // Does not create any window; it records what BuildWindow and the first activation need. The
    // start page is not checked here, because pages are added later.
    m_pParentWnd = parent;
    m_psh.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet()
{
    // The window goes first, then the pages that came as handles. Pages added by pointer belong to
    // the caller and may live on, so they lose their pointer to this sheet; otherwise their
    // destructor would call into a dead object.
    TearDown();
    ReleaseHandles();
    for (Entry& e : m_pages)
        if (e.page)
            e.page->SetSheet(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    m_pages.push_back(Entry{page, nullptr, nullptr});
    page->SetSheet(this);
    // On an open sheet the page gets its slot and tab at once. If the sheet was empty until now,
    // nothing is active and page 0 is shown; otherwise the current page stays.
    if (m_window) {
        MakeSlot(m_pages.back());
        AddTab(GetPageCount() - 1);
        if (m_active < 0)
            ActivatePage(0, 0);
    }
}

void CPropertySheet::AddPage(HPROPSHEETPAGE h)
{
    auto* handle = static_cast<PropSheetPageHandle*>(h);
    if (!handle || !handle->page)
        return;
    AddPage(handle->page);
    // The overload above has just appended the entry, so the handle is recorded there. It marks
    // the page as one that ReleaseHandles gives back when the sheet ends.
    m_pages.back().handle = h;
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    Entry entry = m_pages[static_cast<std::size_t>(index)];
    m_pages.erase(m_pages.begin() + index);
    if (m_tabs) {
        // Removing a tab makes QTabBar report a new current tab. m_switching keeps the
        // currentChanged handler from treating that as a click by the user and asking a page for
        // permission to leave.
        m_switching = true;
        m_tabs->removeTab(index);
        m_switching = false;
    }
    const bool wasActive = index == m_active;
    // Keeps m_active on the same page after the shift: with page 2 active, removing page 0 makes
    // it 1. Removing the active page leaves -1, so ActivatePage below does not start from a stale
    // index.
    if (m_active > index)
        --m_active;
    else if (wasActive)
        m_active = -1;
    // The page's window is its slot.
    QPointer<QWidget> slot = entry.slot;
    // The page lets go of its window before the slot is deleted, and the handle is released last
    // because its callback may free the page. entry is a copy, as the list no longer holds the
    // original.
    if (entry.page) {
        entry.page->SetSheet(nullptr);
        entry.page->Detach();
    }
    delete slot.data();
    if (entry.handle)
        DestroyPropertySheetPage(entry.handle);
    // The page that moved into the gap is shown, or the new last one: removing page 2 of 3 gives
    // min(2, 1) = 1.
    if (wasActive && m_window && !m_pages.empty())
        ActivatePage(std::min(index, GetPageCount() - 1), 0);
}

void CPropertySheet::ForgetPage(CPropertyPage* page)
{
    // Only the pointers are cleared; the entry stays, so the indexes of the other pages still
    // match their tabs.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].page == page) {
            m_pages[i].page = nullptr;
            m_pages[i].handle = nullptr;
        }
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].page : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<std::size_t>(i)].page == page)
            return i;
    return -1;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Before the window exists the index is only remembered as the start page. Once it is open,
    // the current page must agree to be left, and choosing the page already active succeeds
    // without any notification.
    if (!m_window) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    if (!LeaveActivePage())
        return FALSE;
    return ActivatePage(index, 0) ? TRUE : FALSE;
}

void CPropertySheet::SetTitle(LPCWSTR title, UINT)
{
    m_caption = title;
    if (m_window)
        m_window->setWindowTitle(windowTitle(m_caption));
}

void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CPropertySheet::SetFinishText(LPCWSTR text)
{
    SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(text));
}

BOOL CPropertySheet::PressButton(int which)
{
    return SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(which)) ? TRUE : FALSE;
}

QAbstractButton* CPropertySheet::GetButton(int psbtn) const
{
    // A button that this kind of sheet does not build is null, such as OK in a wizard or Back in a
    // tabbed sheet, and so is each of them while no window exists.
    switch (psbtn) {
    case PSBTN_BACK:
        return m_back;
    case PSBTN_NEXT:
        return m_next;
    case PSBTN_FINISH:
        return m_finish;
    case PSBTN_OK:
        return m_ok;
    case PSBTN_APPLYNOW:
        return m_apply;
    case PSBTN_CANCEL:
        return m_cancel;
    case PSBTN_HELP:
        return m_help;
    default:
        return nullptr;
    }
}

bool CPropertySheet::IsHeaderShown() const
{
    // isHidden tells whether the header was switched off for the page; isVisible would also be
    // false whenever the sheet itself is not on screen.
    return m_header && !m_header->isHidden();
}

bool CPropertySheet::IsWatermarkShown() const
{
    return m_watermark && !m_watermark->isHidden();
}

QString CPropertySheet::GetHeaderTitle() const
{
    return m_headerTitle ? m_headerTitle->text() : QString();
}

QString CPropertySheet::GetHeaderSubTitle() const
{
    return m_headerSubTitle ? m_headerSubTitle->text() : QString();
}

QWidget* CPropertySheet::MakeSlot(Entry& entry)
{
    auto* slot = new QWidget;
    slot->setProperty("qmfcContainer", true);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    // In the sheet before the page initialises: a list it fits to its rows then widens the sheet's
    // window, within the screen, not a window of its own.
    m_stack->addWidget(slot);
    const UINT templateId = entry.page ? entry.page->m_nIDTemplate : 0;
    QString error;
    // The page loads its form through its own virtual method; an entry whose page has been
    // forgotten falls back to the plain loader with template id 0 and so still gets a slot.
    QWidget* form = entry.page ? entry.page->LoadPageForm(slot, &error) : qmfc::LoadForm(templateId, slot, &error);
    if (!form) {
        // A missing form shows what is missing instead of failing the whole sheet.
        qWarning().noquote() << "property page" << templateId << ":" << error;
        auto* label = new QLabel(error, slot);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        form = label;
    }
    form->setObjectName(QStringLiteral("_qmfc_form"));
    layout->addWidget(form);
    // AddTab reads strTitle, so this must happen before the tab is made. A title set by resource
    // id wins over the one in the form.
    if (entry.page && !(entry.page->m_psp.dwFlags & PSP_USETITLE))
        entry.page->m_psp.strTitle = form->windowTitle();
    entry.slot = slot;
    return slot;
}

void CPropertySheet::AddTab(int index)
{
    if (!m_tabs)
        return;
    const Entry& e = m_pages[static_cast<std::size_t>(index)];
    const QString title = e.page ? e.page->m_psp.strTitle.q() : QString();
    // Inserting the first tab makes it current and raises currentChanged, which must not activate
    // a page here; the caller decides when that happens.
    m_switching = true;
    // QTabBar takes a single ampersand as a shortcut marker. Doubled, it is shown as written:
    // "Users & Groups" is passed as "Users && Groups".
    m_tabs->insertTab(index, QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_switching = false;
}

bool CPropertySheet::BuildWindow(bool modal)
{
    m_modal = modal;
    // The dialog is parented to the top-level window around the parent control, not to the control
    // itself. Without a parent widget the window handle recorded in Init is used, which may be
    // null.
    QWidget* parentWidget = m_pParentWnd && m_pParentWnd->GetWidget() ? m_pParentWnd->GetWidget()->window()
                                                                      : static_cast<QWidget*>(m_psh.hwndParent);
    m_window = new QmfcDialogWindow(parentWidget);
    m_window->setWindowTitle(windowTitle(m_caption));
    m_window->setProperty("windowClass", IsWizard() ? QStringLiteral("Wizard") : QStringLiteral("PropertySheet"));
    Attach(m_window, true);
    // Cancelling at window level is turned into the same command as the Cancel button, so message
    // map handlers and the query to the active page apply to both.
    m_window->onCancel = [this] { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    m_stack = new QStackedWidget;
    auto* main = new QVBoxLayout(m_window);
    auto* buttons = new QHBoxLayout;
    // Help is always built but shown only if the sheet or at least one page present now asks for
    // it; a page added later does not change that.
    bool anyHelp = (m_psh.dwFlags & PSH_HASHELP) != 0;
    for (const Entry& e : m_pages)
        anyHelp = anyHelp || (e.page && (e.page->m_psp.dwFlags & PSP_HASHELP));
    m_help = button(m_window, QObject::tr("&Help"), IDHELP, "sheetHelp");
    m_help->setVisible(anyHelp);
    m_cancel = button(m_window, QObject::tr("Cancel"), IDCANCEL, "sheetCancel");

    if (IsWizard()) {
        main->setContentsMargins(0, 0, 0, 0);
        main->setSpacing(0);
        // The wizard frame holds header, body and button row. Header and watermark are both
        // created whatever the flags say, and UpdateWizardChrome then shows or hides them for each
        // page, so it can use these pointers without further tests.
        m_header = new QWidget(m_window);
        m_header->setObjectName(QStringLiteral("wizHeader"));
        m_header->setAutoFillBackground(true);
        QPalette pal = m_header->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        m_header->setPalette(pal);
        auto* headerLayout = new QHBoxLayout(m_header);
        headerLayout->setContentsMargins(22, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        m_headerTitle = new QLabel(m_header);
        m_headerTitle->setObjectName(QStringLiteral("wizHeaderTitle"));
        m_headerTitle->setTextFormat(Qt::PlainText);
        QFont bold = m_headerTitle->font();
        bold.setBold(true);
        m_headerTitle->setFont(bold);
        m_headerSubTitle = new QLabel(m_header);
        m_headerSubTitle->setObjectName(QStringLiteral("wizHeaderSubtitle"));
        m_headerSubTitle->setTextFormat(Qt::PlainText);
        m_headerSubTitle->setWordWrap(true);
        m_headerSubTitle->setIndent(16);
        texts->addWidget(m_headerTitle);
        texts->addWidget(m_headerSubTitle);
        texts->addStretch();
        headerLayout->addLayout(texts, 1);
        m_headerBitmap = new QLabel(m_header);
        if (m_psh.hbmHeader)
            m_headerBitmap->setPixmap(*static_cast<QPixmap*>(m_psh.hbmHeader));
        headerLayout->addWidget(m_headerBitmap, 0, Qt::AlignTop);
        main->addWidget(m_header);
        m_headerLine = line(m_window);
        main->addWidget(m_headerLine);

        auto* body = new QWidget(m_window);
        body->setObjectName(QStringLiteral("wizBody"));
        auto* bodyLayout = new QHBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->setSpacing(0);
        m_watermark = new QLabel(body);
        m_watermark->setObjectName(QStringLiteral("wizWatermark"));
        m_watermark->setFixedWidth(164);
        m_watermark->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        if (m_psh.hbmWatermark) {
            const QPixmap& wm = *static_cast<QPixmap*>(m_psh.hbmWatermark);
            m_watermark->setPixmap(wm);
            m_watermark->setScaledContents((m_psh.dwFlags & PSH_STRETCHWATERMARK) != 0);
        }
        bodyLayout->addWidget(m_watermark);
        auto* content = new QVBoxLayout;
        content->setContentsMargins(22, 11, 22, 11);
        content->addWidget(m_stack);
        bodyLayout->addLayout(content, 1);
        main->addWidget(body, 1);
        main->addWidget(line(m_window));

        m_back = button(m_window, QObject::tr("< &Back"), ID_WIZBACK, "wizBack");
        m_next = button(m_window, QObject::tr("&Next >"), ID_WIZNEXT, "wizNext");
        m_finish = button(m_window, QObject::tr("Finish"), ID_WIZFINISH, "wizFinish");
        buttons->setContentsMargins(11, 11, 11, 11);
        buttons->addWidget(m_help);
        buttons->addStretch();
        buttons->addWidget(m_back);
        buttons->addWidget(m_next);
        buttons->addWidget(m_finish);
        buttons->addSpacing(8);
        buttons->addWidget(m_cancel);
        main->addLayout(buttons);
    } else {
        main->setContentsMargins(11, 11, 11, 11);
        main->setSpacing(0);
        m_tabs = new QTabBar(m_window);
        m_tabs->setObjectName(QStringLiteral("sheetTabs"));
        m_tabs->setDrawBase(false);
        m_tabs->setExpanding(false);
        main->addWidget(m_tabs);
        auto* frame = new QFrame(m_window);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(7, 7, 7, 7);
        frameLayout->addWidget(m_stack);
        main->addWidget(frame, 1);
        m_ok = button(m_window, QObject::tr("OK"), IDOK, "sheetOk");
        m_apply = button(m_window, QObject::tr("&Apply"), ID_APPLY_NOW, "sheetApply");
        // Apply starts disabled and is enabled by PSM_CHANGED, which a page sends through
        // SetModified. PSH_NOAPPLYNOW only hides it, so the pointer stays valid in a tabbed sheet.
        m_apply->setEnabled(false);
        m_apply->setVisible(!(m_psh.dwFlags & PSH_NOAPPLYNOW));
        buttons->setContentsMargins(0, 11, 0, 0);
        buttons->addStretch();
        buttons->addWidget(m_ok);
        buttons->addWidget(m_cancel);
        buttons->addWidget(m_apply);
        buttons->addWidget(m_help);
        main->addLayout(buttons);
        QObject::connect(m_tabs, &QTabBar::currentChanged, m_window, [this](int index) {
            // The tab bar has already moved when this runs. If the old page refuses to be left,
            // the bar is set back to m_active, under m_switching so that the correction does not
            // start a second change.
            if (m_switching || index == m_active || index < 0)
                return;
            if (!LeaveActivePage()) {
                m_switching = true;
                m_tabs->setCurrentIndex(m_active);
                m_switching = false;
                return;
            }
            ActivatePage(index, 0);
        });
    }
    // The members hold null for the buttons that the other kind of sheet has, so each is tested
    // before it is connected.
    for (QPushButton* b : {m_ok, m_cancel, m_apply, m_help, m_back, m_next, m_finish})
        if (b)
            qmfc::ConnectControl(b, this);
    // F1 reaches the active page as an accelerator to translate, as the pages expect.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), m_window);
    QObject::connect(f1, &QShortcut::activated, m_window, [this] {
        CPropertyPage* page = GetActivePage();
        if (!page || !page->IsPageCreated())
            return;
        // Both structures live on the stack and are passed by address, so a page may read them
        // only while SendMessage runs. NotifyPage is not used because it has no way to carry the
        // key message in lParam.
        MSG msg;
        msg.hwnd = m_window->focusWidget();
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_F1;
        PSHNOTIFY nm;
        nm.hdr.hwndFrom = GetSafeHwnd();
        nm.hdr.code = PSN_TRANSLATEACCELERATOR;
        nm.lParam = reinterpret_cast<LPARAM>(&msg);
        page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    });
    // Forms for all pages are loaded now, so that FitWindow can measure the largest one. The page
    // windows, and with them OnInitDialog, still wait for the first activation.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        MakeSlot(m_pages[i]);
        AddTab(static_cast<int>(i));
    }
    return true;
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    // A window left over from an earlier Create is removed first, as the members can describe only
    // one window at a time.
    TearDown();
    if (!BuildWindow(true))
        return -1;
    // -1 stands for "not ended yet". A page may call EndDialog while it initialises, and the modal
    // loop is then skipped; if the loop ends with the value still -1, the sheet counts as
    // cancelled.
    m_result = -1;
    OnInitDialog();
    // The start index is held within the list: 5 with three pages gives 2, and an empty sheet
    // gives -1, which activates nothing. Direction 1 lets a wizard move forward past a start page
    // that declines.
    ActivatePage(std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1), 1);
    FitWindow();
    if (m_result == -1)
        qmfc::RunModal(m_window, IsWizard() ? qmfc::ModalKind::Wizard : qmfc::ModalKind::PropertySheet);
    const int result = m_result == -1 ? IDCANCEL : m_result;
    TearDown();
    // Pages that came as handles are gone after this call, while pages added by pointer stay in
    // the list for another run.
    ReleaseHandles();
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD)
{
    if (parent)
        m_pParentWnd = parent;
    TearDown();
    if (!BuildWindow(false))
        return FALSE;
    OnInitDialog();
    ActivatePage(std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1), 1);
    FitWindow();
    m_window->show();
    return TRUE;
}

void CPropertySheet::FitWindow()
{
    if (!m_window)
        return;
    qmfc::FitTitle(m_window);
    if (!IsWizard()) {
        // The largest page decides, and every tab shows without scroll arrows while the smallest
        // screen allows; the forms' layouts then grow with the sheet. Its least size stays the
        // layout's, so that a page filled later (a list fitted to its rows) widens the open sheet.
        m_stack->setMinimumSize(kCommonPageArea);
        // The minimum set above makes the size hint at least a common page, and is taken back once
        // the hint is read. The limits then apply per dimension: a hint of 1400 x 600 becomes 1272
        // x 600, or less on a smaller screen.
        QSize size = m_window->sizeHint();
        m_stack->setMinimumSize(0, 0);
        size = size.boundedTo(kLargestSheet);
        if (const QScreen* screen = m_window->screen())
            size = size.boundedTo(screen->availableGeometry().size());
        m_window->resize(size);
        return;
    }
    m_window->adjustSize();
    QSize size = m_window->size();
    if (m_header) {
        // One size for every page: measured with the header and with the watermark shown.
        const bool header = !m_header->isHidden();
        const bool watermark = !m_watermark->isHidden();
        // Shows the opposite of the current state, measures again and keeps the larger width and
        // height: 520 x 400 and 620 x 380 give 620 x 400, and never less than 500 x 360. The old
        // visibility is put back afterwards, so the current page looks as before.
        m_header->setVisible(!header);
        m_headerLine->setVisible(!header);
        m_watermark->setVisible(!watermark && m_psh.hbmWatermark);
        m_window->adjustSize();
        size = size.expandedTo(m_window->size()).expandedTo(QSize(500, 360));
        m_header->setVisible(header);
        m_headerLine->setVisible(header);
        m_watermark->setVisible(watermark);
    }
    // The measured size also becomes the minimum, so moving between pages with and without header
    // does not ask for more room than the window has.
    m_window->setMinimumSize(size);
    m_window->resize(size);
}

void CPropertySheet::EndDialog(int result)
{
    // Stored before anything else, since DoModal takes its return value from here and not from the
    // dialog's own result.
    m_result = result;
    if (!m_window)
        return;
    if (m_modal) {
        m_window->finish(result);
        return;
    }
    // A modeless sheet goes away once the handler that closed it has returned.
    m_window->hide();
    // Deleting the window right here would pull it from under the button or message still being
    // handled. With m_window as context object, the call is dropped if the window is destroyed
    // earlier.
    QTimer::singleShot(0, m_window, [this] {
        TearDown();
        ReleaseHandles();
    });
}

BOOL CPropertySheet::DestroyWindow()
{
    // Only an open modeless sheet is taken down here; a modal one is still needed by DoModal,
    // which tears it down after its loop.
    if (!m_window || m_modal)
        return CWnd::DestroyWindow();
    TearDown();
    ReleaseHandles();
    return TRUE;
}

void CPropertySheet::ReleaseHandles()
{
    // The handles are collected and the entries cleared before the first callback runs. A callback
    // may delete its page, and by then the page no longer knows the sheet and the list no longer
    // names the page.
    std::vector<HPROPSHEETPAGE> handles;
    for (Entry& e : m_pages) {
        if (e.handle) {
            handles.push_back(e.handle);
            if (e.page)
                e.page->SetSheet(nullptr);
            e.page = nullptr;
            e.handle = nullptr;
        }
    }
    // This also drops entries whose page was destroyed earlier and cleared by ForgetPage.
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(), [](const Entry& e) { return !e.page; }), m_pages.end());
    for (HPROPSHEETPAGE h : handles)
        DestroyPropertySheetPage(h);
}

void CPropertySheet::TearDown()
{
    if (!m_window)
        return;
    QWidget* w = Detach();
    // The members are cleared before the delete, so whatever runs while the widgets are destroyed
    // finds a sheet without a window instead of dangling pointers.
    OnWidgetDestroyed();
    delete w;
}

void CPropertySheet::OnWidgetDestroyed()
{
    // Returns the sheet to its state before BuildWindow: the widgets are only forgotten here, not
    // deleted. Finish text, button flags and the close state start afresh too, so one run does not
    // leak into the next.
    m_window = nullptr;
    m_tabs = nullptr;
    m_stack = nullptr;
    m_header = m_headerLine = nullptr;
    m_headerTitle = m_headerSubTitle = m_headerBitmap = m_watermark = nullptr;
    m_ok = m_cancel = m_apply = m_help = m_back = m_next = m_finish = nullptr;
    m_active = -1;
    m_finishText.Empty();
    m_cancelToClose = false;
    m_wizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    for (Entry& e : m_pages)
        e.slot = nullptr;
}

LRESULT CPropertySheet::NotifyPage(int index, UINT code)
{
    CPropertyPage* page = GetPage(index);
    // A page that was never shown has no window to receive the message; answering 0 makes it agree
    // to everything, so callers can loop over the pages without testing for this.
    if (!page || !page->IsPageCreated())
        return 0;
    PSHNOTIFY nm;
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = 0;
    nm.hdr.code = code;
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

bool CPropertySheet::LeaveActivePage()
{
    if (m_active < 0)
        return true;
    // The page's OnKillActive fetches and checks its data here. Any result but 0 means that it
    // wants to stay, and the caller must then give up the change.
    return NotifyPage(m_active, PSN_KILLACTIVE) == 0;
}

bool CPropertySheet::ActivatePage(int index, int direction)
{
    while (index >= 0 && index < GetPageCount()) {
        // Held by value: a page may add pages to the sheet while it starts.
        CPropertyPage* const page = m_pages[static_cast<std::size_t>(index)].page;
        QWidget* const slot = m_pages[static_cast<std::size_t>(index)].slot;
        if (!page || !slot)
            return false;
        // The page window is built on the first visit only, and before PSN_SETACTIVE, which would
        // not reach a page without one.
        if (!page->IsPageCreated()) {
            page->SetSheet(this);
            page->CreatePageWindow(slot);
        }
        // m_active is set before the page is notified, so a page that asks the sheet for the
        // active page, or sets the wizard buttons from OnSetActive, already works on itself.
        m_active = index;
        m_stack->setCurrentWidget(slot);
        if (m_tabs) {
            m_switching = true;
            m_tabs->setCurrentIndex(index);
            m_switching = false;
        }
        UpdateWizardChrome();
        const LRESULT r = NotifyPage(index, PSN_SETACTIVE);
        // Moving Next from page 0, a refusal by page 1 leads on to page 2; moving Back, the index
        // falls until a page accepts. With direction 0, or in a tabbed sheet, the page is shown
        // whatever it answers.
        if (r == -1 && IsWizard() && direction != 0) {
            // The page declines: go on in the same direction.
            index += direction;
            continue;
        }
        UpdateButtons();
        focusFirstControl(slot);
        return true;
    }
    return false;
}

void CPropertySheet::UpdateWizardChrome()
{
    if (!IsWizard() || !m_header)
        return;
    CPropertyPage* page = GetActivePage();
    // A page with PSP_HIDEHEADER, typically welcome or completion, shows the watermark instead of
    // the header. Without PSH_WIZARD97 neither appears.
    const bool exterior = page && (page->m_psp.dwFlags & PSP_HIDEHEADER);
    const bool wizard97 = (m_psh.dwFlags & PSH_WIZARD97) != 0;
    m_header->setVisible(wizard97 && !exterior);
    m_headerLine->setVisible(wizard97 && !exterior);
    m_watermark->setVisible(wizard97 && exterior && m_psh.hbmWatermark);
    if (page) {
        m_headerTitle->setText(page->m_psp.dwFlags & PSP_USEHEADERTITLE ? page->m_psp.strHeaderTitle.q() : QString());
        m_headerSubTitle->setText(page->m_psp.dwFlags & PSP_USEHEADERSUBTITLE ? page->m_psp.strHeaderSubTitle.q()
                                                                               : QString());
    }
    // Welcome and completion pages sit on the window colour of the watermark side.
    if (QWidget* body = m_window->findChild<QWidget*>(QStringLiteral("wizBody"))) {
        body->setAutoFillBackground(exterior);
        // The palette is taken from the window each time, not from the body, so the colour of an
        // exterior page does not stay behind on the next interior one.
        QPalette pal = m_window->palette();
        if (exterior)
            pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        body->setPalette(pal);
    }
}

void CPropertySheet::UpdateButtons()
{
    if (!m_window)
        return;
    int defId = IDOK;
    if (IsWizard()) {
        const bool custom = !m_finishText.IsEmpty();
        // Finish takes the place of Next, so one of the two shows at a time. Flags for Back and
        // Finish without a text give Back and Finish; a finish text hides Back as well, and
        // enables Finish even if only Back and Next are set.
        const bool finishMode = custom || (m_wizButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH));
        m_back->setVisible(!custom);
        m_back->setEnabled(m_wizButtons & PSWIZB_BACK);
        m_next->setVisible(!finishMode);
        m_next->setEnabled(m_wizButtons & PSWIZB_NEXT);
        m_finish->setVisible(finishMode);
        // A finish text enables Finish until a page asks for it disabled.
        m_finish->setEnabled((m_wizButtons & PSWIZB_FINISH) || (custom && !(m_wizButtons & PSWIZB_DISABLEDFINISH)));
        if (custom)
            m_finish->setText(m_finishText.q());
        // Whether a button shows with the sheet, not whether it shows yet: the first page sets the
        // buttons before the window is shown, and a dialog shown without a default button makes
        // the first push button of its focus chain the default, there a button of a hidden page.
        if (!m_next->isHidden() && m_next->isEnabled())
            defId = ID_WIZNEXT;
        else if (!m_finish->isHidden() && m_finish->isEnabled())
            defId = ID_WIZFINISH;
        else
            defId = 0; // Return does nothing then: it must never cancel the whole wizard
    } else {
        if (m_cancelToClose) {
            // After a change that cannot be undone there is nothing left to cancel, so OK only
            // closes. OnWidgetDestroyed resets the flag with the window.
            m_ok->setText(QObject::tr("Close"));
            m_cancel->setEnabled(false);
        }
    }
    // Sent as a message instead of set directly, so that m_defId and the buttons' default marks
    // change in one place.
    SendMessage(DM_SETDEFID, static_cast<WPARAM>(defId));
}

bool CPropertySheet::ApplyAll()
{
    // The active page gets PSN_KILLACTIVE first, because its controls may hold input that has not
    // reached its members; OnApply then works on current data.
    if (!LeaveActivePage())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        // Pages never visited have nothing to apply. The others are asked in list order, and those
        // before a refusal have already applied their changes by then.
        if (!page || !page->IsPageCreated())
            continue;
        const LRESULT r = NotifyPage(i, PSN_APPLY);
        if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
            // PSNRET_INVALID brings up the page that refused, so the user sees what to correct. A
            // page whose OnApply returns FALSE answers PSNRET_INVALID_NOCHANGEPAGE instead, and
            // the view stays where it is.
            if (r == PSNRET_INVALID && i != m_active)
                ActivatePage(i, 0);
            return false;
        }
    }
    if (m_apply)
        m_apply->setEnabled(false);
    return true;
}

void CPropertySheet::DoCancel()
{
    // Only the active page can stop the cancel. After that every page with a window is told to
    // reset, whether it was changed or not.
    if (m_active >= 0 && NotifyPage(m_active, PSN_QUERYCANCEL) != 0)
        return;
    for (int i = 0; i < GetPageCount(); ++i)
        NotifyPage(i, PSN_RESET);
    EndDialog(IDCANCEL);
}

void CPropertySheet::DoWizardMove(bool next)
{
    if (m_active < 0)
        return;
    // The page is asked where to go before it is asked to leave, so a move that leads nowhere does
    // not run its data exchange.
    const LRESULT r = NotifyPage(m_active, next ? PSN_WIZNEXT : PSN_WIZBACK);
    if (r == -1)
        return;
    int target = -1;
    // From page 1 with Next, 0 leads to page 2. Another value is looked up as a template id: 205
    // goes to the page built from template 205, and if none matches, target stays -1 and the
    // wizard does not move.
    if (r == 0) {
        target = m_active + (next ? 1 : -1);
    } else {
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i) && GetPage(i)->m_nIDTemplate == static_cast<UINT>(r))
                target = i;
    }
    if (target < 0 || target >= GetPageCount())
        return;
    if (!LeaveActivePage())
        return;
    // The direction is passed on even after a jump by template id, so a target that declines is
    // skipped the way the user was heading.
    ActivatePage(target, next ? 1 : -1);
}

void CPropertySheet::DoFinish()
{
    if (m_active < 0)
        return;
    // The page answers first and the sheet's own OnWizardFinishing is called only if it agrees. No
    // PSN_KILLACTIVE is sent from here, so a page that needs its controls read must do that in
    // OnWizardFinish.
    if (NotifyPage(m_active, PSN_WIZFINISH) != 0 || !OnWizardFinishing())
        return;
    EndDialog(ID_WIZFINISH);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The message map comes first, so a derived sheet can take over any of the standard buttons
    // below by handling its id.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (ApplyAll())
            EndDialog(IDOK);
        return TRUE;
    case IDCANCEL:
        // Cancel commands also come from the window's onCancel, which knows nothing of the
        // disabled button, so its state is checked here as well.
        if (m_cancelToClose && m_cancel && !m_cancel->isEnabled())
            return TRUE;
        DoCancel();
        return TRUE;
    case ID_APPLY_NOW:
        ApplyAll();
        return TRUE;
    case IDHELP:
        NotifyPage(m_active, PSN_HELP);
        return TRUE;
    case ID_WIZNEXT:
        DoWizardMove(true);
        return TRUE;
    case ID_WIZBACK:
        DoWizardMove(false);
        return TRUE;
    case ID_WIZFINISH:
        DoFinish();
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_SETWIZBUTTONS:
        m_wizButtons = static_cast<DWORD>(lParam);
        UpdateButtons();
        return 0;
    case PSM_SETFINISHTEXT:
        // The text is copied, so the sender's buffer need not outlive the call. A null pointer
        // clears it and brings back the normal buttons.
        m_finishText = lParam ? CString(reinterpret_cast<LPCWSTR>(lParam)) : CString();
        UpdateButtons();
        return 0;
    case PSM_CHANGED:
        if (m_apply)
            m_apply->setEnabled(true);
        return 0;
    case PSM_UNCHANGED:
        return 0;
    case PSM_CANCELTOCLOSE:
        m_cancelToClose = true;
        UpdateButtons();
        return 0;
    case PSM_APPLY:
        return ApplyAll() ? TRUE : FALSE;
    case PSM_SETCURSEL:
        return SetActivePage(static_cast<int>(wParam));
    case PSM_SETTITLE:
        SetTitle(reinterpret_cast<LPCWSTR>(lParam));
        return 0;
    case PSM_GETCURRENTPAGEHWND:
        return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->GetSafeHwnd() : nullptr);
    case PSM_PRESSBUTTON: {
        // Indexed by the PSBTN_ value, so the order has to match GetButton: 2 finds m_finish there
        // and sends ID_WIZFINISH here. The bound of 6 belongs to these seven entries.
        static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
        if (wParam > 6)
            return FALSE;
        QAbstractButton* b = GetButton(static_cast<int>(wParam));
        // A press succeeds only where a user could click, which includes that the sheet is on
        // screen; before it is shown this returns FALSE.
        if (!b || !b->isVisible() || !b->isEnabled())
            return FALSE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ids[wParam]), BN_CLICKED),
                    reinterpret_cast<LPARAM>(static_cast<HWND>(b)));
        return TRUE;
    }
    case DM_SETDEFID: {
        m_defId = static_cast<int>(wParam);
        // Every button is updated, so the previous default loses its mark. Id 0 matches none of
        // them and leaves Return without effect.
        for (QPushButton* b : {m_ok, m_cancel, m_apply, m_help, m_back, m_next, m_finish})
            if (b)
                b->setDefault(b->property(ControlIdProperty()).toInt() == m_defId);
        return TRUE;
    }
    case WM_CLOSE:
        // Closing by message follows the Cancel path, so the active page can still object and the
        // pages get their reset.
        DoCancel();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
