#include "platform/mmc/paintwatch.h"
#include "tests/fixtures/widgetsapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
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

// Processes events until the condition holds (the event awaited, not a time; the deadline only
// ends a test that fails), then once more, so that anything the same pass posted has run too.
bool ProcessUntil(const std::function<bool()>& condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return condition();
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
    ASSERT_TRUE(ProcessUntil([&] { return runs > 0; }));
    // The next paint runs it no more.
    const int painted = child->paints;
    window.update();
    ASSERT_TRUE(ProcessUntil([&] { return child->paints > painted; }));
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
    // Both watches run from the same pass: once the kept one has, the other would have too.
    ASSERT_TRUE(ProcessUntil([&] { return runs >= 10; }));
    EXPECT_EQ(runs, 10);
}

TEST(PaintWatch, AWindowThatIsNeverPaintedRunsItAfterTheLongestWait)
{
    WidgetsTestApp();
    QWidget window; // never shown, as a window that starts minimised
    int runs = 0;
    qint64 ranAfter = -1;
    QElapsedTimer since;
    since.start();
    CPaintWatch::AfterNextPaint(&window, [&] {
        ++runs;
        ranAfter = since.elapsed();
    });
    ASSERT_TRUE(ProcessUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    // Not before the longest wait (a coarse timer may fire up to 5 % early).
    EXPECT_GE(ranAfter, CPaintWatch::kLongestWaitMs * 95 / 100);
}
