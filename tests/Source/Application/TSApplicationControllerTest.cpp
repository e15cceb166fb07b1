/*
 * Exercises the application's entry points directly: URLs and files passed to a controller, the
 * two launch steps, activation, and the command line helpers. Most tests share a fixture whose
 * controller writes alerts, beeps and welcome requests into a list of strings, so a test can
 * compare what the user would have been told. Files travel from the controller into the shared
 * document controller and load while the event loop turns, so tests poll for the resource count
 * before reading names or windows. Documents, preferences, the integration window and the
 * environment outlive a single test, which is why teardown and some test bodies put them back.
 */
#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationStyle.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIProxy.h"
#include "TSFileUTIFetchTask.h"
#include "TSIgnoredFilesWindowController.h"
#include "TSIntegrationWindowController.h"
#include "TSLPreferenceKeys.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSRecordedAnalytics.h"
#include "TSResourceManager.h"
#include "TSStagingController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

using namespace std::chrono_literals;

// The whole text has to read as an integer equal to 1. Leading space and leading zero pass, so "
// 1" and "01" count, while "1.0" is no integer and "2" is the wrong one.
TEST(TSApplicationControllerTest, LaunchedFromTSDiffOnlyForTheInteger1)
{
    const struct
    {
        const char *value;
        bool launched;
    } rows[] = {{"1", true}, {" 1", true}, {"0", false},   {"yes", false},
                {"", false}, {"01", true}, {"1.0", false}, {"2", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(TSApplicationCommandLine::launchedFromTSDiffValue(QString::fromLatin1(row.value)), row.launched);
    }
}

TEST(TSApplicationControllerTest, FileBatchesGoToTheFrontDocumentWithinASecond)
{
    // One reading of the clock serves all rows, so the gaps are exact and the row at 1000 ms tests
    // the boundary itself rather than a moment after it.
    const auto now = TSApplicationController::Clock::now();
    const struct
    {
        const char *name;
        // Empty means that no batch came before, and then there is no front document to join.
        std::optional<TSApplicationController::Clock::time_point> previous;
        bool front;
    } rows[] = {{"first batch", std::nullopt, false},
                {"0.5 s later", now - 500ms, true},
                {"1 s later", now - 1000ms, false},
                {"2 s later", now - 2000ms, false}};
    // The limit is exclusive: a gap of 500 ms joins the front document, a gap of exactly 1000 ms
    // already does not.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSApplicationController::shouldTryToAddToFrontDocument(row.previous, now), row.front);
    }
}

// Gives each test an empty folder and a controller of its own, while documents and preferences
// stay those of the whole process. Teardown therefore has to clear what a test leaves in them.
class TSApplicationControllerDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // With the first launch flag set, the controller opens no welcome window and activation
        // checks no tools. Tests start with it off and turn it on only where they need that case.
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    }
    void TearDown() override
    {
        // Accepting a window takes it out of the presenter. Left open, it would stay application
        // modal over the tests that follow.
        for (TSIgnoredFilesWindowController *ignored : delegate.ignoredFilesPresenter().windowControllers())
            ignored->okAction();
        // The document controller is shared by the process, and tests count its documents from
        // zero, so a leftover comparison would break the next one.
        closeAllDocuments();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }
    // Only builds the name; nothing is created, so tests can also use it for files that must be
    // missing.
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }

    // Members are destroyed in reverse order, so the controller goes first, while the folder with
    // its files still exists.
    QTemporaryDir folder;
    // What the controller would show or sound ends up in its events list as text such as "beep",
    // "welcome" or "alert: ...", in the order it happened.
    RecordingApplicationController delegate;
};

TEST_F(TSApplicationControllerDocumentsTest, TwoFilesOpenAsOneComparisonWithAWindow)
{
    writeFile(path(QStringLiteral("a.txt")), "one\ntwo\n");
    writeFile(path(QStringLiteral("b.txt")), "one\nthree\n");
    delegate.openURLs({url(QStringLiteral("a.txt")), url(QStringLiteral("b.txt"))});
    // The document can exist before its files have loaded, so the wait is for both resources and
    // not just for a document.
    ASSERT_TRUE(spinUntil([&] {
        return !documents().documents().isEmpty() && documents().documents().first()->resources().size() == 2;
    }));
    // Leaves time for a second document to turn up, which the count below would then catch.
    spinFor(100);
    ASSERT_EQ(documents().documents().size(), 1);
    TSDocument *document = documents().documents().first();
    // Asks the meta object for the class at run time, since the pointer's static type says only
    // that it is a document.
    EXPECT_EQ(document->metaObject()->className(), QByteArray("TSComparisonDocument"));
    ASSERT_NE(document->windows().mainWindowController(), nullptr);
    EXPECT_TRUE(document->windows().mainWindowController()->window()->window()->isVisible());
    EXPECT_TRUE(delegate.events.isEmpty()) << delegate.events.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TSApplicationControllerDocumentsTest, OpenedFilesArriveOlderFirstThenByName)
{
    // With this base new.png is the newest and both old files are exactly 600 seconds older. Age
    // puts the old pair first, and their tie is settled by name, old-a.png before old-b.png.
    // Sorting by name alone would have put new.png in front.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    const struct
    {
        const char *name;
        QRgb color;
        int ageSeconds;
    } files[] = {{"new.png", 0xffff0000, 0}, {"old-b.png", 0xff00ff00, 600}, {"old-a.png", 0xff0000ff, 600}};
    QList<QUrl> urls;
    for (const auto &file : files) {
        const QString name = QString::fromLatin1(file.name);
        writePNG(path(name), file.color);
        // Has to follow the writing, which would otherwise set the time to now.
        setModificationTime(path(name), base.addSecs(-file.ageSeconds));
        urls << url(name);
    }
    delegate.processOpenFileURLs(urls, false);
    ASSERT_TRUE(spinUntil([&] {
        return !documents().documents().isEmpty() && documents().documents().first()->resources().size() == 3;
    }));
    EXPECT_EQ(resourceNames(documents().documents().first()),
              (QStringList{QStringLiteral("old-a.png"), QStringLiteral("old-b.png"), QStringLiteral("new.png")}));
}

// A comparison reopened another way (here as Open Recent does) is no batch of
// files: the command line's pair a while later makes a comparison of its own,
// with A and B as the user named them, not oldest first nor by name.
TEST_F(TSApplicationControllerDocumentsTest, CommandLineFilesKeepTheirOrderInAComparisonOfTheirOwn)
{
    // a.txt is ten minutes older than b.txt and also first by name, so sorting by either would
    // turn the order b, a given below around and show up in the result.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (const char *name : {"f2.txt", "f3.txt", "a.txt", "b.txt"})
        writeFile(path(QString::fromLatin1(name)), name);
    setModificationTime(path(QStringLiteral("a.txt")), base);
    setModificationTime(path(QStringLiteral("b.txt")), base.addSecs(600));
    // Origin is what sets this call apart from opened files: it must not count as the previous
    // batch, or the pair below would join this comparison.
    TSStagingController::sharedController().addURLsTryToAddToFrontDocument(
        {url(QStringLiteral("f2.txt")), url(QStringLiteral("f3.txt"))}, false, TSOrigin::OpenRecent);
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    TSDocument *reopened = documents().documents().first();

    delegate.openURLs({url(QStringLiteral("b.txt")), url(QStringLiteral("a.txt"))},
                      TSApplicationController::FileOrder::AsGiven);
    // The comparison is made within the call; the second batch follows at
    // once, without turning the event loop, whose work on a busy machine can
    // take longer than the second in which a batch still joins the first.
    ASSERT_EQ(documents().documents().size(), 2);
    // Picks the new document by comparing with the one already known, so the test does not depend
    // on where the controller lists a new document.
    TSDocument *opened = documents().documents().first() == reopened ? documents().documents().last()
                                                                     : documents().documents().first();
    EXPECT_EQ(resourceNames(opened), (QStringList{QStringLiteral("b.txt"), QStringLiteral("a.txt")}));

    // A second batch within the second still joins the comparison the first one made.
    delegate.openURLs({url(QStringLiteral("f2.txt"))}, TSApplicationController::FileOrder::AsGiven);
    // f2.txt is already in the reopened comparison, yet it has to arrive here: the batch follows
    // the document made by the batch before it, not the one that holds the same file.
    ASSERT_TRUE(spinUntil([&] { return opened->resources().size() == 3; }));
    // Gives a wrongly made third document time to appear before the count is read.
    spinFor(100);
    EXPECT_EQ(documents().documents().size(), 2);
    EXPECT_EQ(resourceNames(reopened), (QStringList{QStringLiteral("f2.txt"), QStringLiteral("f3.txt")}));
    EXPECT_EQ(resourceNames(opened),
              (QStringList{QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("f2.txt")}));
}

TEST_F(TSApplicationControllerDocumentsTest, AFileThatFailsValidationIsReportedAndTheRestOpens)
{
    writePNG(path(QStringLiteral("here.png")), 0xff808080);
    delegate.processOpenFileURLs({url(QStringLiteral("missing.png")), url(QStringLiteral("here.png"))}, false);
    // Read without turning the event loop, so the alert has to be raised within the call. The
    // assertion also protects the access to the first entry below.
    ASSERT_EQ(delegate.events.size(), 1);
    EXPECT_TRUE(delegate.events.first().startsWith(QStringLiteral("alert: "))) << delegate.events.first().toStdString();
    ASSERT_TRUE(spinUntil(
        [&] { return !documents().documents().isEmpty() && !documents().documents().first()->resources().isEmpty(); }));
    // The missing file leaves no empty place in the comparison, which holds just the one that
    // passed.
    EXPECT_EQ(resourceNames(documents().documents().first()), QStringList{QStringLiteral("here.png")});
}

TEST_F(TSApplicationControllerDocumentsTest, URLsAreRoutedByKind)
{
    QList<QUrl> handled;
    // Returning false tells the controller that the link was not taken, which for a single link
    // ends in a beep and not in an alert.
    delegate.setURLHandler([&](const QUrl &link) {
        handled << link;
        return false;
    });
    // The scheme is in capitals on purpose. QUrl lowers it when parsing, so the link is still
    // recognised and appears in lower case in the alert text further down.
    const QUrl link(QStringLiteral("TESSELLARIUM://compare?path=/tmp"));
    delegate.openURLs({link});
    EXPECT_EQ(handled, QList<QUrl>{link});
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("beep")});

    // The lists are compared as a whole, so what the single link left behind has to go first.
    delegate.events.clear();
    handled.clear();
    // Two links at once are a different case: the handler is not asked at all, and each link gets
    // its own alert.
    delegate.openURLs({link, QUrl(QStringLiteral("tessellarium://diff"))});
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(delegate.events,
              (QStringList{
                  QStringLiteral("alert: Tessellarium cannot open this URL. / The URL "
                                 "\"tessellarium://compare?path=/tmp\" is not in a format that Tessellarium supports."),
                  QStringLiteral("alert: Tessellarium cannot open this URL. / The URL \"tessellarium://diff\" is not "
                                 "in a format that Tessellarium supports.")}));
}

TEST_F(TSApplicationControllerDocumentsTest, OtherURLsLeftByTheirHandlerAreRefusedBeforeFilesOpen)
{
    // The handler gets the list by reference and removes what it takes. What is still in it
    // afterwards is refused, so the cloud link goes without a word and only the example.org page
    // brings an alert.
    delegate.setOtherURLsHandler([](QList<QUrl> &urls) {
        urls.removeIf([](const QUrl &url) { return url.host() == QStringLiteral("cloud"); });
    });
    writePNG(path(QStringLiteral("x.png")), 0xff101010);
    delegate.openURLs({QUrl(QStringLiteral("https://example.org/page")), QUrl(QStringLiteral("https://cloud/open/abc")),
                       url(QStringLiteral("x.png"))});
    // Checked right after the call, before any waiting for the document, so the refusal has to be
    // there first. The refused link must not stop x.png from opening either.
    EXPECT_EQ(
        delegate.events,
        QStringList{QStringLiteral("alert: Tessellarium cannot open this URL. / The URL \"https://example.org/page\" "
                                   "is not in a format that Tessellarium supports.")});
    EXPECT_TRUE(spinUntil([&] { return !documents().documents().isEmpty(); }));
}

TEST_F(TSApplicationControllerDocumentsTest, AnUnsupportedFileBringsTheIgnoredFilesWindow)
{
    // The length is passed because the data starts with a zero byte; taken as a C string it would
    // be empty.
    writeFile(path(QStringLiteral("data.bin")), QByteArray("\x00\x01\x02\xff\xfe\x00\x10", 7));
    delegate.openURLs({url(QStringLiteral("data.bin"))});
    ASSERT_TRUE(spinUntil([&] { return delegate.ignoredFilesPresenter().windowControllers().size() == 1; }));
    TSIgnoredFilesWindowController *ignored = *delegate.ignoredFilesPresenter().windowControllers().begin();
    // The loaded state is asked first, so the window is not touched before it exists.
    ASSERT_TRUE(spinUntil([&] { return ignored->isWindowLoaded() && ignored->window()->isVisible(); }));
    EXPECT_EQ(ignored->window()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(ignored->countText(), QStringLiteral("Tessellarium did not load 1 file."));
    EXPECT_EQ(
        ignored->reasonText(),
        QStringLiteral(
            "The following file cannot be added to the current comparison because the file type isn't supported."));
    // A batch with nothing to show must not leave an empty comparison behind.
    EXPECT_TRUE(documents().documents().isEmpty());

    // Taken before the window is accepted, since that removes the controller from the presenter.
    // The copy keeps something to look up in the resource manager afterwards.
    const auto file = ignored->ignoredFiles().first();
    ignored->okAction();
    EXPECT_TRUE(delegate.ignoredFilesPresenter().windowControllers().isEmpty());
    EXPECT_FALSE(TSResourceManager::sharedManager().containsResource(file.get()));
    // With no document left the welcome window opens.
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("welcome")});
}

// The same call is made under three conditions: nothing in the way, the first launch flag set, and
// the launch marked as coming from TSDiff. Only the first may open the window, so a single event
// is expected in the end.
TEST_F(TSApplicationControllerDocumentsTest, TheWelcomeWindowOpensOnlyWhenNothingElseIsThere)
{
    EXPECT_TRUE(delegate.openWindowIfNeeded());
    PLUserDefaults::standardUserDefaults().setObject(true, TSApplicationController::TSApplicationFirstLaunchKey);
    EXPECT_FALSE(delegate.openWindowIfNeeded());
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    qputenv("TSApplicationLaunchedFromTSDiff", "1");
    // An expectation and not an assertion, which would leave the test before the variable is
    // unset.
    EXPECT_FALSE(delegate.openWindowIfNeeded());
    // The environment belongs to the whole process and would keep later tests from getting their
    // welcome window.
    qunsetenv("TSApplicationLaunchedFromTSDiff");
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("welcome")});
}

TEST_F(TSApplicationControllerDocumentsTest, LaunchStartsTheServerAndOpensTheWelcomeWindow)
{
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    // Asserted because the next line uses the pointer. Listening shows that the server is really
    // up and was not merely created.
    ASSERT_NE(delegate.cliProxy(), nullptr);
    EXPECT_TRUE(delegate.cliProxy()->isListening());
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("welcome")});
}

// This program runs in no sandbox; the property goes with the usage events from the launch on.
TEST_F(TSApplicationControllerDocumentsTest, TheAnalyticsPropertiesSayTheProgramRunsInNoSandbox)
{
    // The value is the text "NO", not a boolean, and the map has to match exactly, so another
    // property added to it would fail here.
    const QVariantMap expected{{QStringLiteral("Sandboxed"), QStringLiteral("NO")}};
    EXPECT_EQ(delegate.analyticsProperties(), expected);
    // In place before the launch steps and the tracked event, so that it can record what they
    // send.
    TSRecordedAnalytics recorded;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    // The call passes no properties, so those found in the event below must have been given to the
    // shared analytics during the launch.
    TSLAnalytics::sharedAnalytics().trackShowFileProperties();
    const QList<QVariantMap> shown = recorded.propertiesOf(QStringLiteral("FileProperties Shown"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), expected);
}

// Whatever style the appearance setting picks, the toolbar's overflow arrows
// are drawn by the application's style (the base styles read them from
// image files, which loads every image format plug-in), and following the
// system again brings back the style the application started with.
TEST_F(TSApplicationControllerDocumentsTest, EveryAppearanceKeepsTheApplicationStyleOverTheChosenOne)
{
    // Has to be read before the launch step, which may already act on the appearance setting; the
    // last row expects exactly this name again.
    const QString startStyle = TSApplicationStyle::currentStyleName();
    delegate.applicationWillFinishLaunching();
    const struct
    {
        AppearanceOverride appearance;
        QString baseStyle;
    } rows[] = {{AppearanceOverride::dark, QStringLiteral("fusion")},
                {AppearanceOverride::light, QStringLiteral("fusion")},
                {AppearanceOverride::followSystem, startStyle}};
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.appearance));
        // Writing the preference is the only trigger. The checks follow without turning the event
        // loop, so the style has to change within this call.
        PLUserDefaults::standardUserDefaults().setObject(qint64(row.appearance), AppearanceOverrideKey);
        // The application's own style has to stay outermost, with the chosen one beneath it as its
        // base.
        ASSERT_NE(qobject_cast<TSApplicationStyle *>(QApplication::style()), nullptr);
        EXPECT_EQ(TSApplicationStyle::currentStyleName(), row.baseStyle);
        for (const QStyle::StandardPixmap arrow :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            // An icon that was not drawn gives a null or fully transparent image, which has no
            // byte other than zero. One byte that differs is proof enough that something was
            // painted.
            const QImage drawn = QApplication::style()->standardIcon(arrow).pixmap(16, 16).toImage();
            EXPECT_TRUE(std::any_of(drawn.constBits(), drawn.constBits() + drawn.sizeInBytes(),
                                    [](uchar byte) { return byte != 0; }));
        }
    }
    // The setting is kept by the shared preferences and would otherwise decide the appearance for
    // later tests.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(AppearanceOverrideKey);
}

// The integration window is shared with every other test of the program:
// each test leaves it hidden with no pass running.
class TSApplicationControllerIntegrationTest : public TSApplicationControllerDocumentsTest
{
protected:
    void TearDown() override
    {
        // Closed before the wait, because a visible window is checked again on each activation.
        integration().window()->close();
        // An expectation, so that a timeout is reported and the rest of the teardown still runs.
        EXPECT_TRUE(spinUntil([this] { return !integration().isCheckOperationScheduled(); }, 30000));
        // The offscreen platform leaves a hidden window active; the menu
        // tests that follow need no key window of this test.
        QApplication::setActiveWindow(nullptr);
        // Comes last, so documents and preferences are cleared only when no check is pending any
        // more.
        TSApplicationControllerDocumentsTest::TearDown();
    }
    static TSIntegrationWindowController &integration()
    {
        return TSIntegrationWindowController::sharedWindowController();
    }
};

TEST_F(TSApplicationControllerIntegrationTest, TheEditMenuOpensTheIntegrationWindowBesideTheSettings)
{
    const QList<QAction *> items = delegate.mainMenu()->editMenu()->actions();
    const auto settings = std::find_if(items.begin(), items.end(),
                                       [](QAction *item) { return item->text() == QStringLiteral("Settings\u2026"); });
    ASSERT_NE(settings, items.end());
    // Makes sure that an entry follows the settings before it is read; the line above has already
    // ruled out that the search itself ran to the end.
    ASSERT_NE(settings + 1, items.end());
    QAction *item = *(settings + 1);
    EXPECT_EQ(item->text(), QStringLiteral("Integration\u2026"));
    item->trigger();
    EXPECT_TRUE(integration().window()->isVisible());
    EXPECT_EQ(integration().window()->windowTitle(), QStringLiteral("Integration"));
}

TEST_F(TSApplicationControllerIntegrationTest, ActivationChecksTheToolsOnlyAfterTheFirstLaunch)
{
    // A visible window is checked on every activation, however recent the last pass.
    integration().window()->show();
    // Starts from a state with no check scheduled, so that one seen later can only come from the
    // activation.
    ASSERT_TRUE(spinUntil([this] { return !integration().isCheckOperationScheduled(); }, 30000));
    PLUserDefaults::standardUserDefaults().setObject(true, TSApplicationController::TSApplicationFirstLaunchKey);
    // The launch step is not run in this test, so no launch delay holds the check back, and the
    // first launch flag alone decides between the two activations.
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(integration().isCheckOperationScheduled());
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(integration().isCheckOperationScheduled());
}

TEST_F(TSApplicationControllerIntegrationTest, ActivationsDuringTheLaunchCheckTheToolsOnceTheLaunchDelayIsOver)
{
    integration().window()->show();
    ASSERT_TRUE(spinUntil([this] { return !integration().isCheckOperationScheduled(); }, 30000));
    // Counts finished passes, because the scheduled state alone cannot tell one pass from two in a
    // row.
    int passes = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&integration(), &TSIntegrationWindowController::checkPassFinished, [&passes] { ++passes; });
    delegate.applicationDidFinishLaunching();
    QElapsedTimer sinceLaunch;
    // Started after the launch call has returned, so it can read slightly less than the time since
    // the delay began; the tolerance below covers that too.
    sinceLaunch.start();
    // The window comes up and the application is activated twice while the launch's files load.
    delegate.applicationDidBecomeActive();
    delegate.applicationDidBecomeActive();
    // Both activations fall within the delay and have to be put off, though the window is visible.
    EXPECT_FALSE(integration().isCheckOperationScheduled());
    // Accepts a finished pass as well, since a short one could start and end between two polls.
    ASSERT_TRUE(spinUntil([&] { return integration().isCheckOperationScheduled() || passes > 0; },
                          TSApplicationController::IntegrationCheckLaunchDelayMilliseconds + 10000));
    // A coarse timer may fire up to a twentieth early.
    EXPECT_GE(sinceLaunch.elapsed(), TSApplicationController::IntegrationCheckLaunchDelayMilliseconds * 9 / 10);
    ASSERT_TRUE(spinUntil([&] { return passes > 0; }, 30000));
    // A second pass, one for each activation, would show up during this time. Two activations have
    // to end in a single pass.
    spinFor(200);
    EXPECT_EQ(passes, 1);
    // Past the delay an activation checks at once.
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(integration().isCheckOperationScheduled());
    // The lambda refers to a local counter, while the window controller lives on and would go on
    // calling it after the test.
    QObject::disconnect(counting);
}

TEST_F(TSApplicationControllerDocumentsTest, ASecondInstanceHandsItsFilesToTheRunningOne)
{
    // Nothing listens at this path in the test's folder, so the answer is that no instance runs
    // and not an error.
    EXPECT_EQ(TSApplicationCommandLine::handOverToRunningInstance({url(QStringLiteral("x.png"))},
                                                                  path(QStringLiteral("no-server")))
                  .outcome,
              TSApplicationCommandLine::HandOver::NoRunningInstance);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(delegate.cliProxy()->isListening());
    delegate.events.clear();
    writePNG(path(QStringLiteral("second.png")), 0xff202020);
    writePNG(path(QStringLiteral("first.png")), 0xff404040);
    // first.png is older and also first by name, so sorting by either would reverse the order the
    // second instance gives.
    setModificationTime(path(QStringLiteral("first.png")), QDateTime::currentDateTime().addDays(-1));
    // The second instance blocks on its call while this thread serves it.
    auto forwarded = std::async(std::launch::async, [this] {
        return TSApplicationCommandLine::handOverToRunningInstance(
            {url(QStringLiteral("second.png")), url(QStringLiteral("first.png"))},
            QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::socketPath())));
    });
    // Asks with a timeout of zero so that the event loop keeps turning and can serve the request;
    // waiting on the future here would block both sides.
    ASSERT_TRUE(spinUntil([&] { return forwarded.wait_for(0s) == std::future_status::ready; }));
    // The answer comes once the document is made.
    EXPECT_EQ(forwarded.get().outcome, TSApplicationCommandLine::HandOver::Shown);
    ASSERT_FALSE(documents().documents().isEmpty());
    // In the order the second instance named them, though the other is older.
    EXPECT_EQ(resourceNames(documents().documents().first()),
              (QStringList{QStringLiteral("second.png"), QStringLiteral("first.png")}));
    // Files handed over count as opened by the user, the same as those the system asks the
    // application to open.
    EXPECT_EQ(documents().documents().first()->resources().first()->origin(), TSOrigin::OpenEvent);
}

TEST(TSApplicationCommandLineTest, ArgumentsBecomeFilesAndURLs)
{
    const QString directory = QStringLiteral("/work/here");
    // Relative names are resolved against the given directory, the option "-style" is dropped, and
    // addresses with a known form stay as they are. "c:d.txt" looks like a URL with the scheme c
    // but has to become a file in the directory.
    const QList<QUrl> urls = TSApplicationCommandLine::urlsFromArguments(
        {QStringLiteral("a.txt"), QStringLiteral("/abs/b.txt"), QStringLiteral("-style"),
         QStringLiteral("https://example.org/x"), QStringLiteral("tessellarium://compare"),
         QStringLiteral("file:///tmp/c.txt"), QStringLiteral("c:d.txt")},
        directory);
    EXPECT_EQ(
        urls,
        (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/work/here/a.txt")),
                     QUrl::fromLocalFile(QStringLiteral("/abs/b.txt")), QUrl(QStringLiteral("https://example.org/x")),
                     QUrl(QStringLiteral("tessellarium://compare")), QUrl(QStringLiteral("file:///tmp/c.txt")),
                     QUrl::fromLocalFile(QStringLiteral("/work/here/c:d.txt"))}));
}

// The first argument is the program's name and is skipped, so "--debug" alone does not count.
// After it the option may stand anywhere among the files, but has to match in full: "--debugging"
// is something else.
TEST(TSApplicationCommandLineTest, DebugModeIsAnOptionAfterTheProgramsName)
{
    const struct
    {
        QStringList arguments;
        bool debug;
    } rows[] = {
        {{"Tessellarium", "--debug"}, true},      {{"Tessellarium", "a.txt", "--debug", "b.txt"}, true},
        {{"Tessellarium", "a.txt"}, false},       {{"--debug"}, false},
        {{"Tessellarium", "--debugging"}, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TSApplicationCommandLine::debugModeFromArguments(row.arguments), row.debug)
            << row.arguments.join(u' ').toStdString();
}

// Started up, the program takes a file's type from its name when an importer
// reads that type; sniffing its content would lose the declared type.
TEST(TSApplicationControllerTest, DeclaredFileTypesThatImportersReadAreKept)
{
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        QString expected;
    } rows[] = {
        {"notes.txt", QStringLiteral("public.plain-text")},
        {"notes.md", QStringLiteral("text/markdown")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both files get the same words, so a difference in type can only come from the name.
        file.write("plain words\n");
        // Closing writes the buffered text out before the task looks at the file.
        file.close();
        TSFileUTIFetchTask task(QUrl::fromLocalFile(path));
        task.start();
        // Read straight after the start, so the task has to finish its work within that call.
        EXPECT_EQ(task.UTI(), row.expected);
    }
}
