#include "store/accessmessagebox.h"

#include <QCoreApplication>
#include <QThread>

namespace {
CAccessMessageBox::Handler& handlerSlot()
{
    static CAccessMessageBox::Handler handler;
    return handler;
}
} // namespace

void CAccessMessageBox::SetHandler(Handler handler)
{
    handlerSlot() = std::move(handler);
}

void CAccessMessageBox::Show(const CString& text)
{
    // A box belongs to the window's thread; a worker's failure stays in its access object's last
    // error, which its report shows.
    if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        return;
    if (handlerSlot())
        handlerSlot()(text);
}
