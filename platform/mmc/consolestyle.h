#pragma once
// CConsoleStyle: the application's own style, drawn by it unchanged, except that the pictures Qt
// asks for while it builds a menu bar or a toolbar (the overflow arrow, shown only when the bar is
// too narrow) are made when first drawn. Made at once, the first of them loads every image plugin
// before the window is painted.
#include <QProxyStyle>

class CConsoleStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Puts the style over the application's current one (once; a second call does nothing), and
    // keeps the painter's helper threads to one.
    static void Install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    explicit CConsoleStyle(QStyle* base);
};
