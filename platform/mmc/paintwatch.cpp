#include "platform/mmc/paintwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

CPaintWatch::CPaintWatch(QWidget* window, std::function<void()> action, QObject* context)
    : QObject(window), m_window(window), m_action(std::move(action)), m_context(context), m_hasContext(context != nullptr)
{
    // Children paint in the window's pass: any widget of the window counts.
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kLongestWaitMs, this, &CPaintWatch::Run);
}

void CPaintWatch::Run()
{
    if (!m_action) return;
    QCoreApplication::instance()->removeEventFilter(this);
    const std::function<void()> action = std::move(m_action);
    m_action = nullptr;
    deleteLater();
    if (m_hasContext && !m_context) return;
    action();
}

void CPaintWatch::AfterNextPaint(QWidget* window, std::function<void()> action, QObject* context)
{
    if (window && action) new CPaintWatch(window, std::move(action), context);
}

void CPaintWatch::WaitForNextPaint(QWidget* window)
{
    if (!window) return;
    QEventLoop loop;
    AfterNextPaint(window, [&loop] { loop.quit(); });
    loop.exec();
}

bool CPaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == m_window) {
        m_painted = true;
        // After the pass, from the event loop; the watch goes with the window if that is first.
        QTimer::singleShot(0, this, &CPaintWatch::Run);
    }
    return false;
}
