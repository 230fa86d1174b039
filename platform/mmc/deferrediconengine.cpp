/*
 * Forwards drawing, size and name requests to an inner QIcon that Icon() builds on first use and
 * then keeps.
 */
#include "platform/mmc/deferrediconengine.h"

#include <QPainter>

CDeferredIconEngine::CDeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

const QIcon& CDeferredIconEngine::Icon()
{
    if (!m_made) {
        // Set before the maker runs, so a call back into this engine gets the still empty icon
        // instead of recursing.
        m_made = true;
        if (m_make) m_icon = m_make();
        // Frees whatever the maker captured.
        m_make = nullptr;
    }
    return m_icon;
}

void CDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize CDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().actualSize(size, mode, state);
}

QPixmap CDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().pixmap(size, mode, state);
}

QPixmap CDeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return Icon().pixmap(size, scale, mode, state);
}

QList<QSize> CDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

QString CDeferredIconEngine::iconName()
{
    return Icon().name();
}

bool CDeferredIconEngine::isNull()
{
    // Calling Icon() here would build the picture just to answer the question.
    return m_made && m_icon.isNull();
}

QString CDeferredIconEngine::key() const
{
    return QStringLiteral("CDeferredIconEngine");
}

QIconEngine* CDeferredIconEngine::clone() const
{
    // A copy taken before first use gets the maker and builds its own icon; a later one gets the
    // finished icon and an empty maker.
    auto* copy = new CDeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
}
