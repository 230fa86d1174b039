#pragma once
// CMyHyperLink: a static text that looks and acts like a web link: underlined, blue, red while
// hovered, dark blue once visited. A click opens the target (http, https and mailto addresses
// only, through the desktop's URL handler) or, when asked, tells the parent instead.
#include "platform/mfc/ui/static.h"

#include <QColor>
#include <QPointer>
#include <functional>

class QUrl;

// Sent to the parent instead of opening the target: wParam the control id, lParam 0.
constexpr UINT WM_HYPERLINK_CLICKED = WM_USER + 101;

class CMyHyperLink : public CStatic {
public:
    CMyHyperLink();
    ~CMyHyperLink() override;

    void SetLinkText(CString text);
    void SetLinkTarget(CString target);
    const CString& GetLinkText() const { return m_strLinkText; }
    const CString& GetLinkTarget() const { return m_strLinkTarget; }
    void SetNotifyParent(BOOL notify) { m_bNotifyParent = notify ? 1 : 0; }
    BOOL IsVisited() const { return m_bVisited; }
    BOOL IsHovered() const { return m_bHover; }
    QColor CurrentColor() const;

    // Opens the target (FALSE when refused or it could not be opened), marks the link visited.
    BOOL Click();
    // Whether a target may be opened: http, https and mailto addresses only.
    static BOOL IsOpenableTarget(const CString& target);
    // The desktop's URL handler; tests put their own in.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);

    void PreSubclassWindow() override;

    static constexpr QRgb kNormalColor = 0x0000FF;
    static constexpr QRgb kHoverColor = 0xFF0000;
    static constexpr QRgb kVisitedColor = 0x05228F;

private:
    class Watcher;
    void UpdateColor();
    void SetHover(bool hover);
    QPointer<QObject> m_watcher;
    CString m_strSpare;
    CString m_strLinkText;
    CString m_strLinkTarget;
    BYTE m_bNotifyParent = 0;
    BYTE m_bHover = 0;
    BYTE m_bVisited = 0;
};
