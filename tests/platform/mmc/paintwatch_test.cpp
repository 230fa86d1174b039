#include "platform/mmc/paintwatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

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

QApplication* PaintWatchApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    static int argc = 1;
    static char arg0[] = "qmmc_tests";
    static char* argv[] = {arg0, nullptr};
    return new QApplication(argc, argv);
}

void ProcessFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

TEST(PaintWatch, RunsOnceAfterTheWindowsFirstPaint)
{
    PaintWatchApp();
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
    PaintWatchApp();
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
    PaintWatchApp();
    int runs = 0;
    {
        QWidget window;
        CPaintWatch::AfterNextPaint(&window, [&runs] { ++runs; });
    }
    ProcessFor(50);
    EXPECT_EQ(runs, 0);
}

TEST(PaintWatch, AWindowThatIsNeverPaintedRunsItAfterTheLongestWait)
{
    PaintWatchApp();
    QWidget window; // never shown, as a window that starts minimised
    int runs = 0;
    CPaintWatch::AfterNextPaint(&window, [&runs] { ++runs; });
    ProcessFor(CPaintWatch::kLongestWaitMs / 2);
    EXPECT_EQ(runs, 0);
    ProcessFor(CPaintWatch::kLongestWaitMs);
    EXPECT_EQ(runs, 1);
}
