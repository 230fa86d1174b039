/*
 * Turns a static label into a link. PreSubclassWindow styles the label and installs a Watcher,
 * which feeds hover changes to SetHover and left clicks to Click; Click either messages the parent
 * or passes an accepted target to the opener. The hover and visited flags meet in CurrentColor,
 * which UpdateColor paints into the label's palette. The opener is a single slot shared by all
 * links.
 */
#include "console/controls/myhyperlink.h"
#include "platform/win/webaddress.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace {
CMyHyperLink::UrlOpener& openerSlot()
{
    static CMyHyperLink::UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}
} // namespace

class CMyHyperLink::Watcher : public QObject {
public:
    // The label is the QObject parent, so the watcher dies with it; the link's QPointer then reads
    // null and its destructor deletes nothing twice.
    Watcher(CMyHyperLink* owner, QLabel* label) : QObject(label), m_owner(owner), m_label(label) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_label)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            m_owner->SetHover(true);
            return false;
        case QEvent::Leave:
            m_owner->SetHover(false);
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Counts only when the button is let go inside the label, so dragging off cancels the
            // click.
            if (mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint()))
                m_owner->Click();
            return true;
        }
        default:
            return false;
        }
    }

private:
    CMyHyperLink* m_owner;
    QLabel* m_label;
};

CMyHyperLink::CMyHyperLink() = default;

CMyHyperLink::~CMyHyperLink()
{
    delete m_watcher.data();
}

// Hands back the opener it replaces, so a caller can restore it afterwards; with an empty one in
// place, Click answers FALSE for an accepted target.
CMyHyperLink::UrlOpener CMyHyperLink::SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return previous;
}

void CMyHyperLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    QLabel* label = Label();
    if (!label)
        return;
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_Hover);
    // The former watcher goes first, so a repeated call leaves no stale filter behind.
    delete m_watcher.data();
    auto* watcher = new Watcher(this, label);
    label->installEventFilter(watcher);
    m_watcher = watcher;
    UpdateColor();
}

void CMyHyperLink::SetLinkText(CString text)
{
    m_strLinkText = text;
    SetWindowText(text);
}

void CMyHyperLink::SetLinkTarget(CString target)
{
    m_strLinkTarget = target;
    if (QLabel* label = Label())
        label->setToolTip(target.q());
}

QColor CMyHyperLink::CurrentColor() const
{
    // Visited wins over hover, so a visited link no longer turns red.
    if (m_bVisited)
        return QColor(kVisitedColor);
    return QColor(m_bHover ? kHoverColor : kNormalColor);
}

void CMyHyperLink::UpdateColor()
{
    QLabel* label = Label();
    if (!label)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, CurrentColor());
    label->setPalette(pal);
    label->update();
}

void CMyHyperLink::SetHover(bool hover)
{
    m_bHover = hover ? 1 : 0;
    UpdateColor();
}

BOOL CMyHyperLink::IsOpenableTarget(const CString& target)
{
    const QUrl url(target.q().trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return FALSE;
    const QString scheme = url.scheme().toLower();
    // The recipient is the path of a mailto URL, so a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? FALSE : TRUE;
    return IsWebAddress(url) ? TRUE : FALSE;
}

BOOL CMyHyperLink::Click()
{
    BOOL done = TRUE;
    if (m_bNotifyParent) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_HYPERLINK_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    } else if (!IsOpenableTarget(m_strLinkTarget)) {
        // Only web and mail addresses: a file or program named here is never started.
        qWarning().noquote() << "link target refused:" << m_strLinkTarget.q();
        done = FALSE;
    } else {
        const UrlOpener& open = openerSlot();
        done = open && open(QUrl(m_strLinkTarget.q().trimmed())) ? TRUE : FALSE;
    }
    // Reached from each branch: a refused target or a failed opening marks the link visited as
    // well.
    m_bVisited = 1;
    UpdateColor();
    return done;
}
