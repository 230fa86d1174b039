/*
 * Drives Qt's application-wide stack of override cursors: a begin pushes one, an end pops one, and
 * m_on keeps the destructor from popping again after Restore.
 */
#include "platform/mfc/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor()
{
    BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (m_on)
        EndWaitCursor();
}

void CWaitCursor::Restore()
{
    if (m_on) {
        EndWaitCursor();
        m_on = false;
    }
}

void BeginWaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
