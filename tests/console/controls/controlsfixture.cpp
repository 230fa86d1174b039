/*
 * Prepares the process for the control tests and gives them a window, a focus helper and
 * screenshots. The private folders, the application and the resource library are made once and
 * shared by the suites that follow; the environment is set before the application exists, so that
 * nothing reads the user's own paths first. Around each test the validation options are reset, and
 * the modal driver, the hint and pending events are cleared.
 */
#include "controlsfixture.h"

#include "console/controls/hintballoon.h"
#include "console/controls/validationoptions.h"
#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_home;
std::unique_ptr<CResourceLibrary> g_library;

// QApplication keeps references to argc and argv, so both are static and outlive this call.
QApplication* app()
{
    static int argc = 1;
    static char name[] = "qconsolecontrols_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return instance;
}
} // namespace

void ControlsTest::SetUpTestSuite()
{
    // Googletest runs this for each fixture class derived from ControlsTest, so the guards keep
    // later suites from replacing a folder or library already in use.
    if (!g_home) {
        g_home = std::make_unique<QTemporaryDir>();
        qputenv("QUADREL_REGISTRY_DIR", g_home->filePath(QStringLiteral("registry")).toUtf8());
        qputenv("XDG_CONFIG_HOME", g_home->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", g_home->filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", g_home->filePath(QStringLiteral("cache")).toUtf8());
    }
    app();
    if (!g_library) {
        QString error;
        g_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_PATH), &error);
        ASSERT_TRUE(g_library) << error.toStdString();
        CResourceLibrary::SetCurrent(g_library.get());
    }
}

void ControlsTest::SetUp()
{
    CValidationOptions::Set(TRUE, TRUE, FALSE);
}

void ControlsTest::TearDown()
{
    // Drivers often capture a test's locals by reference, and those are gone by now, so the driver
    // must not survive into the next test.
    qmfc::SetModalDriver({});
    CHintBalloon::Hide();
    qmfc::ProcessPending();
}

QString ControlsTest::Screenshot(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
    const QString path = QStringLiteral(QUADREL_TEST_OUTPUT "/%1.png").arg(name);
    QPixmap shot = window->grab();
    if (QWidget* hint = CHintBalloon::Current()) {
        // The popup is a window of its own: paint it where it shows over the window.
        const QPoint at = hint->pos() - window->mapToGlobal(QPoint(0, 0));
        // The picture grows to hold both rectangles. A hint 200 by 40 at (-10, 150) over a 320 by
        // 160 window gives an area from (-10, 0), 330 by 190, so the window is drawn at (10, 0)
        // and the hint at (0, 150).
        QRect area = shot.rect().united(QRect(at, hint->size()));
        QPixmap both(area.size());
        both.fill(Qt::white);
        QPainter p(&both);
        p.drawPixmap(-area.topLeft(), shot);
        p.drawPixmap(at - area.topLeft(), hint->grab());
        p.end();
        shot = both;
    }
    shot.save(path);
    return path;
}

EditWindow::EditWindow()
{
    auto* layout = new QVBoxLayout(&window);
    first = new QLineEdit(&window);
    second = new QLineEdit(&window);
    ok = new QPushButton(QStringLiteral("OK"), &window);
    cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    first->setProperty(CWnd::ControlIdProperty(), 1000);
    second->setProperty(CWnd::ControlIdProperty(), 1001);
    ok->setProperty(CWnd::ControlIdProperty(), 1);
    cancel->setProperty(CWnd::ControlIdProperty(), 2);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(cancel)})
        layout->addWidget(w);
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, ok);
    QWidget::setTabOrder(ok, cancel);
    window.resize(320, 160);
    owner.Attach(&window);
    qmfc::ConnectNotifications(&window, &owner);
    window.show();
    window.activateWindow();
    // Widgets get focus events only in an active window, so the focus tests depend on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

EditWindow::~EditWindow()
{
    // Unhooks owner while the dialog still exists; the dialog and its child widgets are destroyed
    // after this body.
    owner.Detach();
}

void FocusTo(QWidget* widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}
