/*
 * Tests the update manager on its own, with a fake updater that counts the calls it receives and
 * whose fields set what the manager sees. The tests play the framework: they call the manager's
 * delegate methods directly and in a chosen order, then check its state, the answers it gives and
 * the texts it shows. Settings and the last run version live in defaults shared by the whole
 * program, so the fixture clears the ones that decide how a manager starts. A manager has to be
 * built before the fake can be prepared, and started before it leaves its first state; tests that
 * need an idle one take both steps through startedManager().
 */
#include "TSFakeSoftwareUpdater.h"

#include <TSLSoftwareUpdateManager.h>

#include <PLUserDefaults.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Build 312 is newer than the running 121. The notes lie on the same host as the address the
// manager builds for itself, so it is the path that tells the two apart.
const TSLUpdateItem FoundItem{QStringLiteral("4.1"),
                              QStringLiteral("312"),
                              2048,
                              QUrl(QStringLiteral("https://updates.example.org/Tessellarium-4.1.tar.gz")),
                              QUrl(QStringLiteral("https://updates.example.org/notes/312.html")),
                              {}};

// Without userInfo the error has only a domain and a code, and the manager has to supply any text
// itself.
PLError frameworkError(qint64 code, const QVariantMap &userInfo = {})
{
    return PLError(TSLSoftwareUpdateErrors::Domain, code, userInfo);
}

class TSLSoftwareUpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values stored by one test outlive it, so each test begins without a last run and without
        // a feed address of its own.
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        for (const QString &key :
             {TSLSoftwareUpdateKeys::LastRunBuild, TSLSoftwareUpdateKeys::LastRunDisplayVersion,
              TSLSoftwareUpdateManager::ShowUpdatesKey, TSLSoftwareUpdateManager::EnableBetaUpdatesKey,
              TSLSoftwareUpdateManager::FeedURLKey})
            defaults.removeObjectForKey(key);
    }

    // A manager over a fake framework, running build 121 of version 4.0.
    std::unique_ptr<TSLSoftwareUpdateManager> makeManager(const QString &build = QStringLiteral("121"))
    {
        // The factory runs inside the manager's constructor, so the fake can be set up between
        // makeManager() and startUpdater(). The manager owns it; the pointer is good until that
        // manager is destroyed and follows the one built last.
        return std::make_unique<TSLSoftwareUpdateManager>(
            [this](TSLSoftwareUpdateManager *) {
                auto updater = std::make_unique<TSFakeSoftwareUpdater>();
                fake = updater.get();
                return std::unique_ptr<TSLSoftwareUpdater>(std::move(updater));
            },
            TSLMainBundle{QStringLiteral("Tessellarium"), QStringLiteral("4.0"), build});
    }

    // A started manager in state 1 with a recorded explicit-check completion.
    std::unique_ptr<TSLSoftwareUpdateManager> startedManager()
    {
        // With the last run equal to the running build, the start ends in idle and not in the
        // installed-update state.
        PLUserDefaults::standardUserDefaults().setObject(QStringLiteral("121"), TSLSoftwareUpdateKeys::LastRunBuild);
        auto manager = makeManager();
        manager->startUpdater();
        return manager;
    }

    TSFakeSoftwareUpdater *fake = nullptr;
};

} // namespace

TEST_F(TSLSoftwareUpdateManagerTest, firstLaunchWritesTheVersionAndChecksThreeSecondsLater)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateNotStarted);
    // The interval is handed to the updater during construction, before anything is started.
    EXPECT_EQ(fake->interval, 86400);
    manager->startUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunBuild), "121");
    EXPECT_EQ(defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunDisplayVersion), "4.0");
    // Nothing is asked during the start itself; the check follows by timer. The wait below allows
    // 10 seconds for a delay of three, to leave room on a loaded machine.
    EXPECT_EQ(fake->backgroundChecks, 0);
    EXPECT_EQ(fake->probes, 0);
    QTRY_COMPARE_WITH_TIMEOUT(fake->backgroundChecks, 1, 10000);
}

TEST_F(TSLSoftwareUpdateManagerTest, aNewerBuildThanLastRunIsAnInstalledUpdateUntilAcknowledged)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // 120 is below the running 121, which is what makes the manager report an installed update.
    defaults.setObject(QStringLiteral("120"), TSLSoftwareUpdateKeys::LastRunBuild);
    defaults.setObject(QStringLiteral("3.9"), TSLSoftwareUpdateKeys::LastRunDisplayVersion);
    auto manager = makeManager();
    manager->startUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateUpdateInstalled);
    EXPECT_TRUE(manager->newUpdateInstalled());
    EXPECT_EQ(fake->probes, 1) << "a silent probe loads the feed for the release notes";
    EXPECT_EQ(manager->lastRunBundleVersionString(), "120");
    EXPECT_EQ(manager->lastRunDisplayVersionString(), "3.9");

    // Delegate reports leave state 9 alone.
    manager->didFindValidUpdate(FoundItem);
    manager->didNotFindUpdate();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateUpdateInstalled);

    // While the update is not acknowledged, quitting must keep 120. Were 121 written here, the
    // next launch would find equal builds and the user would not hear of the update again.
    manager->writeAppVersionToUserDefaults(); // what quitting does
    EXPECT_EQ(defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunBuild), "120");

    // Only now is the running build stored, so that the next launch starts idle.
    manager->acknowledgeCurrentRelease();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
    EXPECT_EQ(defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunBuild), "121");
}

TEST_F(TSLSoftwareUpdateManagerTest, aLastRunBuildOfZeroOrNoNumberIsIdleAndNotRewritten)
{
    // Both values read as the number zero, since abc12 has no leading digits. Zero counts as
    // unknown: although 121 is greater, no installed update is reported, and the stored text stays
    // as it is.
    for (const QString &lastRun : {QStringLiteral("0"), QStringLiteral("abc12")}) {
        SCOPED_TRACE(qPrintable(lastRun));
        PLUserDefaults::standardUserDefaults().setObject(lastRun, TSLSoftwareUpdateKeys::LastRunBuild);
        auto manager = makeManager();
        manager->startUpdater();
        EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
        EXPECT_EQ(PLUserDefaults::standardUserDefaults().stringForKey(TSLSoftwareUpdateKeys::LastRunBuild), lastRun);
        EXPECT_EQ(fake->probes, 0);
    }
}

TEST_F(TSLSoftwareUpdateManagerTest, aStartErrorLeavesTheUpdaterInactive)
{
    auto manager = makeManager();
    // Set after construction and before the start, the only moment at which the fake exists and
    // the error still counts.
    fake->startError = frameworkError(TSLSoftwareUpdateErrors::InvalidUpdater);
    manager->startUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInactive);
    // Longer than the three seconds after which a background check would come, and qWait() keeps
    // the event loop turning so that a timer could fire.
    QTest::qWait(3500);
    EXPECT_EQ(fake->backgroundChecks, 0) << "no background check after a failed start";
    int answers = 0;
    manager->checkForUpdatesWithCompletion([&](bool) { ++answers; });
    EXPECT_EQ(fake->explicitChecks, 1) << "an explicit check from state 0 still reaches the framework";
}

TEST_F(TSLSoftwareUpdateManagerTest, explicitCheckCompletionHearsEveryChangeUntilInstalling)
{
    auto manager = startedManager();
    QList<bool> answers;
    manager->checkForUpdatesWithCompletion([&](bool found) { answers.append(found); });
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateChecking);
    EXPECT_EQ(fake->explicitChecks, 1);
    // The completion is called on state changes, not once at the end; the first answer, no,
    // belongs to the change to checking.
    EXPECT_EQ(answers, QList<bool>{false});

    manager->showUpdateFound(FoundItem, [](qint64) {});
    EXPECT_EQ(answers, (QList<bool>{false, true}));
    manager->willDownloadUpdate(FoundItem);
    // updateAvailable() is wider than the answers: it says yes here, while the completion gets a
    // no for the change to downloading.
    EXPECT_TRUE(manager->updateAvailable()) << "downloading counts as available while the completion waits";
    manager->didExtractUpdate(FoundItem);
    manager->willInstallUpdate(FoundItem);
    manager->didExtractUpdate(FoundItem);
    // The four answers stand for checking, found, downloading and ready to install. The change to
    // installing adds none, and as it drops the completion, the second didExtractUpdate() adds
    // none either.
    EXPECT_EQ(answers, (QList<bool>{false, true, false, false})) << "installing clears the completion uncalled";
    manager->setState(TSLSoftwareUpdateStateReadyToInstall);
    EXPECT_EQ(answers.size(), 4) << "setting the same state again calls nothing";
}

TEST_F(TSLSoftwareUpdateManagerTest, aResetAnswersTheCompletionWithNo)
{
    auto manager = startedManager();
    QList<bool> answers;
    manager->checkForUpdatesWithCompletion([&](bool found) { answers.append(found); });
    manager->showUpdateFound(FoundItem, [](qint64) {});
    manager->willDownloadUpdate(FoundItem);
    manager->resetState();
    // No for checking, yes for found, no for downloading and a last no from the reset, which then
    // lets go of the completion. The next change of state therefore leaves the count at four.
    EXPECT_EQ(answers, (QList<bool>{false, true, false, false}));
    manager->setState(TSLSoftwareUpdateStateDownloading);
    EXPECT_EQ(answers.size(), 4);
    EXPECT_FALSE(manager->updateAvailable()) << "downloading without a waiting completion";
}

TEST_F(TSLSoftwareUpdateManagerTest, checksAnswerAtOnceOutsideIdleOrWhileASessionRuns)
{
    auto manager = startedManager();
    // A session that is already running, such as a background check, blocks an explicit one: the
    // caller gets a no at once, the state stays idle and the framework is not asked.
    fake->inSession = true;
    QList<bool> answers;
    manager->checkForUpdatesWithCompletion([&](bool found) { answers.append(found); });
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
    EXPECT_EQ(fake->explicitChecks, 0);

    fake->inSession = false;
    // Takes the manager from idle straight to ready to install, without the steps between. A check
    // now answers yes at once, because the update is already there.
    manager->didExtractUpdate(FoundItem);
    manager->checkForUpdatesWithCompletion([&](bool found) { answers.append(found); });
    EXPECT_EQ(answers, (QList<bool>{false, true})) << "state 7: an update is available";
}

TEST_F(TSLSoftwareUpdateManagerTest, backgroundFindBringsThePageForwardOnceWhenShowingUpdates)
{
    auto manager = startedManager();
    // The spy counts only what is emitted after its creation, so it has to exist before the first
    // report.
    QSignalSpy shown(manager.get(), &TSLSoftwareUpdateManager::showSoftwareUpdate);
    manager->didFindValidUpdate(FoundItem);
    // One find is reported twice, through the delegate and through the user interface side, but
    // the page must come forward only once.
    manager->showUpdateFound(FoundItem, [](qint64) {});
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(manager->installsOnQuit());

    manager->resetState();
    // The reset makes the next report a new find, so it is this setting alone that keeps the count
    // at 1.
    manager->setShowAvailableUpdates(false);
    manager->showUpdateFound(FoundItem, [](qint64) {});
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(TSLSoftwareUpdateManagerTest, installAndSkipAnswerTheStoredReply)
{
    auto manager = startedManager();
    // Before a find no reply is stored. The calls then return false and leave the state alone, so
    // a stray click does no harm.
    EXPECT_FALSE(manager->installUpdateImmediately(true));
    EXPECT_FALSE(manager->skipUpdate());
    EXPECT_FALSE(manager->cancelDownload());
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);

    QList<qint64> choices;
    manager->showUpdateFound(FoundItem, [&](qint64 choice) { choices.append(choice); });
    EXPECT_TRUE(manager->installUpdateImmediately(false));
    EXPECT_TRUE(manager->installsOnQuit());
    EXPECT_TRUE(manager->installUpdateImmediately(true));
    EXPECT_FALSE(manager->installsOnQuit());
    EXPECT_TRUE(manager->skipUpdate());
    // The reply says only install, 1, or skip, 0. Whether to install at quit is kept in the
    // manager as installsOnQuit, so both kinds of installation send 1. An answer does not use up
    // the stored reply: all three calls reach it.
    EXPECT_EQ(choices, (QList<qint64>{1, 1, 0}));

    // With automatic installation the found update is answered at once.
    manager->resetState();
    choices.clear();
    manager->setAutomaticallyInstallsUpdates(true);
    manager->showUpdateFound(FoundItem, [&](qint64 choice) { choices.append(choice); });
    EXPECT_EQ(choices, QList<qint64>{1});
    // The question has been answered, so nothing is left for the user to decide.
    EXPECT_FALSE(manager->updateAvailable());
}

TEST_F(TSLSoftwareUpdateManagerTest, postponedInstallationRunsAfterObserversSawInstalling)
{
    auto manager = startedManager();
    manager->didFindValidUpdate(FoundItem);
    int installs = 0;
    qint64 stateAtInstall = -2;
    // True tells the framework to wait; the manager keeps the handler and calls it once the user
    // chooses to install.
    EXPECT_TRUE(manager->shouldPostponeRelaunchForUpdate(FoundItem, [&] {
        ++installs;
        stateAtInstall = manager->state();
    }));
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateReadyToInstall);
    EXPECT_TRUE(manager->installUpdateImmediately(true));
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInstalling);
    // The state changes at once but the handler waits for the next turn of the event loop, so
    // observers learn of installing before the installation begins. processEvents() supplies that
    // turn.
    EXPECT_EQ(installs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(stateAtInstall, TSLSoftwareUpdateStateInstalling);

    manager->resetState();
    manager->showUpdateFound(FoundItem, [](qint64) {});
    manager->installUpdateImmediately(true); // installsOnQuit becomes NO
    // After a choice to install now there is nothing to postpone: false lets the framework go on,
    // and the state moves directly to installing.
    EXPECT_FALSE(manager->shouldPostponeRelaunchForUpdate(FoundItem, [] {}));
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInstalling);
}

TEST_F(TSLSoftwareUpdateManagerTest, noUpdateIsUpToDateAndOtherFailuresAreErrors)
{
    auto manager = startedManager();
    int acknowledged = 0;
    // The framework reports the lack of an update as an error too. The manager singles out this
    // code, shows up to date instead and sets no error title.
    manager->showUpdateNotFound(frameworkError(TSLSoftwareUpdateErrors::NoUpdate), [&] { ++acknowledged; });
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateUpToDate);
    EXPECT_TRUE(manager->errorTitle().isEmpty());
    manager->acknowledgeExplicitUpdateCheck();
    // Acknowledging calls the handler that came with the report, so the framework can end its
    // session, and then returns to idle.
    EXPECT_EQ(acknowledged, 1);
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);

    manager->showUpdaterError(frameworkError(TSLSoftwareUpdateErrors::FeedUnreadable), [&] { ++acknowledged; });
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateError);
    EXPECT_EQ(manager->errorTitle(), "Failed to Interpret Update Data");
    manager->acknowledgeLastError();
    // The same counter serves both handlers: 2 means that each was called exactly once.
    EXPECT_EQ(acknowledged, 2);
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
    EXPECT_TRUE(manager->errorTitle().isEmpty());

    fake->automaticChecks = false;
    // An empty error carries no code for a missing update, so even this route ends in the error
    // state.
    manager->showUpdateNotFound(PLError(), [] {});
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateError);
    // With automatic checks off, resetting the updater ends in inactive, where the
    // acknowledgements above led to idle.
    manager->resetUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInactive);
}

TEST_F(TSLSoftwareUpdateManagerTest, errorTextsFollowTheCodeAndTheStates)
{
    // The description is shown as HTML, so the angle brackets in the framework's text must come
    // out as entities. The paragraph pointing to support is added by the manager and keeps its
    // markup.
    const QString generic = QStringLiteral(
        "Broken &lt;feed&gt;<p class=\"support\">Please let us know via Help &gt; Contact Support&hellip;</p>");
    const QVariantMap described{{PLError::LocalizedDescriptionKey, QStringLiteral("Broken <feed>")}};
    struct Row
    {
        const char *label;
        qint64 stateBefore; // the state the error arrives in; -1 for state 1
        // Entered before stateBefore, so that the manager knows it as its previous state; -1
        // leaves it out.
        qint64 stateBeforeThat;
        PLError error;
        QString title;
    };
    // The outer code alone would give the title for an installation problem; the cause below it is
    // more exact and decides.
    const PLError validation = frameworkError(TSLSoftwareUpdateErrors::InstallationFailed, described)
                                   .withUnderlyingError(frameworkError(TSLSoftwareUpdateErrors::ValidationFailed));
    // Code 2001 says nothing about what was being fetched, so its title comes from the current
    // state and the one before. Ready to install reached from downloading, for example, gives
    // "Unable to Download Update", and an idle manager without such a past gets the general title.
    const Row rows[] = {
        {"feed", -1, -1, frameworkError(1000, described), "Failed to Interpret Update Data"},
        {"2001 showing a found update", TSLSoftwareUpdateStateUpdateFound, -1, frameworkError(2001, described),
         "Unable to Get Release Notes"},
        {"2001 while checking", TSLSoftwareUpdateStateChecking, -1, frameworkError(2001, described),
         "Unable to Get Update Information"},
        {"2001 just after checking", TSLSoftwareUpdateStateDownloading, TSLSoftwareUpdateStateChecking,
         frameworkError(2001, described), "Unable to Get Update Information"},
        {"2001 after downloading", TSLSoftwareUpdateStateReadyToInstall, TSLSoftwareUpdateStateDownloading,
         frameworkError(2001, described), "Unable to Download Update"},
        {"2001 otherwise", -1, -1, frameworkError(2001, described), "Unable to Download"},
        {"4005 with a failed validation below", -1, -1, validation, "Update Data Invalid"},
        {"4005", -1, -1, frameworkError(4005, described), "Problem During Installation"},
        {"4", -1, -1, frameworkError(4, described), "Update Data Invalid"},
        {"other code", -1, -1, frameworkError(77, described), "An Error Occurred"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // A new manager for each row, since the title depends on earlier states and those of the
        // last row must not count.
        auto manager = startedManager();
        if (row.stateBeforeThat >= 0)
            manager->setState(row.stateBeforeThat);
        if (row.stateBefore >= 0)
            manager->setState(row.stateBefore);
        manager->showUpdaterError(row.error, [] {});
        EXPECT_EQ(manager->errorTitle(), row.title);
        EXPECT_EQ(manager->errorDescription(), generic);
    }

    // Updates that are not this copy's business ask nobody for help.
    auto notConfigured = startedManager();
    // The text is escaped as before, but the paragraph about support is left off.
    notConfigured->showUpdaterError(frameworkError(TSLSoftwareUpdateErrors::NotConfigured, described), [] {});
    EXPECT_EQ(notConfigured->errorTitle(), "Updates Not Configured");
    EXPECT_EQ(notConfigured->errorDescription(), "Broken &lt;feed&gt;");

    auto manager = startedManager();
    // The recovery suggestion is joined to the description as a paragraph of its own and escaped
    // as well, and "None" gains a full stop. The expected text holds only the break between the
    // two, not the tags around the whole.
    manager->showUpdaterError(
        frameworkError(1001,
                       {{PLError::LocalizedDescriptionKey, QStringLiteral("None")},
                        {QStringLiteral("NSLocalizedRecoverySuggestion"), QStringLiteral("Try <later>")}}),
        [] {});
    EXPECT_EQ(manager->errorTitle(), "No Available Update Found");
    EXPECT_EQ(manager->errorDescription(), "None.</p><p>Try &lt;later&gt;");

    manager = startedManager();
    manager->showUpdaterError(PLError(QStringLiteral("Other"), 3), [] {});
    EXPECT_EQ(
        manager->errorDescription(),
        "No description provided.<p class=\"support\">Please let us know via Help &gt; Contact Support&hellip;</p>")
        << "an error without its own text still gets the generic one";
}

TEST_F(TSLSoftwareUpdateManagerTest, feedChoiceAndTheBetaChannel)
{
    auto manager = makeManager();
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    EXPECT_EQ(manager->feedURLString(), "") << "this build ships no feed address";
    defaults.setObject(QStringLiteral("https://prod.example.org/prod/x/prod/feed.json?c=prod"),
                       TSLSoftwareUpdateManager::FeedURLKey);
    EXPECT_EQ(manager->feedURLString(), "https://prod.example.org/prod/x/prod/feed.json?c=prod");
    // Both prod segments of the path turn into beta, while the host prod.example.org and the query
    // c=prod stay. The stored address is not touched; the change is made when it is read.
    manager->setIncludeBetaUpdates(true);
    EXPECT_EQ(manager->feedURLString(), "https://prod.example.org/beta/x/beta/feed.json?c=prod")
        << "only whole path segments change; never the host";
    // The beta channel is still on, but the segment "production" merely begins with prod and so is
    // kept. The address is read from the defaults on each call, which is why the same manager sees
    // the new one.
    defaults.setObject(QStringLiteral("https://example.org/production/feed.json"),
                       TSLSoftwareUpdateManager::FeedURLKey);
    EXPECT_EQ(manager->feedURLString(), "https://example.org/production/feed.json");
}

// Versions compare as whole numbers read from the start of the text: blanks and a sign are
// accepted, reading stops at the first other character, and no digits mean 0. So 99 comes before
// 100, which a comparison as text would turn round, and M equals an empty version.
TEST_F(TSLSoftwareUpdateManagerTest, versionComparison)
{
    struct Row
    {
        const char *a;
        const char *b;
        int order;
    } rows[] = {
        {"1234M", "1234", 0}, {"99", "100", -1}, {"M", "", 0}, {"100", "99", 1}, {" +12abc", "12", 0}, {"-3", "0", -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(TSLSoftwareUpdateManager::compareVersionStrings(row.a, row.b), row.order);
    }
}

TEST_F(TSLSoftwareUpdateManagerTest, settingsTurnEachOtherOff)
{
    auto manager = makeManager();
    // Installing automatically leaves nothing to show, so it turns showing off; in return, turning
    // on beta updates or showing ends automatic installation.
    manager->setAutomaticallyInstallsUpdates(true);
    EXPECT_FALSE(manager->showAvailableUpdates());
    manager->setIncludeBetaUpdates(true);
    EXPECT_FALSE(manager->automaticallyInstallsUpdates());
    // Turned on again because the beta setting has just switched it off; otherwise the next
    // expectation would hold without testing anything.
    manager->setAutomaticallyInstallsUpdates(true);
    manager->setShowAvailableUpdates(true);
    EXPECT_FALSE(manager->automaticallyInstallsUpdates());
    // Turning settings off must not turn another one on.
    manager->setIncludeBetaUpdates(false);
    manager->setShowAvailableUpdates(false);
    manager->setAutomaticallyInstallsUpdates(false);
    EXPECT_FALSE(manager->includeBetaUpdates());
    EXPECT_FALSE(manager->showAvailableUpdates());
}

TEST_F(TSLSoftwareUpdateManagerTest, releaseNotesAddressIsBuiltFromTheFeedHostUnlessAnUpdateWaits)
{
    auto manager = startedManager();
    // Built from the host of the fake's feed and the running version: 4.0 with build 121 gives the
    // folder v4 and the name Tessellarium-4.0-121.
    EXPECT_EQ(manager->releaseNotesURL(),
              QUrl("https://updates.example.org/v4/release-notes/Tessellarium-4.0-121.app.html"));
    QSignalSpy changed(manager.get(), &TSLSoftwareUpdateManager::releaseNotesURLChanged);
    manager->didFinishLoadingFeed({FoundItem});
    manager->didFinishLoadingFeed({FoundItem});
    // The signal comes even though the second call brings the same items and the address does not
    // change.
    EXPECT_EQ(changed.count(), 2) << "observers hear of every call";
    EXPECT_EQ(manager->releaseNotesURL().host(), "updates.example.org") << "no update waits: the built address";
    // From here on an update waits, so the item's own notes take the place of the built address.
    manager->showUpdateFound(FoundItem, [](qint64) {});
    manager->didFinishLoadingFeed({FoundItem});
    EXPECT_EQ(manager->releaseNotesURL(), FoundItem.releaseNotesURL);
    // Both steps are needed: the reset drops the waiting update, whose address would still be
    // used, and without a feed no host remains to build one from.
    fake->feed = QUrl();
    manager->resetState();
    EXPECT_FALSE(manager->releaseNotesURL().isValid()) << "no feed host, no address";
}

TEST_F(TSLSoftwareUpdateManagerTest, downloadProgressReachesTheProgressDelegate)
{
    struct Recorder : TSLSoftwareUpdateManagerProgressDelegate
    {
        void downloadUpdateProgress(double fraction) override { fractions.append(fraction); }
        void didStartExtracingUpdate() override { ++extractions; }
        QList<double> fractions;
        int extractions = 0;
    } recorder;
    auto manager = startedManager();
    manager->setProgressDelegate(&recorder);
    // The amounts that follow are increments and not totals: 100 of 400 gives 0.25, and 300 more
    // make 400 of 400, which is 1.0.
    manager->showDownloadDidReceiveExpectedContentLength(400);
    manager->showDownloadDidReceiveData(100);
    manager->showDownloadDidReceiveData(300);
    manager->showDownloadDidStartExtractingUpdate();
    EXPECT_EQ(recorder.fractions, (QList<double>{0.25, 1.0}));
    EXPECT_EQ(recorder.extractions, 1);
    // The count of received bytes is back at zero once unpacking has begun, so a later download
    // does not start with the bytes of this one.
    EXPECT_EQ(manager->downloadedLength(), 0u);
}
