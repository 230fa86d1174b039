#pragma once
// CDeferredIconEngine: an icon made when it is first drawn or asked about. The style's own icons
// read every size of their pictures as they are made, and most menus of the console window are
// never opened; made at once they were a good part of its start-up.
#include <QIcon>
#include <QIconEngine>
#include <functional>

class CDeferredIconEngine : public QIconEngine {
public:
    // make must never give a null icon (the engine answers "not null" before it ran).
    explicit CDeferredIconEngine(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

    bool IsMade() const { return m_made; }

private:
    const QIcon& Icon();

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};
