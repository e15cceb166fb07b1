// The helper on a real X server: the tray menu as a click opens it and the
// settings window (screenshots go to $TS_SCREENSHOT_DIR), a global shortcut
// pressed through the X server, and the built program handing the shared
// clipboard to a fake application and quitting when the application asks.

#include "AppDelegate.h"
#include "DropHandler.h"
#include "DropPanelController.h"
#include "DropView.h"
#include "HoverButton.h"
#include "KeyboardShortcuts.h"
#include "LanternAppearance.h"
#include "LanternBusService.h"
#include "PLUserDefaults.h"
#include "SettingsPane.h"
#include "SettingsWindowController.h"
#include "StatusItemController.h"
#include "X11WindowPosition.h"

#include "FakeTessellariumService.h"
#include "LanternTestSupport.h"
#include "TSDominantColour.h"
#include "TSScreenshotPath.h"
#include "TSShownContrast.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

void saveLanternScreenshot(const QString &name)
{
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

TEST(LanternScreenTest, TheTrayMenuAsAClickOpensItAndTheSettingsWindow)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    QGuiApplication::clipboard()->setText(QStringLiteral("0123abCDef"));
    KeyboardShortcuts::shared().setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison,
                                            QKeySequence("Ctrl+Alt+N"));
    StatusItemController *controller = delegate.statusItemController();
    controller->installStatusItem();
    QCursor::setPos(200, 120);
    controller->statusItemActivated(QSystemTrayIcon::Trigger);
    QMenu *menu = controller->poppedUpMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitForLantern([menu] { return menu->isVisible(); }));
    QStringList enabled;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator() && item->isEnabled())
            enabled << item->property(AppDelegate::TitleProperty).toString();
    }
    EXPECT_TRUE(enabled.contains(u"\u2026to New Changeset"_qs)) << "the clipboard holds a commit hash";
    EXPECT_FALSE(enabled.contains("Send Clipboard"));
    saveLanternScreenshot("lantern-tray-menu.png");
    menu->hide();
    KeyboardShortcuts::shared().setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, {});

    delegate.openSettingsClicked();
    SettingsWindowController *window = delegate.settingsWindowController();
    ASSERT_TRUE(waitForLantern([window] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    for (const char *pane : {"general", "shortcuts", "about"}) {
        window->selectPane(pane);
        // Drawn before it is taken: the first picture was of an unpainted window.
        waitForLantern([] { return false; }, 300);
        saveLanternScreenshot(QStringLiteral("lantern-settings-%1.png").arg(QLatin1String(pane)));
    }
    window->hide();
}

TEST(LanternScreenTest, AGlobalShortcutRunsItsActionWhateverHasTheFocus)
{
    KeyboardShortcuts &shortcuts = KeyboardShortcuts::shared();
    ASSERT_TRUE(shortcuts.grabsGlobally());
    int presses = 0;
    shortcuts.onKeyDown(KeyboardShortcuts::ToggleLauncherDropPanel, [&presses] { ++presses; });
    shortcuts.setShortcut(KeyboardShortcuts::ToggleLauncherDropPanel, QKeySequence("Ctrl+Alt+K"));
    EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+k"}), 0);
    EXPECT_TRUE(waitForLantern([&presses] { return presses == 1; }));
    // Released with its assignment: the key does nothing any more.
    shortcuts.setShortcut(KeyboardShortcuts::ToggleLauncherDropPanel, {});
    EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+k"}), 0);
    waitForLantern([] { return false; }, 300);
    EXPECT_EQ(presses, 1);
    shortcuts.onKeyDown(KeyboardShortcuts::ToggleLauncherDropPanel, {});
}

// The colour of the icon's most opaque pixel.
QRgb iconColour(const QIcon &icon)
{
    const QImage image = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return best | 0xff000000u;
}

// The panel in the appearance chosen in the application's settings, when the
// helper starts and after each switch the application writes while the panel
// is shown: its background, its picture at text contrast against that
// background and its buttons in the label colour. Pictures of each step go
// to $TS_SCREENSHOT_DIR.
TEST(LanternScreenTest, ThePanelShowsTheApplicationsAppearanceAndFollowsItsSwitches)
{
    QTemporaryDir folder;
    const QString applicationFile = folder.filePath("Tessellarium.ini");
    // The application writes its settings from a process of its own: here an object of its own on the same file.
    PLUserDefaults application(applicationFile);
    const auto choose = [&application](int appearance) {
        application.setObject(appearance, LanternAppearance::AppearanceOverrideKey);
        application.synchronize();
    };
    choose(2);
    PLUserDefaults applicationSeenByHelper(applicationFile);
    const LanternAppearance appearance(applicationSeenByHelper);
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    DropPanelController &controller = *delegate.dropPanelController();
    delegate.toggleDropPanelClicked();
    QWidget &panel = *controller.loadedWindow();
    ASSERT_TRUE(waitForLantern([&panel] { return panel.isVisible() && panel.windowHandle()->isExposed(); }));
    auto *picture = controller.dropView()->findChild<QLabel *>();
    ASSERT_NE(picture, nullptr);

    const struct
    {
        const char *name;
        int chosen;
        bool dark;
    } steps[]{
        {"dark-at-start", 2, true},
        {"switched-to-light", 1, false},
        {"switched-to-dark", 2, true},
        // The desktop here offers Qt's own light palette.
        {"switched-to-desktop", 0, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (applicationSeenByHelper.integerForKey(LanternAppearance::AppearanceOverrideKey) != step.chosen)
            choose(step.chosen);
        const auto shownBackground = [&] {
            const QImage shown = shownPixels(picture, picture->rect());
            return dominantColour(shown, 0, shown.height());
        };
        const auto shownDark = [&] { return relativeLuminance(shownBackground()) < 0.1; };
        const auto shownLight = [&] { return relativeLuminance(shownBackground()) > 0.5; };
        EXPECT_TRUE(waitForLantern([&] { return step.dark ? shownDark() : shownLight(); }))
            << "background " << qPrintable(QColor(shownBackground()).name());
        saveLanternScreenshot(QStringLiteral("lantern-drop-panel-%1.png").arg(QLatin1String(step.name)));
        // The picture's top fifth holds its handle, outline only, above the flame.
        const QSize pictureSize = picture->pixmap().deviceIndependentSize().toSize();
        const QRect handle(picture->rect().center() - QPoint(pictureSize.width(), pictureSize.height()) / 2,
                           QSize(pictureSize.width(), pictureSize.height() / 5));
        EXPECT_GE(shownContrast(picture, handle), 4.5);
        const QRgb label = panel.palette().color(QPalette::WindowText).rgb();
        for (HoverButton *button : {controller.closeButton(), controller.menuButton()}) {
            ASSERT_FALSE(button->originalImage().isNull());
            EXPECT_EQ(QColor(iconColour(button->originalImage())).name().toStdString(),
                      QColor(label).name().toStdString());
        }
    }
    delegate.toggleDropPanelClicked();
}

// The helper's settings window in each appearance the application offers:
// its check boxes at text contrast, the explanation under them at the
// contrast of a secondary text.
TEST(LanternScreenTest, TheSettingsWindowReadsInBothAppearances)
{
    QTemporaryDir folder;
    PLUserDefaults application(folder.filePath("Tessellarium.ini"));
    const LanternAppearance appearance(application);
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    delegate.openSettingsClicked();
    SettingsWindowController *window = delegate.settingsWindowController();
    ASSERT_TRUE(waitForLantern([window] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    window->selectPane("general");
    // Back to the desktop's (light here) last, which the later tests show.
    for (const auto &[chosen, name] : {std::pair(1, "light"), std::pair(2, "dark"), std::pair(0, "desktop")}) {
        SCOPED_TRACE(name);
        application.setObject(chosen, LanternAppearance::AppearanceOverrideKey);
        ASSERT_TRUE(waitForLantern([window, chosen] {
            return (relativeLuminance(window->palette().color(QPalette::Window).rgb()) < 0.1) == (chosen == 2);
        }));
        waitForLantern([] { return false; }, 300);
        saveLanternScreenshot(QStringLiteral("lantern-settings-general-%1.png").arg(QLatin1String(name)));
        const QList<QCheckBox *> boxes = window->selectedPane()->findChildren<QCheckBox *>();
        ASSERT_FALSE(boxes.isEmpty());
        for (QCheckBox *box : boxes)
            EXPECT_GE(shownContrast(box, box->rect()), 4.5) << box->text().toStdString();
        const QList<QLabel *> labels = window->selectedPane()->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_GE(shownContrast(labels[0], labels[0]->rect()), 3.0) << labels[0]->text().toStdString();
    }
    window->hide();
}

// A window that starts a drag of its content when pressed, as another
// program's window would.
class LanternDragSource : public QWidget
{
public:
    std::function<QMimeData *()> content;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        drag->setMimeData(content());
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    }
};

// Drags from the source's middle onto the panel shown next to the pointer and
// drops there; the panel's place follows the pointer once the drag started.
void dragWithXdotool(QPoint start)
{
    const QPoint over = start + QPoint(20, 20)
        + QPoint(DropPanelStateMachine::PointerOffset, DropPanelStateMachine::PointerOffset)
        + QPoint(DropPanelController::PanelSize / 2, DropPanelController::PanelSize / 2);
    auto point = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
    QStringList arguments{"mousemove"};
    arguments << point(start) << "mousedown"
              << "1"
              << "sleep"
              << "0.3"
              << "mousemove" << point(start + QPoint(10, 10)) << "sleep"
              << "0.3"
              << "mousemove" << point(start + QPoint(20, 20)) << "sleep"
              << "0.8"
              << "mousemove" << point(over) << "sleep"
              << "0.3"
              << "mousemove" << point(over + QPoint(4, 4)) << "sleep"
              << "1.2"
              << "mouseup"
              << "1";
    QProcess::startDetached("xdotool", arguments);
}

TEST(LanternScreenTest, ADragShowsThePanelNextToThePointerAndItsDropsReachTheApplication)
{
    FakeTessellariumService application(QStringLiteral("drop-panel-application"));
    ASSERT_TRUE(application.ownsName());
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    defaults.setObject(1, DropPanelStateMachine::WindowModeKey);
    defaults.setObject(1, DropPanelStateMachine::WindowPositionKey);
    AppDelegate delegate(defaults);
    DropPanelController &panel = *delegate.dropPanelController();
    ASSERT_TRUE(panel.stateMachine()->isMonitoringFileDrags()) << "XFixes watches the drags on X11";
    const QPoint origin = panel.window()->frameGeometry().topLeft();

    LanternDragSource source;
    source.setGeometry(60, 60, 200, 120);
    source.show();
    ASSERT_TRUE(waitForLantern([&source] { return source.isVisible(); }));
    waitForLantern([] { return false; }, 300);

    QTemporaryDir files;
    const QStringList paths{files.filePath("left.txt"), files.filePath("right.txt")};
    const QList<std::function<QMimeData *()>> drops{
        [&paths] {
            auto *data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1])});
            return data;
        },
        [] {
            auto *data = new QMimeData;
            data->setText("dragged text");
            return data;
        },
    };
    for (qsizetype index = 0; index < drops.size(); ++index) {
        SCOPED_TRACE(index);
        source.content = drops[index];
        bool highlighted = false;
        QTimer watch;
        // The drag runs its own event loop: the panel is watched from inside it.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!highlighted && panel.dropView() && panel.dropView()->isHighlighted()) {
                highlighted = true;
                saveLanternScreenshot(QStringLiteral("lantern-drop-panel-highlighted-%1.png").arg(index));
            }
        });
        watch.start(50);
        dragWithXdotool(source.geometry().center());
        ASSERT_TRUE(waitForLantern([&] { return application.calls.size() == index + 1; }, 15000));
        EXPECT_TRUE(highlighted);
        // Dropped on the panel: the drag that showed it hides it.
        EXPECT_TRUE(waitForLantern([&panel] { return !panel.loadedWindow()->isVisible(); }));
    }
    // Shown from the menu after the drags: back where it was before them, and
    // Qt knows the place the X server shows it at, or drops would miss it.
    // Read once the window manager has put it on the screen (until then both
    // places are only the ones asked for) and again a while later: a panel
    // that jumped off its place would be seen to.
    delegate.toggleDropPanelClicked();
    QWidget &window = *panel.loadedWindow();
    const auto placed = [&window, origin] {
        return window.isVisible() && window.windowHandle()->isExposed()
            && x11WindowPosition(*window.windowHandle()) == origin && window.frameGeometry().topLeft() == origin;
    };
    const auto places = [&window] {
        const QPoint server = x11WindowPosition(*window.windowHandle()).value_or(QPoint(-1, -1));
        return QStringLiteral("shown %1 at %2,%3 (X server: %4,%5)")
            .arg(window.windowHandle()->isExposed() ? "exposed" : "unexposed")
            .arg(window.frameGeometry().x())
            .arg(window.frameGeometry().y())
            .arg(server.x())
            .arg(server.y())
            .toStdString();
    };
    EXPECT_TRUE(waitForLantern(placed, 15000))
        << places() << ", before the drags at " << origin.x() << "," << origin.y();
    EXPECT_FALSE(waitForLantern([&placed] { return !placed(); }, 500)) << places();
    delegate.toggleDropPanelClicked();

    ASSERT_EQ(application.calls.size(), 2);
    EXPECT_EQ(application.calls[0].member, "compareURLs");
    EXPECT_EQ(application.calls[0].items,
              QList<QVariantMap>({{{"text/uri-list", QUrl::fromLocalFile(paths[0]).toString()}},
                                  {{"text/uri-list", QUrl::fromLocalFile(paths[1]).toString()}}}));
    EXPECT_EQ(application.calls[1].member, "compareText");
    EXPECT_EQ(application.calls[1].items, QList<QVariantMap>({{{"text/plain;charset=utf-8", "dragged text"}}}));
    EXPECT_EQ(application.calls[1].source, QVariantMap({{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}}));
}

bool lanternRunning()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(LanternBusService::BusName);
}

TEST(LanternScreenTest, TheProgramSendsTheClipboardAsACommitAndQuitsOnlyWhenTheApplicationAsks)
{
    FakeTessellariumService application(QStringLiteral("program-application"));
    ASSERT_TRUE(application.ownsName());
    QProcess helper;
    helper.setProgram(QStringLiteral(LANTERN_PROGRAM_PATH));
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start();
    ASSERT_TRUE(waitForLantern([] { return lanternRunning(); }));

    QGuiApplication::clipboard()->setText(QStringLiteral("abc123"));
    QProcess forwarder;
    forwarder.start(QStringLiteral(LANTERN_PROGRAM_PATH), {"--send-commit"});
    ASSERT_TRUE(waitForLantern([&forwarder] { return forwarder.state() == QProcess::NotRunning; }));
    EXPECT_EQ(forwarder.exitCode(), 0);
    ASSERT_TRUE(waitForLantern([&application] { return !application.calls.isEmpty(); }));
    EXPECT_EQ(application.calls[0].member, "compareCommit");
    EXPECT_EQ(application.calls[0].items, QList<QVariantMap>({{{"text/plain;charset=utf-8", "abc123"}}}));
    EXPECT_EQ(application.calls[0].source, QVariantMap({{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}}));

    const QDBusMessage terminate = QDBusMessage::createMethodCall(
        LanternBusService::BusName, LanternBusService::ObjectPath, LanternBusService::Interface, "terminate");
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "program-stranger");
    EXPECT_EQ(stranger.call(terminate).type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(helper.waitForFinished(300));
    EXPECT_EQ(application.connection().call(terminate).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(helper.waitForFinished(5000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    QDBusConnection::disconnectFromBus(stranger.name());
}

// "Run While Tessellarium is Running": a killed application cannot tell the
// helper to quit, so the helper ends once the application's name leaves the
// bus. Under any other launch option it stays.
TEST(LanternScreenTest, TheProgramEndsWithAKilledApplicationOnlyWhileRunningWithItIsChosen)
{
    struct Case
    {
        qint64 launchOption;
        bool ends;
    };
    for (const Case &row : {Case{3, true}, Case{1, false}}) {
        SCOPED_TRACE(row.launchOption);
        QTemporaryDir config;
        QDir(config.path()).mkpath(QStringLiteral("Tessellarium"));
        {
            QSettings applicationSettings(config.filePath(QStringLiteral("Tessellarium/Tessellarium.ini")),
                                          QSettings::IniFormat);
            applicationSettings.setValue(QStringLiteral("launcherAppLaunchOption"), row.launchOption);
        }
        auto application
            = std::make_unique<FakeTessellariumService>(QStringLiteral("killed-application-%1").arg(row.launchOption));
        ASSERT_TRUE(application->ownsName());
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        helper.setProcessEnvironment(environment);
        helper.setProgram(QStringLiteral(LANTERN_PROGRAM_PATH));
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start();
        ASSERT_TRUE(waitForLantern([] { return lanternRunning(); }));

        // The name goes without a call of terminate, as when the application is killed.
        application.reset();
        if (row.ends) {
            ASSERT_TRUE(helper.waitForFinished(10000));
            EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(helper.exitCode(), 0);
        } else {
            EXPECT_FALSE(helper.waitForFinished(1500)) << "the helper ended with the application";
            helper.terminate();
            helper.waitForFinished(5000);
        }
        ASSERT_TRUE(waitForLantern([] { return !lanternRunning(); }));
    }
}

// The clipboard's commands when no application takes them: with no helper
// running the command sends it itself, with one running it waits for that
// helper's answer; either way it ends non-zero with the reason.
TEST(LanternScreenTest, TheClipboardCommandsFailWithTheReasonWhenNoApplicationTakesThem)
{
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered("app.tessellarium.v4"));
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text"));
    const auto runCommand = [](const QString &option) {
        QProcess command;
        command.start(QStringLiteral(LANTERN_PROGRAM_PATH), {option});
        waitForLantern([&command] { return command.state() == QProcess::NotRunning; }, 40000);
        return std::pair(command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1,
                         QString::fromUtf8(command.readAllStandardError()));
    };
    for (const char *option : {"--send-clipboard", "--send-clipboard-front"}) {
        SCOPED_TRACE(option);
        const auto [exitCode, error] = runCommand(option);
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(error.contains("app.tessellarium.v4")) << error.toStdString();
        EXPECT_FALSE(lanternRunning()) << "the command ends once it has its answer";
    }

    QProcess helper;
    helper.setProgram(QStringLiteral(LANTERN_PROGRAM_PATH));
    helper.start();
    ASSERT_TRUE(waitForLantern([] { return lanternRunning(); }));
    const auto [exitCode, error] = runCommand("--send-clipboard");
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(error.contains("app.tessellarium.v4")) << error.toStdString();
    EXPECT_EQ(helper.state(), QProcess::Running);
    helper.terminate();
    helper.waitForFinished(5000);
}

} // namespace
