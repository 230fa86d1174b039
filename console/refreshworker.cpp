#include "console/refreshworker.h"

#include "console/folder.h"
#include "console/snapinrootstate.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/mmc/mmctypes.h"

#include <QMetaObject>
#include <QWidget>

namespace {
constexpr int kTickMs = 1000;
}

CRefreshWorker& CRefreshWorker::Instance()
{
    static CRefreshWorker worker;
    return worker;
}

CRefreshWorker::CRefreshWorker()
{
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { Tick(); });
}

bool CRefreshWorker::Start(CComponent* view, CFolder* node, SnapinRootState* root)
{
    if (m_running || !node || !root) return false;
    m_running = true;
    m_firstPass = true;
    m_count = 0;
    m_node = node;
    m_view = view;
    m_root = root;
    if (!m_manualClock) {
        m_timer.start();
        Tick(); // the first pass posts at once
    }
    return true;
}

void CRefreshWorker::Stop()
{
    m_timer.stop();
    m_running = false;
    m_node = nullptr;
    m_view = nullptr;
    m_root = nullptr;
}

void CRefreshWorker::Tick()
{
    if (!m_running) return;
    // The node may have gone since the last tick.
    CFolder* node = m_root ? m_root->FindFolder(m_node) : nullptr;
    if (!node) {
        Stop();
        return;
    }
    ++m_count;
    const int interval = node->GetRefreshInterval();
    if (m_firstPass || (interval != 0 && m_count > interval)) {
        m_firstPass = false;
        m_count = 0;
        Post();
    } else if (interval == 0) {
        m_count = 0;
    }
}

void CRefreshWorker::Post()
{
    if (m_poster) {
        m_poster(m_mainWindow);
        return;
    }
    if (!m_mainWindow) return;
    // The console's window takes its messages through an invokable handler; a window of the
    // window layer through its message map. The handler's argument types are the window layer's
    // own, which Qt cannot copy into a queued call: the call is queued as a whole and made
    // directly once its turn comes.
    QWidget* window = static_cast<QWidget*>(m_mainWindow);
    if (window->metaObject()->indexOfMethod("OnConsoleMessage(UINT,WPARAM,LPARAM)") < 0) {
        PostMessage(m_mainWindow, WM_COMMAND, MMC_REFRESH_COMMAND, 0);
        return;
    }
    QMetaObject::invokeMethod(
        window,
        [window] {
            QMetaObject::invokeMethod(window, "OnConsoleMessage", Qt::DirectConnection, Q_ARG(UINT, WM_COMMAND),
                                      Q_ARG(WPARAM, MMC_REFRESH_COMMAND), Q_ARG(LPARAM, 0));
        },
        Qt::QueuedConnection);
}
