#pragma once
// CHintBalloon: the small popup that explains why a field is invalid: an error icon, a bold title
// and the rule, on the invalid colour, centred below the field. One is shown at a time; it goes
// away when the field is typed in, loses the focus, is destroyed, or after a while.
#include <QPointer>
#include <QString>

class QWidget;

class CHintBalloon {
public:
    static void Show(QWidget* anchor, const QString& title, const QString& text);
    static void Hide();
    // The popup now shown (null when none); tests read its texts and grab it.
    static QWidget* Current();
    static QWidget* Anchor();
    // Time after which the popup hides by itself.
    static constexpr int kTimeoutMs = 10000;
};
