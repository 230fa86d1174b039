#include "store/accessmessagebox.h"

#include <QCoreApplication>
#include <QThread>

namespace {
CAccessMessageBox::Handler& handlerSlot()
{
    static CAccessMessageBox::Handler handler;
    return handler;
}

CAccessMessageBox::QuestionHandler& questionSlot()
{
    static CAccessMessageBox::QuestionHandler handler;
    return handler;
}

int& quietLevel()
{
    static int level = 0;
    return level;
}

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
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
    if (!OnWindowThread() || quietLevel() > 0)
        return;
    if (handlerSlot())
        handlerSlot()(text);
}

void CAccessMessageBox::SetQuestionHandler(QuestionHandler handler)
{
    questionSlot() = std::move(handler);
}

bool CAccessMessageBox::AskYesNo(const CString& caption, const CString& text)
{
    return OnWindowThread() && questionSlot() && questionSlot()(caption, text);
}

CAccessMessageBox::Quiet::Quiet()
{
    // Boxes belong to the window's thread only, and so does this count.
    if (OnWindowThread())
        ++quietLevel();
}

CAccessMessageBox::Quiet::~Quiet()
{
    if (OnWindowThread())
        --quietLevel();
}
