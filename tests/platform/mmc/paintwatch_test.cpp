#include "platform/mmc/paintwatch.h"
#include "tests/fixtures/widgetsapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        ++paints;
    }
};

void ProcessFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

TEST(PaintWatch, RunsOnceAfterTheWindowsFirstPaint)
{
    WidgetsTestApp();
    QWidget window;
    auto* child = new CountingWidget;
    child->setParent(&window);
    window.resize(200, 100);
    int paintsSeen = -1, runs = 0;
    CPaintWatch::AfterNextPaint(&window, [&] {
        paintsSeen = child->paints;
        ++runs;
    });
    EXPECT_EQ(runs, 0);
    window.show();
    ProcessFor(300);
    window.update();
    ProcessFor(100);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(paintsSeen, 1); // the child had painted in that pass
}

TEST(PaintWatch, WaitingReturnsOnceTheWindowWasPainted)
{
    WidgetsTestApp();
    CountingWidget window;
    window.resize(200, 100);
    window.show();
    QElapsedTimer t;
    t.start();
    CPaintWatch::WaitForNextPaint(&window);
    EXPECT_GE(window.paints, 1);
    EXPECT_LT(t.elapsed(), CPaintWatch::kLongestWaitMs);
}

TEST(PaintWatch, AWindowThatGoesFirstRunsNothing)
{
    WidgetsTestApp();
    int runs = 0;
    {
        QWidget window;
        CPaintWatch::AfterNextPaint(&window, [&runs] { ++runs; });
    }
    ProcessFor(50);
    EXPECT_EQ(runs, 0);
}

TEST(PaintWatch, AContextThatGoesFirstRunsNothing)
{
    WidgetsTestApp();
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    auto context = std::make_unique<QObject>();
    QObject kept;
    CPaintWatch::AfterNextPaint(&window, [&runs] { runs += 1; }, context.get());
    CPaintWatch::AfterNextPaint(&window, [&runs] { runs += 10; }, &kept);
    context.reset();
    window.show();
    ProcessFor(300);
    EXPECT_EQ(runs, 10);
}

TEST(PaintWatch, AWindowThatIsNeverPaintedRunsItAfterTheLongestWait)
{
    WidgetsTestApp();
    QWidget window; // never shown, as a window that starts minimised
    int runs = 0;
    CPaintWatch::AfterNextPaint(&window, [&runs] { ++runs; });
    ProcessFor(CPaintWatch::kLongestWaitMs / 2);
    EXPECT_EQ(runs, 0);
    ProcessFor(CPaintWatch::kLongestWaitMs);
    EXPECT_EQ(runs, 1);
}
