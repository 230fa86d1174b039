#pragma once
// CRefreshWorker: the one automatic refresh of the process. While a node with automatic refresh
// is shown, a Qt timer on the GUI thread ticks every second and posts the console's refresh
// command at once and then whenever more ticks than the node's interval have passed. Every tick
// first checks through the root state's registry that the node still lives, and stops when not.
#include "platform/win/wintypes.h"

#include <QTimer>
#include <functional>

class CFolder;
class CComponent;
class SnapinRootState;

class CRefreshWorker {
public:
    static CRefreshWorker& Instance();

    // One worker per process: a second start while it runs changes nothing.
    bool Start(CComponent* view, CFolder* node, SnapinRootState* root);
    void Stop();
    bool IsRunning() const { return m_running; }
    CFolder* Node() const { return m_node; }
    CComponent* View() const { return m_view; }

    // One second passed.
    void Tick();

    // The console's main window, taken by every view.
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    // Tests drive the ticks themselves and watch the posts.
    void SetManualClock(bool manual) { m_manualClock = manual; }
    void SetPoster(std::function<void(HWND window)> poster) { m_poster = std::move(poster); }

private:
    CRefreshWorker();
    void Post();

    QTimer m_timer;
    bool m_running = false;
    bool m_firstPass = false;
    bool m_manualClock = false;
    int m_count = 0;
    CFolder* m_node = nullptr;
    CComponent* m_view = nullptr;
    SnapinRootState* m_root = nullptr;
    HWND m_mainWindow = nullptr;
    std::function<void(HWND)> m_poster;
};
