/*
 * Shows a title, rows or a message, and clickable links on a scrollable page that callers fill
 * through IDispatch. Invoke unpacks the arguments and passes them to ShowData or ShowLinks, which
 * copy the block into members and call Rebuild to make a new page from them. Data and links are
 * replaced independently, so refreshing one keeps the other. A click on a link goes through
 * ClickLink to the connected sink, together with the node that came with the links.
 */
#include "platform/mmc/summaryview.h"
#include "platform/win/webaddress.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QRegularExpression>
#include <QUrl>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Upper bounds on the rows and links taken from one block, which also limit how many labels a page
// creates.
constexpr LONG kMaxRows = 1000;
constexpr LONG kMaxLinks = 100;

// The length comes from the BSTR itself, so embedded null characters are kept; a null BSTR becomes
// an empty string.
QString FromBstr(BSTR s) { return s ? QString::fromWCharArray(s, static_cast<qsizetype>(SysStringLen(s))) : QString(); }

// A block's or node's address as the caller passed it.
const void* AddressOf(const VARIANT& v)
{
    if (v.vt & VT_BYREF) return v.byref;
    if (v.vt == VT_I8 || v.vt == VT_UI8) return reinterpret_cast<const void*>(static_cast<quintptr>(v.ullVal));
    // The detour through quint32 widens with zeros: an lVal of -1 becomes 0xFFFFFFFF, not an
    // address with all upper bits set.
    if (v.vt == VT_I4 || v.vt == VT_INT || v.vt == VT_UI4) return reinterpret_cast<const void*>(static_cast<quintptr>(static_cast<quint32>(v.lVal)));
    return nullptr;
}
// Types not handled here yield 0. As a kind, 0 matches neither block type, so ShowData just
// clears; as a size, it lets no rows or links be read.
LONG LongOf(const VARIANT& v)
{
    if (v.vt == VT_I4 || v.vt == VT_INT || v.vt == VT_UI4) return v.lVal;
    if (v.vt == VT_I2) return v.iVal;
    if (v.vt == VT_I8 || v.vt == VT_UI8) return static_cast<LONG>(v.llVal);
    return 0;
}
// A row text may end in one web link, given as escaped text and ' <a href="URL">label</a>' (a
// product's update page). Anything else, or a link to anything but a web page, is plain text.
QUrl WebLinkOf(const QString& text)
{
    // No angle bracket may stand outside the single anchor, so a match contains no other markup.
    // The space before the anchor is required, though the text in front of it may be empty.
    static const QRegularExpression form(QStringLiteral(R"re(^[^<>]* <a href="([^"<>]+)">[^<>]*</a>$)re"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return {};
    // Strict parsing makes a malformed address an invalid QUrl instead of repairing it.
    const QUrl url(m.captured(1), QUrl::StrictMode);
    return IsWebAddress(url) ? url : QUrl();
}
} // namespace

bool CSummaryView::IsWebLink(const QString& text)
{
    return WebLinkOf(text).isValid();
}

CSummaryView::CSummaryView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("summaryView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);
    // Gives the scroll area a page, still empty, before the first Invoke.
    Rebuild();
}

CSummaryView::~CSummaryView()
{
    // Gives back the reference that QueryInterface returned when the sink was connected.
    if (m_sink) m_sink->Release();
}

HRESULT CSummaryView::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // All three ids lead to the same IDispatch pointer. No reference is counted, since AddRef and
    // Release are constants and the result pane owns the widget.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_SummaryControl) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Zero matches GetTypeInfo, which is not implemented: callers must use the fixed DISPIDs.
HRESULT CSummaryView::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CSummaryView::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (!params) return E_POINTER;
    // Arguments arrive last first.
    auto arg = [params](UINT i) -> const VARIANT& { return params->rgvarg[params->cArgs - 1 - i]; };
    switch (id) {
    case DISPID_SUMMARY_DATA:
        // The count is checked before arg() is used, because arg() indexes rgvarg without a test
        // of its own. With 3 arguments, arg(0) reads rgvarg[2], the first one the caller wrote.
        if (params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
        ShowData(LongOf(arg(0)), AddressOf(arg(1)), LongOf(arg(2)));
        return S_OK;
    case DISPID_SUMMARY_LINKS:
        if (params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
        ShowLinks(reinterpret_cast<LONG_PTR>(AddressOf(arg(0))), AddressOf(arg(1)), LongOf(arg(2)));
        return S_OK;
    case DISPID_SUMMARY_CONNECT: {
        if (params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
        // The old sink is released first, so connecting again replaces it and passing a
        // non-interface value such as 0 simply disconnects.
        if (m_sink) m_sink->Release();
        m_sink = nullptr;
        const VARIANT& v = arg(0);
        IUnknown* unknown = v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH ? v.punkVal : nullptr;
        if (unknown) unknown->QueryInterface(QUUIDOF(IEventFromOCX), reinterpret_cast<void**>(&m_sink));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Title, rows and message are all cleared first, so an unknown kind, a null block or a block that
// is too short leaves an empty page rather than old content.
void CSummaryView::ShowData(LONG kind, const void* block, LONG size)
{
    m_title.clear();
    m_rows.clear();
    m_message.clear();
    if (kind == SUMMARY_KIND_ROWS && block && size >= static_cast<LONG>(sizeof(SummaryHeader))) {
        const auto* header = static_cast<const SummaryHeader*>(block);
        m_title = FromBstr(header->title);
        // The size bounds the rows read, whatever the count claims.
        const LONG fit = static_cast<LONG>((size - sizeof(SummaryHeader)) / sizeof(SummaryRow));
        // For example, if the header takes 16 bytes and a row 24, a size of 64 fits (64 - 16) / 24
        // = 2 rows, even if the header says 5. A negative count makes the loop run zero times.
        const LONG count = std::min({header->count, fit, kMaxRows});
        const auto* rows = reinterpret_cast<const SummaryRow*>(header + 1);
        for (LONG i = 0; i < count; ++i) m_rows.push_back({FromBstr(rows[i].label), FromBstr(rows[i].text)});
    } else if (kind == SUMMARY_KIND_MESSAGE && block && size >= static_cast<LONG>(sizeof(SummaryMessage))) {
        const auto* message = static_cast<const SummaryMessage*>(block);
        m_title = FromBstr(message->title);
        m_message = FromBstr(message->first);
        const QString second = FromBstr(message->second);
        if (!second.isEmpty()) m_message += QStringLiteral("\n\n") + second;
    }
    Rebuild();
}

// The node is stored even if the block is null or empty, and is handed to the sink with later
// clicks. Entries without the B, N, P tag are skipped, so fewer links than the size allows may
// appear.
void CSummaryView::ShowLinks(LONG_PTR node, const void* block, LONG size)
{
    m_links.clear();
    m_node = node;
    if (block && size > 0) {
        const LONG count = std::min<LONG>(size / static_cast<LONG>(sizeof(SummaryLink)), kMaxLinks);
        const auto* links = static_cast<const SummaryLink*>(block);
        for (LONG i = 0; i < count; ++i)
            if (links[i].tag[0] == 'B' && links[i].tag[1] == 'N' && links[i].tag[2] == 'P') m_links.push_back({FromBstr(links[i].text), links[i].id});
    }
    Rebuild();
}

// Works only from the members, so they must be updated before the call. The page is filled
// completely before the scroll area takes it over.
void CSummaryView::Rebuild()
{
    // A fresh page each time; the scroll area deletes the previous one.
    m_content = new QWidget;
    m_content->setBackgroundRole(QPalette::Base);
    m_content->setAutoFillBackground(true);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(24, 18, 24, 18);
    m_layout->setSpacing(10);
    if (!m_title.isEmpty()) {
        auto* title = new QLabel(m_title, m_content);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setBold(true);
        title->setFont(f);
        title->setTextFormat(Qt::PlainText);
        m_layout->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto* message = new QLabel(m_message, m_content);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        m_layout->addWidget(message);
    }
    if (!m_rows.isEmpty()) {
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignLeft);
        form->setHorizontalSpacing(24);
        for (const auto& [label, text] : m_rows) {
            auto* l = new QLabel(label, m_content);
            l->setTextFormat(Qt::PlainText);
            l->setForegroundRole(QPalette::PlaceholderText);
            auto* t = new QLabel(text, m_content);
            // Only text of the checked form is rendered as rich text; everything else stays plain,
            // so markup in it is shown literally.
            if (IsWebLink(text)) {
                t->setTextFormat(Qt::RichText);
                t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
                // The address is taken again from the captured row text, so the same check decides
                // both the display and the opening.
                connect(t, &QLabel::linkActivated, this, [text] {
                    const QUrl url = WebLinkOf(text);
                    if (url.isValid()) QDesktopServices::openUrl(url);
                });
            } else {
                t->setTextFormat(Qt::PlainText);
                t->setTextInteractionFlags(Qt::TextSelectableByMouse);
            }
            form->addRow(l, t);
        }
        m_layout->addLayout(form);
    }
    if (!m_links.isEmpty()) {
        m_layout->addSpacing(8);
        for (const Link& link : m_links) {
            // The id is filled in first and the caption last, so a "%1" inside a caption is not
            // replaced. Escaping keeps the caption from adding markup.
            auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(link.id).arg(link.text.toHtmlEscaped()), m_content);
            l->setTextFormat(Qt::RichText);
            l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            // Queued: the snap-in may refill the view, deleting this label.
            connect(l, &QLabel::linkActivated, this, [this, text = link.text] { ClickLink(text); }, Qt::QueuedConnection);
            m_layout->addWidget(l);
        }
    }
    // The stretch takes up spare height and keeps the content at the top.
    m_layout->addStretch(1);
    m_scroll->setWidget(m_content);
}

QString CSummaryView::Title() const { return m_title; }

// ShowData fills either rows or a message, so this yields one line per row or a single message
// entry.
QStringList CSummaryView::Lines() const
{
    QStringList out;
    for (const auto& [label, text] : m_rows) out << label + QStringLiteral(": ") + text;
    if (!m_message.isEmpty()) out << m_message;
    return out;
}

QStringList CSummaryView::Links() const
{
    QStringList out;
    for (const Link& l : m_links) out << l.text;
    return out;
}

// Also the handler for real clicks. True means that the text matched and a sink is connected; an
// unknown text or a missing sink gives false.
bool CSummaryView::ClickLink(const QString& text)
{
    for (const Link& l : m_links)
        if (l.text == text) {
            if (m_sink) m_sink->OnLinkClicked(m_node, l.id);
            return m_sink != nullptr;
        }
    return false;
}
