// The General, Files, Privacy and Git panes over the standard user defaults
// of the test's own configuration folder: what each control shows for a
// stored value (absent, out of range, a value no item carries), what a user's
// change stores, the restart warning of the Git switch, and the shared
// container's label alignment.
#include "FilesPane.h"
#include "GeneralAppearancePicker.h"
#include "GeneralPane.h"
#include "GitPane.h"
#include "InsetExplanationLabel.h"
#include "PrivacyPane.h"
#include "SoftwareUpdateView.h"
#include "TSLCrashReporter.h"
#include "TSLLanternLauncherController.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLSegmentedPicker.h"
#include "TSLSymbolImage.h"
#include "TSResourceTypeKeys.h"
#include "TessellariumLanternView.h"
#include "TokenFieldRepresentable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tests write through the same instance that the panes read. A write here therefore acts as a
// change made elsewhere, and open panes show it by the time setObject() returns.
PLUserDefaults &defaults()
{
    return PLUserDefaults::standardUserDefaults();
}

// Runs what the panes left for the event loop (queued token writes, label alignment).
void settlePanes()
{
    // Handling one event may post another, for example a layout request after a text change. Three
    // rounds let such short chains run out, which a single pass might not.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Clears the stored values both before and after a test, so that neither leftovers in the
// configuration folder nor an earlier test decide what a pane shows first.
class SettingsPanesTest : public ::testing::Test
{
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
    static void clearKeys()
    {
        // A key that a test in this fixture stores has to be in this list or be removed by the
        // test itself; otherwise its value reaches the tests that follow.
        for (const QString &key :
             {AppearanceOverrideKey, KeepWelcomeWindowOpenKey, TSLFileShelfBehaviorKey, TSLOverrideFileTypesKey,
              TSLInterpretSVGAsImageKey, TSLInterpretUnknownFilesAsTextKey, UseGravatarKey, DisableDiagnosticsKey,
              DisableAnalyticsKey, DisableGitRepositoriesKey, TSLFileHistoryShowSidebarKey,
              TSLFileHistoryAutoCompareKey, TSLSidebarViewModeKey, TSLSidebarIconSizeModeKey})
            defaults().removeObjectForKey(key);
        // This baseline lives as long as the process and not in the defaults. Without the reset,
        // the Git pane of a later test would compare its switch with the setting an earlier test
        // started from.
        GitSessionState::initialGitIntegrationEnabled.reset();
    }
};

TEST_F(SettingsPanesTest, AppearanceTilesShowTheStoredValueAndStoreAClick)
{
    struct Row
    {
        const char *name;
        QVariant stored; // invalid: nothing stored
        AppearanceOverride ringed;
    };
    // Stored 1 and 2 are light and dark. Numbers without a case, such as 7 and -1, fall back to
    // followSystem, just as an absent value does.
    const Row rows[] = {
        {"absent", QVariant(), AppearanceOverride::followSystem},
        {"light", qint64(1), AppearanceOverride::light},
        {"dark", qint64(2), AppearanceOverride::dark},
        {"out of range", qint64(7), AppearanceOverride::followSystem},
        {"negative", qint64(-1), AppearanceOverride::followSystem},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Stored before the pane is built, so the row checks what the pane reads at the start. The
        // ring then has its final opacity at once, exactly 0 or 1, with no fade to wait for.
        defaults().setObject(row.stored, AppearanceOverrideKey);
        GeneralPane pane(240, 300, QUrl());
        GeneralAppearancePicker *picker = pane.appearancePicker();
        // Goes through all cases and not just the expected one, so a second tile that is ringed by
        // mistake fails the row as well.
        for (AppearanceOverride value : TSLSettingsEnumCases<AppearanceOverride>::cases) {
            GeneralAppearanceTile *tile = picker->tile(value);
            const bool ringed = value == row.ringed;
            EXPECT_EQ(tile->isSelectedTile(), ringed);
            EXPECT_EQ(tile->isChecked(), ringed);
            EXPECT_EQ(tile->ringOpacity(), ringed ? 1.0 : 0.0);
            EXPECT_EQ(tile->captionFont().weight(), ringed ? QFont::DemiBold : QFont::Normal);
            EXPECT_EQ(tile->captionColor(),
                      tile->palette().color(ringed ? QPalette::WindowText : QPalette::PlaceholderText));
        }
    }
}

TEST_F(SettingsPanesTest, TheTilesShowPicturesOfOurOwn)
{
    const GeneralAppearancePicker picker(7, QSizeF(68, 36));
    for (const char *name : {"Settings/General/AppearanceLight", "Settings/General/AppearanceDark"}) {
        SCOPED_TRACE(name);
        const QImage picture = TSLSymbolImage::iconForSymbol(QString::fromLatin1(name)).pixmap(68, 36).toImage();
        ASSERT_FALSE(picture.isNull());
        // A drawing, not a theme's stand-in: the light picture is light, the dark one dark.
        const QColor corner = picture.pixelColor(2, 2);
        // Lightness runs from 0 to 255, so 128 splits it in the middle. The two sides must agree:
        // above it for the name that ends in Light, not above it for the dark one.
        EXPECT_EQ(corner.lightness() > 128, QByteArray(name).endsWith("Light"));
    }
}

TEST_F(SettingsPanesTest, ClickingTheDarkTileStoresTwoAndMovesTheRing)
{
    GeneralPane pane(240, 300, QUrl());
    pane.show();
    GeneralAppearancePicker *picker = pane.appearancePicker();
    // The click is delivered synchronously, so the stored value and the selected tile can be
    // checked without running the event loop. Only the ring's opacity needs time.
    QTest::mouseClick(picker->tile(AppearanceOverride::dark), Qt::LeftButton);
    EXPECT_EQ(defaults().objectForKey(AppearanceOverrideKey).toLongLong(), 2);
    EXPECT_TRUE(picker->tile(AppearanceOverride::dark)->isSelectedTile());
    EXPECT_FALSE(picker->tile(AppearanceOverride::followSystem)->isSelectedTile());
    // The ring fades over 0.15 s instead of jumping.
    EXPECT_LT(picker->tile(AppearanceOverride::dark)->ringOpacity(), 1.0);
    EXPECT_TRUE(
        QTest::qWaitFor([picker] { return picker->tile(AppearanceOverride::dark)->ringOpacity() == 1.0; }, 2000));
    // A change made elsewhere moves the ring too.
    TSLPreferences::AppearanceOverride().setValue(AppearanceOverride::light);
    EXPECT_TRUE(picker->tile(AppearanceOverride::light)->isSelectedTile());
}

// Gives the controller a store in a temporary folder, apart from the standard defaults. Members
// are built in the order of declaration, and each needs the one before it: the store takes its
// path from the folder, the controller takes the store.
class LanternViewTest : public ::testing::Test
{
protected:
    LanternViewTest()
        : store(QDir(folder.path()).filePath(QStringLiteral("lantern.ini")))
        , controller(store)
    {
    }
    QTemporaryDir folder;
    PLUserDefaults store;
    TSLLanternLauncherController controller;
};

TEST_F(LanternViewTest, ThePickerShowsTheStoredOption)
{
    struct Row
    {
        QVariant stored;
        QString shown;
        bool startShown;
    };
    // An absent value counts as option 1. Only option 0 shows the start button, since with that
    // option nothing else starts the helper.
    const Row rows[] = {
        {QVariant(), QStringLiteral("Start with Tessellarium"), false},
        {qint64(0), QStringLiteral("Don't Start Automatically"), true},
        {qint64(1), QStringLiteral("Start with Tessellarium"), false},
        {qint64(2), QStringLiteral("Start on Login"), false},
        // Options the picker does not offer select nothing.
        {qint64(3), QString(), false},
        {qint64(9), QString(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        store.setObject(row.stored, TSLLanternLauncherController::LaunchOptionKey);
        TessellariumLanternView view(controller);
        // A stored option that is not offered must not add an item: with 3 or 9 stored the picker
        // still has its three items and a current index of -1.
        EXPECT_EQ(view.picker()->count(), 3);
        EXPECT_EQ(view.picker()->currentText(), row.shown);
        EXPECT_EQ(view.picker()->currentIndex() < 0, row.shown.isEmpty());
        // The view is never shown, so isVisible() would be false for the button in each row.
        // isHidden() tells whether the button itself is hidden, whatever its window does.
        EXPECT_EQ(!view.startButton()->isHidden(), row.startShown);
    }
}

TEST_F(LanternViewTest, ChoosingAnOptionGoesThroughTheControllerOnce)
{
    TessellariumLanternView view(controller);
    TessellariumLanternView other(controller);
    QSignalSpy changes(&controller, &TSLLanternLauncherController::selectedLaunchOptionDidChange);
    // The signal stands for a user's choice. Emitting it does not move the combo box, so what the
    // views show afterwards comes from the controller. Nothing is stored yet, which counts as
    // option 1, so 0 is a real change.
    emit view.picker()->activated(0);
    EXPECT_EQ(store.integerForKey(TSLLanternLauncherController::LaunchOptionKey), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(view.startButton()->isHidden());
    // Another view over the same controller follows.
    EXPECT_EQ(other.picker()->currentIndex(), 0);
    // The stored option again changes nothing and tells no one.
    emit view.picker()->activated(0);
    EXPECT_EQ(changes.count(), 1);
    // Set on the controller and not through a picker: the view must follow this way too, and hide
    // its start button again.
    controller.setSelectedLaunchOption(2);
    EXPECT_EQ(view.picker()->currentText(), QStringLiteral("Start on Login"));
    EXPECT_TRUE(view.startButton()->isHidden());
}

// Option 3 has a label although the picker does not offer it. The neighbours of the range 0 to 3,
// namely 4 and -1, give a result that tests as false.
TEST(TSLLanternLauncherControllerTest, LabelsOfTheOptions)
{
    EXPECT_EQ(TSLLanternLauncherController::stringForLaunchOption(3),
              QStringLiteral("Run While Tessellarium is Running"));
    EXPECT_FALSE(TSLLanternLauncherController::stringForLaunchOption(4));
    EXPECT_FALSE(TSLLanternLauncherController::stringForLaunchOption(-1));
}

// The helper as the launcher sees it on the session bus: a connection of
// this process owns its name and counts the quit requests; one that obeys
// leaves the bus.
class LanternStub : public QDBusVirtualObject
{
public:
    // Opens a named connection of its own, so on the bus the stub is a different peer from the
    // shared session connection, although both live in this process. A virtual object receives the
    // calls to its path in handleMessage() without declaring slots for them.
    explicit LanternStub(bool obeys)
        : obeys(obeys)
        , connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("lantern-stub")))
    {
        connection.registerService(TSLLanternLauncherController::LanternBundleIdentifier);
        connection.registerVirtualObject(TSLLanternLauncherController::LanternObjectPath, this);
    }
    // Gives the name back so that the next stub can own it. The member still refers to the
    // connection here, so Qt closes it only when that last reference goes, after this body has
    // run.
    ~LanternStub() override
    {
        connection.unregisterObject(TSLLanternLauncherController::LanternObjectPath);
        connection.unregisterService(TSLLanternLauncherController::LanternBundleIdentifier);
        QDBusConnection::disconnectFromBus(QStringLiteral("lantern-stub"));
    }
    QString introspect(const QString &) const override { return {}; }
    // Returning false tells Qt that the call was not handled here. For a quit request the reply
    // goes out before the name is given up, so the sender gets its answer from a helper that is
    // still there.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != TSLLanternLauncherController::LanternTerminateMethod)
            return false;
        ++terminateRequests;
        connection.send(message.createReply());
        if (obeys)
            connection.unregisterService(TSLLanternLauncherController::LanternBundleIdentifier);
        return true;
    }
    // Asks the bus itself, over the shared connection, who is registered. An obeying stub thus
    // counts as gone once it has dropped its name, although the object still exists.
    bool running() const
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            TSLLanternLauncherController::LanternBundleIdentifier);
    }

    const bool obeys;
    QDBusConnection connection;
    int terminateRequests = 0;
};

// The quit request reaches the helper through the bus without blocking the
// sender, so under load it may take longer than any fixed pause: an expected
// request is waited for, an unexpected one is given a moment to show up.
static void awaitTerminateRequests(const LanternStub &helper, int expected)
{
    // Both branches keep the event loop running, which the stub needs to receive its calls. An
    // absence cannot be waited for, so zero gets a fixed pause; otherwise the wait ends as soon as
    // the count is reached, after 5 seconds at the latest.
    if (expected == 0)
        QTest::qWait(100);
    else
        // The callers check the count, which says more than a time-out.
        static_cast<void>(QTest::qWaitFor([&] { return helper.terminateRequests >= expected; }, 5000));
}

TEST_F(LanternViewTest, OptionChangesTellTheHelperToQuitAndWriteTheAutostartEntry)
{
    const QString entry = TSLLanternLauncherController::autostartEntryPath();
    EXPECT_TRUE(entry.endsWith(QStringLiteral("/autostart/app.tessellarium.v4.TessellariumLantern.desktop")));
    // No helper program here: nothing is started, whatever the option.
    controller.setLanternProgramPath(QDir(folder.path()).filePath(QStringLiteral("no helper $HOME")));
    struct Row
    {
        qint64 from, to;
        int terminateRequests;
        bool stillRunning, autostart;
    };
    // Read as from, to, quit requests, helper still running, entry present. From 1 or 3 to 0 the
    // helper is told to quit once; from 2 to 0 only the entry goes. Only a change to 2 leaves an
    // entry behind. Option 4, which has no label, is still stored and announced.
    const Row rows[] = {
        {1, 1, 0, true, false}, // the stored value again: nothing at all
        {2, 0, 0, true, false}, // a helper of the login session is left alone
        {1, 0, 1, false, false}, {3, 0, 1, false, false},
        {0, 2, 0, true, true}, // the running helper goes on until the next login
        {2, 1, 0, true, false},  {2, 3, 0, true, false},
        {0, 4, 0, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(row.from).arg(row.to).toStdString());
        // The starting state is set up behind the setter's back, directly in the store and in the
        // autostart folder, so that only the change under test can send a request or emit the
        // signal.
        store.setObject(row.from, TSLLanternLauncherController::LaunchOptionKey);
        controller.openAtLogin(row.from == TSLLanternLauncherController::TSLAppLauncherLaunchOptionAtLogin);
        // A fresh helper for each row: its count starts at 0, and its destructor frees the name
        // before the next row registers it.
        LanternStub helper(true);
        ASSERT_TRUE(helper.running());
        QSignalSpy changes(&controller, &TSLLanternLauncherController::selectedLaunchOptionDidChange);
        controller.setSelectedLaunchOption(row.to);
        awaitTerminateRequests(helper, row.terminateRequests);
        EXPECT_EQ(helper.terminateRequests, row.terminateRequests);
        EXPECT_EQ(helper.running(), row.stillRunning);
        EXPECT_EQ(QFile::exists(entry), row.autostart);
        EXPECT_EQ(changes.count(), row.from == row.to ? 0 : 1);
    }
    QFile written(entry);
    controller.openAtLogin(true);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Four backslashes in the source are two in the file. Reading a desktop entry's value turns
    // those two into one, and that one keeps the dollar sign literal inside the quoted argument.
    // The quotes hold the path together at its space.
    EXPECT_TRUE(
        written.readAll().contains(QStringLiteral("Exec=\"%1/no helper \\\\$HOME\"\n").arg(folder.path()).toUtf8()));
    controller.openAtLogin(false);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(LanternViewTest, QuittingTellsTheHelperToQuitOnlyWhenItRunsWithTheApplication)
{
    // Only option 3 ties the helper's life to the application. Under option 1 the helper is
    // started with the application but goes on after it.
    for (const qint64 option : {0, 1, 2, 3}) {
        SCOPED_TRACE(option);
        store.setObject(option, TSLLanternLauncherController::LaunchOptionKey);
        LanternStub helper(true);
        controller.checkShutdownLaunchOption();
        awaitTerminateRequests(helper, option == 3 ? 1 : 0);
        EXPECT_EQ(helper.terminateRequests, option == 3 ? 1 : 0);
    }
}

// The stub helper program in a process of its own, which SIGTERM may end;
// what it noted, one word a line.
class LanternStubProcessTest : public ::testing::Test
{
protected:
    LanternStubProcessTest()
        : store(QDir(folder.path()).filePath(QStringLiteral("lantern.ini")))
        , controller(store)
    {
        // Child processes inherit the environment, so this reaches the stub whether the fixture or
        // the controller starts it. It has to be set before the start.
        qputenv("LANTERN_STUB_LOG", log().toLocal8Bit());
        controller.setLanternProgramPath(QStringLiteral(LANTERN_STUB_PATH));
    }
    // The variables belong to the whole test process and must not reach later tests. kill() sends
    // SIGKILL, which a stub in the deaf mode cannot ignore as it does SIGTERM.
    ~LanternStubProcessTest() override
    {
        qunsetenv("LANTERN_STUB_LOG");
        qunsetenv("LANTERN_STUB_MODE");
        if (stub.state() != QProcess::NotRunning) {
            stub.kill();
            stub.waitForFinished();
        }
    }

    QString log() const { return QDir(folder.path()).filePath(QStringLiteral("stub.log")); }
    // A log that cannot be opened, such as one the stub has not created yet, reads as an empty
    // list. Skipping empty parts drops the one that follows the last newline.
    QStringList noted() const
    {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    static bool helperOnTheBus()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            TSLLanternLauncherController::LanternBundleIdentifier);
    }
    // Starts the stub in the mode and waits until it owns the helper's name.
    bool startStub(const char *mode)
    {
        // The stub reads its mode once, at its start, so the variable has to be in place before
        // the process is launched.
        qputenv("LANTERN_STUB_MODE", mode);
        stub.start(QStringLiteral(LANTERN_STUB_PATH), {});
        // A started process is not yet a reachable one, hence the second wait. The stub registers
        // its object before its name, so once the name is seen a quit request finds its receiver.
        return stub.waitForStarted() && QTest::qWaitFor(helperOnTheBus, 10000);
    }

    QTemporaryDir folder;
    PLUserDefaults store;
    TSLLanternLauncherController controller;
    // Holds only the stub that startStub() runs. One that the controller launches is not tied to
    // this object, so the destructor does not end it.
    QProcess stub;
};

TEST_F(LanternStubProcessTest, AHelperThatQuitsIsWaitedForUntilItHasGone)
{
    ASSERT_TRUE(startStub("obey"));
    // With true the call returns only once the helper has left the bus or the waits have run out,
    // so the next line can check the bus without a wait of its own.
    controller.terminateLanternApp(true);
    EXPECT_FALSE(helperOnTheBus());
    // The wait for the helper spins the event loop, where the stub's end may already have been seen.
    ASSERT_TRUE(stub.state() == QProcess::NotRunning || stub.waitForFinished(5000));
    // The stub ended by leaving its event loop. Death by a signal would be reported as a crash, so
    // this also proves that no SIGTERM was needed.
    EXPECT_EQ(stub.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(noted(), (QStringList{QStringLiteral("started"), QStringLiteral("terminate")}));
}

// A helper that does not answer its quit request is not waited for forever:
// after the wait it is sent SIGTERM, and one that ignores that too is left
// behind after a second wait.
TEST_F(LanternStubProcessTest, AHelperThatIgnoresTheQuitRequestIsSentSIGTERMAfterTheWait)
{
    ASSERT_TRUE(startStub("ignore"));
    QElapsedTimer waited;
    waited.start();
    controller.terminateLanternApp(true);
    // The 100 ms are slack for the timers' coarseness. The point is that the signal is not sent at
    // once but only after about the full wait.
    EXPECT_GE(waited.elapsed(), TSLLanternLauncherController::LanternTerminateWaitMilliseconds - 100);
    EXPECT_FALSE(helperOnTheBus());
    ASSERT_TRUE(stub.state() == QProcess::NotRunning || stub.waitForFinished(5000));
    // On Unix, QProcess reports a process that a signal ended as CrashExit, which tells SIGTERM
    // apart from a voluntary end.
    EXPECT_EQ(stub.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(noted(), (QStringList{QStringLiteral("started"), QStringLiteral("terminate")}));

    // The first stub has ended, so the same process object can start another. The log is only ever
    // appended to, so it now goes on after the first stub's lines.
    ASSERT_TRUE(startStub("deaf"));
    controller.terminateLanternApp(true);
    EXPECT_TRUE(helperOnTheBus()) << "the wait gives up";
    // The stub survives on purpose; the fixture's destructor ends it.
    EXPECT_EQ(stub.state(), QProcess::Running);
}

TEST_F(LanternStubProcessTest, ARunningHelperIsNotStartedAgain)
{
    // Here the controller starts the program itself and startStub() is not used, so the mode has
    // to be set by hand.
    qputenv("LANTERN_STUB_MODE", "obey");
    controller.launchLanternApp();
    ASSERT_TRUE(QTest::qWaitFor(helperOnTheBus, 10000));
    // Two ways to a second start: a direct launch, and a change from option 1 to option 3, which
    // also wants the helper running. Both must notice the one on the bus.
    controller.launchLanternApp();
    controller.configureLauncher(TSLLanternLauncherController::TSLAppLauncherLaunchOptionWithApplication,
                                 TSLLanternLauncherController::TSLAppLauncherLaunchOptionWhileApplicationRuns);
    QTest::qWait(1000);
    EXPECT_EQ(noted(), QStringList{QStringLiteral("started")});
    // The controller launched this process, so the fixture cannot clean it up; the test has to end
    // it here.
    controller.terminateLanternApp(true);
    EXPECT_FALSE(helperOnTheBus());
    EXPECT_EQ(noted(), (QStringList{QStringLiteral("started"), QStringLiteral("terminate")}));
}

TEST_F(SettingsPanesTest, TheSoftwareUpdateRowReadsTheUpdater)
{
    {
        // Runs in a scope of its own, before an updater is set: without one the row reads as
        // disabled and its icon is half transparent. The tolerance is there because a colour
        // stores its alpha as a rounded integer.
        SoftwareUpdateView withoutUpdater;
        EXPECT_EQ(withoutUpdater.statusLabel()->text(), QStringLiteral("Disabled"));
        EXPECT_FALSE(withoutUpdater.configureButton()->isEnabled());
        EXPECT_NEAR(withoutUpdater.iconColor().alphaF(), 0.5, 0.01);
    }
    bool checks = false;
    int sheets = 0;
    std::function<void()> endSheet;
    // The updater is shared by all views of the class. The first function tells whether automatic
    // checks are on; the second opens the sheet and gets a callback to run when the sheet ends.
    SoftwareUpdateView::setUpdater({[&] { return checks; },
                                    [&](QWidget *, std::function<void()> completion) {
                                        ++sheets;
                                        // Keeps the callback instead of calling it, so the test
                                        // decides when the sheet closes.
                                        endSheet = std::move(completion);
                                    }});
    SoftwareUpdateView view;
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("Disabled"));
    QTest::mouseClick(view.configureButton(), Qt::LeftButton);
    EXPECT_EQ(sheets, 1);
    // Changed before the callback runs, as a sheet would do it: the view asks the updater again
    // when the sheet ends and then shows the new state.
    checks = true;
    endSheet();
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("Enabled"));
    // The functions refer to local variables of this test, so they must not stay installed after
    // it returns.
    SoftwareUpdateView::setUpdater({});
}

TEST_F(SettingsPanesTest, TypedExtensionsAreStoredTrimmedWithTheirCase)
{
    struct Row
    {
        const char *typed;
        QStringList stored;
    };
    // Commas and spaces separate the entries, and dots are removed only at the ends: "a.b. ..c"
    // splits into "a.b." and "..c", which become "a.b" and "c". An entry of nothing but dots
    // vanishes.
    const Row rows[] = {
        {".SVG, txt", {"SVG", "txt"}},
        {"...", {}},
        {"a.b. ..c", {"a.b", "c"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        defaults().removeObjectForKey(TSLOverrideFileTypesKey);
        FilesPane pane(200, 320);
        pane.show();
        QLineEdit *edit = pane.overridesView()->tokenField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // Return only queues the write of the tokens, so without this step the store would still
        // be unchanged.
        settlePanes();
        EXPECT_EQ(TSLPreferences::TSLOverrideFileTypes().value(), row.stored);
        // When no token is left, the key stays absent; an empty list is not stored.
        EXPECT_EQ(defaults().hasStoredValueForKey(TSLOverrideFileTypesKey), !row.stored.isEmpty());
    }
}

TEST_F(SettingsPanesTest, PickersShowTheDefaultForValuesWithoutACase)
{
    // None of these three numbers is a case of its setting. Zero is a valid view mode, for
    // instance, but not an icon size, so the size picker falls back to System.
    defaults().setObject(qint64(5), TSLFileShelfBehaviorKey);
    defaults().setObject(qint64(0), TSLSidebarIconSizeModeKey);
    defaults().setObject(qint64(4), TSLSidebarViewModeKey);
    FilesPane files(200, 320);
    EXPECT_EQ(files.fileShelfPicker()->currentText(), QStringLiteral("Automatic"));
    GitPane git;
    EXPECT_EQ(git.sidebarIconSizePicker()->currentText(), QStringLiteral("System"));
    EXPECT_EQ(git.sidebarViewModePicker()->selection().toLongLong(), 0);
}

TEST_F(SettingsPanesTest, ControlsStoreTheUsersChangeAndFollowOutsideChanges)
{
    // The three panes are open over the same defaults at once. The test alternates between acting
    // as the user, through signals and clicks, and writing to the defaults from outside.
    FilesPane files(200, 320);
    PrivacyPane privacy(360);
    GitPane git;
    // Files
    EXPECT_EQ(files.fileTypesView()->svgPicker()->currentText(), QStringLiteral("Image"));
    emit files.fileTypesView()->svgPicker()->activated(0);
    EXPECT_EQ(defaults().objectForKey(TSLInterpretSVGAsImageKey).toBool(), false);
    emit files.fileShelfPicker()->activated(2);
    EXPECT_EQ(defaults().objectForKey(TSLFileShelfBehaviorKey).toLongLong(), 2);
    // The field takes over an outside list at once and as it is, in the same order and with the
    // capital H kept.
    defaults().setObject(QStringList{"c", "H"}, TSLOverrideFileTypesKey);
    EXPECT_EQ(files.overridesView()->tokenField()->fieldTokens(), (QStringList{"c", "H"}));
    // Privacy: each box shows its key as stored, so a ticked "Don't keep…" is true.
    EXPECT_TRUE(privacy.useGravatarBox()->isChecked());
    EXPECT_FALSE(privacy.disableDiagnosticsBox()->isChecked());
    EXPECT_FALSE(privacy.disableAnalyticsBox()->isChecked());
    privacy.disableAnalyticsBox()->click();
    EXPECT_TRUE(defaults().objectForKey(DisableAnalyticsKey).toBool());
    defaults().setObject(true, DisableDiagnosticsKey);
    EXPECT_TRUE(privacy.disableDiagnosticsBox()->isChecked());
    // Git
    EXPECT_TRUE(git.loadAndShowFileHistoryBox()->isChecked());
    EXPECT_FALSE(git.autoCompareBox()->isChecked());
    git.autoCompareBox()->click();
    EXPECT_TRUE(defaults().objectForKey(TSLFileHistoryAutoCompareKey).toBool());
    // Looked up by its text because an item's position need not equal its stored number; what
    // counts is that Large is stored as 3.
    emit git.sidebarIconSizePicker()->activated(git.sidebarIconSizePicker()->findText(QStringLiteral("Large")));
    EXPECT_EQ(defaults().objectForKey(TSLSidebarIconSizeModeKey).toLongLong(), 3);
    defaults().setObject(qint64(1), TSLSidebarViewModeKey);
    EXPECT_EQ(git.sidebarViewModePicker()->selection().toLongLong(), 1);
}

// The key says "disable" and the switch says "on", so each is the inverse of the other: an absent
// key shows an enabled switch, and switching off stores true. The file history follows in both
// directions, for a click and for an outside change.
TEST_F(SettingsPanesTest, TheGitSwitchShowsTheInverseAndDisablesTheFileHistory)
{
    GitPane pane;
    EXPECT_TRUE(pane.gitIntegrationSwitch()->isChecked());
    EXPECT_TRUE(pane.fileHistoryColumn()->isEnabled());
    pane.gitIntegrationSwitch()->click();
    EXPECT_TRUE(defaults().objectForKey(DisableGitRepositoriesKey).toBool());
    EXPECT_FALSE(pane.fileHistoryColumn()->isEnabled());
    defaults().setObject(false, DisableGitRepositoriesKey);
    EXPECT_TRUE(pane.gitIntegrationSwitch()->isChecked());
    EXPECT_TRUE(pane.fileHistoryColumn()->isEnabled());
}

TEST_F(SettingsPanesTest, TheRestartWarningComparesWithTheFirstPaneOfTheRun)
{
    struct Row
    {
        const char *name;
        QVariant storedBeforeFirstPane;
        QList<bool> switchPositions; // clicked into, in order
        QVariant storedBeforeSecondPane; // changed outside between two panes
        bool warningInFirstPane;
        bool warningInSecondPane;
    };
    // The first pane of a run fixes the value to compare with. Off and on again ends where it
    // began, so there is no warning; true stored before the first pane is itself the starting
    // value, so there is none either. Only a final state that differs from the start warns.
    const Row rows[] = {
        {"nothing changed", QVariant(), {}, QVariant(), false, false},
        {"switched off", QVariant(), {false}, QVariant(), true, true},
        {"switched back", QVariant(), {false, true}, QVariant(), false, false},
        {"changed outside before the first opening", true, {}, QVariant(), false, false},
        {"outside change after the first opening", QVariant(), {}, true, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Also forgets the value that the first pane recorded, so each row behaves like a new run
        // of the application.
        clearKeys();
        defaults().setObject(row.storedBeforeFirstPane, DisableGitRepositoriesKey);
        GitPane first;
        for (bool on : row.switchPositions) {
            // A click toggles, so it is made only when the switch is not yet in the wanted
            // position.
            if (first.gitIntegrationSwitch()->isChecked() != on)
                first.gitIntegrationSwitch()->click();
        }
        if (row.storedBeforeSecondPane.isValid())
            defaults().setObject(row.storedBeforeSecondPane, DisableGitRepositoriesKey);
        EXPECT_EQ(first.restartWarningShown(), row.warningInFirstPane);
        // Built after the changes while the first pane still exists. If it took the current value
        // as its starting point, it would show no warning in the second and the last row.
        GitPane second;
        EXPECT_EQ(second.restartWarningShown(), row.warningInSecondPane);
    }
}

// Qt calls a URL handler by the name of its slot, so the class needs Q_OBJECT and a slot that
// takes a QUrl; a lambda would not do.
class OpenedPageRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(SettingsPanesTest, TheGravatarLinkOpensItsSecureAddress)
{
    OpenedPageRecorder recorder;
    // While this is set, https addresses go to the recorder and no browser is opened. The handler
    // is global and is taken away again before the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    PrivacyPane pane(360);
    pane.show();
    QTest::mouseClick(pane.gravatarLinkButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://gravatar.com"))});
    EXPECT_TRUE(pane.gravatarLinkButton()->toolTip().contains(QStringLiteral("gravatar.com")));
}

// The explanations say what really happens: reports stay in their local
// folder, nothing is sent, and avatars are asked for only from a configured
// address.
TEST_F(SettingsPanesTest, ThePrivacyTextsSayWhatStaysOnThisComputer)
{
    // Collects the texts in the order of the pane's children: avatars, then crash reports, then
    // analytics. The strings are copies, so the result outlives the temporary panes it is called
    // with.
    const auto explanations = [](const PrivacyPane &pane) {
        QStringList texts;
        for (const InsetExplanationLabel *label : pane.findChildren<InsetExplanationLabel *>())
            texts.append(label->textLabel()->text());
        return texts;
    };
    // The fixture does not clear this key, so the test removes it here and again at the end.
    defaults().removeObjectForKey(TSAvatarBaseURLKey);
    const QStringList shipped = explanations(PrivacyPane(360));
    ASSERT_EQ(shipped.size(), 3);
    EXPECT_TRUE(shipped[0].contains(QStringLiteral("No avatar service address is configured")))
        << qPrintable(shipped[0]);
    EXPECT_TRUE(shipped[1].contains(TSLCrashReporter::reportsFolderPath())) << qPrintable(shipped[1]);
    for (const QString &text : shipped) {
        EXPECT_FALSE(text.contains(QStringLiteral("only sent when"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("transmitted"))) << qPrintable(text);
    }
    EXPECT_TRUE(shipped[1].contains(QStringLiteral("Nothing is sent")));
    EXPECT_TRUE(shipped[2].contains(QStringLiteral("nothing leaves this computer")));

    defaults().setObject(QStringLiteral("https://avatars.example.org/avatar/"), TSAvatarBaseURLKey);
    // Only the host of the configured address appears in the text, without scheme or path.
    // value(0) gives an empty string for an empty list, so a missing label fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(explanations(PrivacyPane(360)).value(0),
              QStringLiteral("Turn off to prevent outgoing network requests to avatars.example.org."));
    defaults().removeObjectForKey(TSAvatarBaseURLKey);
}

TEST(SettingsContainerTest, LabelsSitOnTheFirstBaselineOfTheirContent)
{
    TSLSettingsContainer container(150);
    auto *box = new QCheckBox(QStringLiteral("A check box"));
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    auto *tall = new QComboBox(column);
    tall->addItem(QStringLiteral("Item"));
    // Makes the combo box taller than a line of text, which moves its baseline down. A label that
    // merely sat at the top of its row would then miss it.
    tall->setMinimumHeight(40);
    layout->addWidget(tall);
    layout->addWidget(new QLabel(QStringLiteral("Under it"), column));
    container.addSection(
        {QStringLiteral("First"), box, true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignLeft});
    container.addSection({QStringLiteral("Second"), column, false, TSLSettingsLabelAlignment::firstTextBaseline,
                          QMargins(0, 10, 0, 0), Qt::AlignLeft});
    container.addSection(
        {QStringLiteral("Third"), new QWidget, false, TSLSettingsLabelAlignment::top, {}, Qt::AlignLeft});
    container.show();
    // The labels are aligned in a later event, so the positions are final only after this.
    settlePanes();
    EXPECT_EQ(container.width(), TSLSettingsContainer::ContentWidth);
    EXPECT_GE(container.labelOfSection(0)->width(), 1);
    EXPECT_EQ(container.labelOfSection(1)->text(), QStringLiteral("Second:"));
    // The third section is left out: it is aligned at the top, and its empty content has no text
    // that could give a baseline.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        QLabel *label = container.labelOfSection(index);
        // A baseline is measured from the top of its own widget, so both are mapped into the
        // container before they are compared. The dereference needs a widget that has text, which
        // holds for these two sections.
        const int labelBaseline
            = label->mapTo(&container, QPoint(0, *TSLSettingsContainer::firstTextBaseline(label))).y();
        QWidget *content = container.contentOfSection(index);
        const int contentBaseline
            = content->mapTo(&container, QPoint(0, *TSLSettingsContainer::firstTextBaseline(content))).y();
        EXPECT_EQ(labelBaseline, contentBaseline);
        EXPECT_LE(label->x() + label->width(), content->mapTo(&container, QPoint()).x());
    }
    // The label column is at least as wide as asked.
    EXPECT_GE(container.contentOfSection(0)->mapTo(&container, QPoint()).x(), 150);
}

TEST(SettingsContainerTest, AnInsetExplanationWrapsUnderItsIndent)
{
    InsetExplanationLabel label(QStringLiteral("A long explanation that has to wrap onto several lines because the "
                                               "label is given only a narrow width to show it in."));
    label.setFixedWidth(160);
    label.show();
    settlePanes();
    EXPECT_EQ(label.textLabel()->x(), InsetExplanationLabel::Indent);
    // Taller than two lines of the font means that the text really wrapped, to at least three
    // lines at this width.
    EXPECT_GT(label.textLabel()->height(), 2 * label.textLabel()->fontMetrics().height());
    EXPECT_TRUE(label.textLabel()->wordWrap());
}

} // namespace

#include "SettingsPanesTest.moc"
