#pragma once
// CPaintWatch: runs an action once, after the next frame of a window has been painted. The console
// shows its window first and loads the snap-in after that, so an administrator sees it at once.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class CPaintWatch : public QObject {
public:
    // The action runs from the event loop once the window's next paint pass is over, or after
    // kLongestWaitMs when the window is not painted (a window that starts minimised); never when
    // the window goes first, nor when a context is given and goes first.
    static void AfterNextPaint(QWidget* window, std::function<void()> action, QObject* context = nullptr);
    // Runs the event loop until then (the window shown first).
    static void WaitForNextPaint(QWidget* window);
    static constexpr int kLongestWaitMs = 2000;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPaintWatch(QWidget* window, std::function<void()> action, QObject* context);
    void Run();

    QWidget* m_window;
    std::function<void()> m_action;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    bool m_painted = false;
};
