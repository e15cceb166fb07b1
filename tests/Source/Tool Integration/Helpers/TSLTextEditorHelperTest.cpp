/*
 * Checks the text editor helper from its plain functions up to starting an editor: filling
 * argument templates, comparing versions, judging one editor's launcher, caching results and
 * passing on file, line and column. Launchers are stub shell scripts that are really run, and the
 * settings live in a temporary file. In the listing tests one stub adds a line to a file whenever
 * it runs, and the number of lines tells a cached answer from a new check. Results stay cached
 * until applicationDidResignActive is called, and the prefetch fills the same cache in the
 * background.
 */
#include "TSLTextEditorHelper.h"
#include "PLUserDefaults.h"
#include "ToolHelpersTestFixtures.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

// Text that has been filled in isn't searched again: the file /tmp/{line}/{column}.txt keeps its
// braces while the placeholders after it become 3 and 2. Unknown or unclosed placeholders stay as
// they are.
TEST(TSLTextEditorHelperArgumentsTest, TemplatesAreFilledInOnePass)
{
    const struct
    {
        QStringList templates;
        const char *file;
        // {column_start} is the column plus one, and {column_end} adds the length to that: column
        // 4 with length 3 gives 5 and 8. With length 0 the end is the column itself, 4, and so
        // lies one before the start.
        quint64 line, column, length;
        QStringList expected;
    } rows[] = {
        {{"{file}", "+{line}:{column}"}, "/tmp/a.txt", 12, 4, 0, {"/tmp/a.txt", "+12:4"}},
        {{"{column_start}", "{column_end}"}, "/tmp/a.txt", 1, 4, 3, {"5", "8"}},
        {{"{column_start}", "{column_end}"}, "/tmp/a.txt", 1, 4, 0, {"5", "4"}},
        {{"--plain", "{line}{line}", "{length}"}, "/tmp/a.txt", 7, 0, 9, {"--plain", "77", "9"}},
        {{"{file}:{line}:{column}"}, "/tmp/{line}/{column}.txt", 3, 2, 0, {"/tmp/{line}/{column}.txt:3:2"}},
        {{"{unknown}{file"}, "/tmp/a.txt", 1, 1, 0, {"{unknown}{file"}},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(TSLTextEditorHelper::prepareArguments(row.templates, QUrl::fromLocalFile(QString::fromUtf8(row.file)),
                                                        row.line, row.column, row.length),
                  row.expected)
            << row.templates.join(u' ').toStdString();
    }
}

// Runs of digits are compared as numbers, so 9.9 is lower than 10.2 although it sorts after it as
// text. A missing run counts as zero: 1.10 isn't lower than 1.10.0 but is lower than 1.10.1.
// Letters and leading zeros don't matter, so v2.0-beta meets a minimum of 2.
TEST(TSLTextEditorHelperArgumentsTest, VersionsCompareByDigitRuns)
{
    const struct
    {
        // The last row compares 21 digits with 20. Both numbers exceed 64 bits, so converting them
        // to an integer would overflow, and comparing them as text would wrongly find 1 lower than
        // 9.
        const char *version, *minimum;
        bool lower;
    } rows[] = {
        {"9.9", "10.2", true},     {"10.2", "9.9", false},    {"1.9.0", "1.10", true},
        {"1.10.2", "1.10", false}, {"1.10", "1.10.0", false}, {"1.10", "1.10.1", true},
        {"v2.0-beta", "2", false}, {"007", "7", false},       {"123456789012345678901", "99999999999999999999", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TSLTextEditorHelper::versionIsLower(QLatin1String(row.version), QLatin1String(row.minimum)),
                  row.lower)
            << row.version << " vs " << row.minimum;
}

namespace {

class TSLTextEditorHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { removeStubs(); }
    void TearDown() override { removeStubs(); }

    static QVariantMap editor(const QString &name, const QVariantMap &integration)
    {
        return helperTableEntry(name, QString(), integration);
    }

    // Has to come before m_defaults, whose file lies in this folder.
    QTemporaryDir m_settingsFolder;
    PLUserDefaults m_defaults{m_settingsFolder.filePath(QStringLiteral("settings.ini"))};
};

// Turns an optional error into an optional code, so that "no error" and a particular code can be
// compared with a row's expectation in the same way.
std::optional<qint64> errorCode(const TSLTextEditorHelper::CheckResult &result)
{
    return result.error ? std::optional<qint64>(result.error->code()) : std::nullopt;
}

} // namespace

// Each editor of the table has a desktop entry whose program is its stub
// launcher, found by the real `which` on the tools' search path.
TEST_F(TSLTextEditorHelperTest, CheckStatesAndErrorCodes)
{
    // A missing application is reported first: its row defines no check either, yet the code is 1
    // and not 2. A Built-In editor is available even though its launcher exits with 3 and its
    // pattern doesn't match. SkipCheck has to be a real boolean, as the string "YES" is not
    // accepted and leaves the editor without a usable check.
    const struct
    {
        const char *launcherScript; // nullptr: no launcher program at all
        // CheckReplyPattern ignores case, and its first group is the version: "STUB 1.10.2" yields
        // 1.10.2, which meets 1.10, while 1.9.0 fails because 9 is less than 10. The dot also
        // matches a line break, which is how "stub.\d" finds "stub", a newline and 2.
        QVariantMap integration;
        // Decides whether the desktop entry is written. The launcher is a separate matter, so one
        // can be there without the other.
        bool installed;
        quint64 state;
        // Tells apart causes that share a state. A failed check is 6 when the output doesn't match
        // and 7 when the launcher exits with an error; a tool that is not installed is 4 when the
        // launcher isn't found and 2 when the entry offers no command or no check.
        std::optional<qint64> code;
        // nullptr means that the text isn't compared, not that there is no error: the row without
        // a launcher expects code 4 and gives no text.
        const char *description;
    } rows[] = {
        {"echo 'stub 1.9.0'",
         {{"Command", "stub-editor"},
          {"CheckQuery", "--version"},
          {"CheckReplyPattern", "stub (\\d+(\\.\\d+)*)"},
          {"MinVersion", "1.10"}},
         true,
         TSLHelperAppStateIncompatibleVersion,
         5,
         "The stub-editor version 1.9.0 is lower than the required minimum version 1.10."},
        {"echo 'STUB 1.10.2'",
         {{"Command", "stub-editor"},
          {"CheckQuery", "--version"},
          {"CheckReplyPattern", "stub (\\d+(\\.\\d+)*)"},
          {"MinVersion", "1.10"}},
         true,
         TSLHelperAppStateAvailable,
         std::nullopt,
         nullptr},
        // Without a group the whole match is the version: "stub 2" has the digit run 2.
        {"printf 'stub\\n2'",
         {{"Command", "stub-editor"}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "stub.\\d"}, {"MinVersion", "3"}},
         true,
         TSLHelperAppStateIncompatibleVersion,
         5,
         "The stub-editor version stub\n2 is lower than the required minimum version 3."},
        {"echo 'something else'",
         {{"Command", "stub-editor"}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "stub"}},
         true,
         TSLHelperAppStateCheckFailed,
         6,
         "Unexpected output for stub-editor: \"something else\""},
        {"echo broken >&2; exit 1",
         {{"Command", "stub-editor"}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "stub"}},
         true,
         TSLHelperAppStateCheckFailed,
         7,
         "The stub-editor command failed with status 1: broken\n"},
        {nullptr,
         {{"Command", "stub-editor"}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "stub"}},
         true,
         TSLHelperAppStateToolNotInstalled,
         4,
         nullptr},
        {"exit 0",
         {{"Command", "stub-editor"}},
         false,
         TSLHelperAppStateAppNotInstalled,
         1,
         "App with BundleID org.test.Editor not found"},
        {"exit 0",
         {{"Name", "Stub"}, {"Command", "stub-editor"}},
         true,
         TSLHelperAppStateToolNotInstalled,
         2,
         "No check available for command stub-editor of Stub"},
        {"exit 0", {{"Name", "Stub"}}, true, TSLHelperAppStateToolNotInstalled, 2, "Command  for Stub not found"},
        {"exit 0",
         {{"Command", "stub-editor"}, {"SkipCheck", true}},
         true,
         TSLHelperAppStateAvailable,
         std::nullopt,
         nullptr},
        {"exit 0",
         {{"Command", "stub-editor"}, {"SkipCheck", "YES"}},
         true,
         TSLHelperAppStateToolNotInstalled,
         2,
         nullptr},
        {"exit 3",
         {{"Command", "stub-editor"}, {"Built-In", true}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "x"}},
         true,
         TSLHelperAppStateAvailable,
         std::nullopt,
         nullptr},
        {"echo 1",
         {{"Command", "stub-editor"}, {"CheckQuery", "-v"}, {"CheckReplyPattern", "("}},
         true,
         TSLHelperAppStateCheckFailed,
         std::nullopt,
         nullptr},
    };
    for (const auto &row : rows) {
        // All rows use the same identifier and launcher name, so a stub or desktop entry left from
        // the row before would make a missing one look present.
        removeStubs();
        // The application's program is apart from the launcher, so a missing launcher leaves it installed.
        writeStubProgram(QStringLiteral("stub-application"), QStringLiteral("exit 0"));
        if (row.installed)
            writeDesktopEntry(QStringLiteral("org.test.Editor"), QStringLiteral("stub-application"));
        if (row.launcherScript)
            writeStubProgram(QStringLiteral("stub-editor"), QString::fromUtf8(row.launcherScript));
        const TSLTextEditorHelper helper(
            TSLHelperAppTable({{QStringLiteral("org.test.Editor"), editor(QStringLiteral("Stub"), row.integration)}}),
            m_defaults);
        const TSLTextEditorHelper::CheckResult result
            = helper.checkAvailabilityOfAppIDNow(QStringLiteral("org.test.Editor"));
        const std::string context = row.launcherScript ? row.launcherScript : "(no launcher)";
        EXPECT_EQ(quint64(result.state), row.state) << context;
        if (row.code) {
            // Ends the test when there is no error, because the next line reads it.
            ASSERT_TRUE(result.error) << context;
            EXPECT_EQ(result.error->domain(), TSLTextEditorHelper::ErrorDomain) << context;
        }
        // A row without a code accepts no error, or an error from another domain, whose code is
        // then not compared. An error of the helper's own domain would fail such a row. The
        // unfinished pattern "(" is a row where the state says failed but no code is expected.
        if (row.code || !result.error || result.error->domain() == TSLTextEditorHelper::ErrorDomain) {
            EXPECT_EQ(errorCode(result), row.code) << context;
        }
        // Rows with a text also have a code, so the assertion above has already established that
        // the error exists.
        if (row.description) {
            EXPECT_EQ(result.error->localizedDescription(), QString::fromUtf8(row.description)) << context;
        }
        // An editor that is too old was still found, so its result carries the launcher's path
        // just as an available one does.
        if (result.state == TSLHelperAppStateAvailable || result.state == TSLHelperAppStateIncompatibleVersion) {
            EXPECT_EQ(result.commandURL, QUrl::fromLocalFile(stubProgramFolder() + QStringLiteral("/stub-editor")))
                << context;
        }
    }
}

namespace {

// Two editors: "org.test.Counted" counts its checks in a file; the built-in
// one is always there.
class TSLTextEditorHelperListingTest : public TSLTextEditorHelperTest
{
protected:
    void SetUp() override
    {
        // The base class clears the stubs, so it has to run before the ones below are written.
        TSLTextEditorHelperTest::SetUp();
        m_count = m_work.filePath(QStringLiteral("checks"));
        // The count line is written before the version is printed, so a check is counted as soon
        // as its launcher runs, even if its answer is still to come.
        writeStubProgram(QStringLiteral("counted-editor"),
                         QStringLiteral("echo x >> '%1'; echo 'counted 2.0'").arg(m_count));
        writeStubProgram(QStringLiteral("builtin-editor"), QStringLiteral("exit 0"));
        writeDesktopEntry(QStringLiteral("org.test.Counted"), QStringLiteral("counted-editor"),
                          QStringLiteral("Counted Editor"));
        // "org.test.Absent" has a row but neither a program nor a desktop entry, so it has to be
        // listed as not installed. "org.test.Counted" sets no MinVersion, so a matching reply is
        // enough.
        m_helper = std::make_unique<TSLTextEditorHelper>(
            TSLHelperAppTable({
                {QStringLiteral("org.test.Counted"),
                 editor(QStringLiteral("Counted"),
                        {{QStringLiteral("Command"), QStringLiteral("counted-editor")},
                         {QStringLiteral("CheckQuery"), QStringLiteral("--version")},
                         {QStringLiteral("CheckReplyPattern"), QStringLiteral("counted ([0-9.]+)")}})},
                {QStringLiteral("org.test.Builtin"),
                 editor(QStringLiteral("Builtin"),
                        {{QStringLiteral("Command"), QStringLiteral("builtin-editor")},
                         {QStringLiteral("Built-In"), true}})},
                {QStringLiteral("org.test.Absent"),
                 editor(QStringLiteral("Absent"), {{QStringLiteral("Command"), QStringLiteral("absent")}})},
            }),
            m_defaults);
    }

    // Makes a plain call out of the asynchronous listing: the handler stores the list and ends the
    // event loop. The handler has to arrive while the loop runs, as a quit() before exec() has no
    // effect. After 20 seconds the timer ends the wait and the list comes back empty, so a size
    // check fails instead of the test hanging.
    QList<TSLHelperApp> listing()
    {
        QList<TSLHelperApp> apps;
        QEventLoop loop;
        m_helper->supportedAppsWithCompletionHandler([&](const QList<TSLHelperApp> &listed) {
            apps = listed;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return apps;
    }
    // One newline stands for one run of the launcher. If the file can't be opened, as before the
    // first run, the count is 0.
    int checkCount() const
    {
        QFile file(m_count);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    QTemporaryDir m_work;
    QString m_count;
    // Declared last and so destroyed first, while the work folder and the base class's settings
    // still exist.
    std::unique_ptr<TSLTextEditorHelper> m_helper;
};

} // namespace

TEST_F(TSLTextEditorHelperListingTest, ListingIsCachedUntilTheApplicationIsLeft)
{
    const QList<TSLHelperApp> first = listing();
    // An assertion, because the indexes below need three entries and a listing that timed out has
    // none.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].name(), QStringLiteral("Absent"));
    EXPECT_EQ(first[0].state(), TSLHelperAppStateAppNotInstalled);
    EXPECT_EQ(first[0].tooltip(), QStringLiteral("Absent is not installed"));
    EXPECT_EQ(first[2].name(), QStringLiteral("Counted"));
    EXPECT_EQ(first[2].state(), TSLHelperAppStateAvailable);
    EXPECT_EQ(first[2].tooltip(), QStringLiteral("Using tool at %1/counted-editor").arg(stubProgramFolder()));
    EXPECT_EQ(checkCount(), 1);

    // The list is complete again but the count stays at 1, so the launcher wasn't run a second
    // time.
    EXPECT_EQ(listing().size(), 3);
    EXPECT_EQ(checkCount(), 1);
    // The cached listing also answers the launcher lookups.
    EXPECT_EQ(m_helper->getCommandURLForAppID(QStringLiteral("org.test.Counted")),
              QUrl::fromLocalFile(stubProgramFolder() + QStringLiteral("/counted-editor")));
    EXPECT_EQ(checkCount(), 1);

    // Drops the cached listing, so the next one runs the launcher again and the count goes from 1
    // to 2.
    m_helper->applicationDidResignActive();
    EXPECT_EQ(listing().size(), 3);
    EXPECT_EQ(checkCount(), 2);
}

TEST_F(TSLTextEditorHelperListingTest, PreferenceFallsBackAndAnnouncesChanges)
{
    // The analytics form gives N/A until preferredAppID has settled on an editor, which is the
    // built-in one while nothing is stored. The order of these three calls is therefore part of
    // the test.
    EXPECT_EQ(m_helper->preferredAppID_Analytics(), QStringLiteral("N/A"));
    EXPECT_EQ(m_helper->preferredAppID(), QStringLiteral("org.test.Builtin"));
    EXPECT_EQ(m_helper->preferredAppID_Analytics(), QStringLiteral("org.test.Builtin"));

    // Counts the three setter calls in this test: a counted, an absent and an empty choice.
    // Reading the preference, even when it falls back, must not add to them.
    QSignalSpy changes(m_helper.get(), &TSLTextEditorHelper::preferredTextEditorDidChange);
    m_helper->setPreferredAppID(QStringLiteral("org.test.Counted"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(m_defaults.stringForKey(TSLTextEditorHelper::TextEditorKey), QStringLiteral("org.test.Counted"));
    EXPECT_EQ(m_helper->preferredAppID(), QStringLiteral("org.test.Counted"));
    // This name comes from the desktop entry, whereas the listing shows the table's name,
    // "Counted".
    EXPECT_EQ(m_helper->nameOfPreferredApp(), QStringLiteral("Counted Editor"));
    EXPECT_TRUE(m_helper->editorAvailable());

    // An editor that isn't installed can still be stored. The settings form returns it unchanged,
    // while preferredAppID falls back to the built-in editor.
    m_helper->setPreferredAppID(QStringLiteral("org.test.Absent"));
    EXPECT_EQ(m_helper->preferredAppID(), QStringLiteral("org.test.Builtin"));
    EXPECT_EQ(m_helper->preferredAppIDForSettings(), QStringLiteral("org.test.Absent"));
    // An empty identifier removes the stored value instead of saving an empty string, and it is
    // announced as a change too.
    m_helper->setPreferredAppID(QString());
    EXPECT_FALSE(m_defaults.hasStoredValueForKey(TSLTextEditorHelper::TextEditorKey));
    EXPECT_EQ(changes.count(), 3);
}

// The start-up's prefetch checks the editor in use in the background; a
// caller that asks meanwhile waits for it instead of checking again.
TEST_F(TSLTextEditorHelperListingTest, APrefetchFillsTheCacheInTheBackgroundAndCallersWaitForIt)
{
    m_defaults.setObject(QStringLiteral("org.test.Counted"), TSLTextEditorHelper::TextEditorKey);
    m_helper->prefetchPreferredApp();
    QElapsedTimer waited;
    // This loop sleeps without handling events, so the check has to make progress without help
    // from this thread's event loop.
    waited.start();
    while (checkCount() == 0 && waited.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(checkCount(), 1);
    // The stub counts itself before it answers, so the check may still be running here. The call
    // has to wait for that result, and the count stays at 1.
    EXPECT_EQ(m_helper->nameOfPreferredApp(), QStringLiteral("Counted Editor"));
    EXPECT_EQ(checkCount(), 1);

    // The delay of 0.3 seconds keeps the second check under way while the calls below ask for its
    // result, yet stays well under the second that a caller waits.
    writeStubProgram(QStringLiteral("counted-editor"),
                     QStringLiteral("sleep 0.3; echo x >> '%1'; echo 'counted 2.0'").arg(m_count));
    // Without this the first result would still be cached, and the slower stub would have no
    // reason to run.
    m_helper->applicationDidResignActive();
    m_helper->prefetchPreferredApp();
    EXPECT_EQ(m_helper->nameOfPreferredApp(), QStringLiteral("Counted Editor"));
    EXPECT_EQ(m_helper->preferredAppID(), QStringLiteral("org.test.Counted"));
    // One run from the first prefetch and one from the second; neither of the two questions in
    // between added another.
    EXPECT_EQ(checkCount(), 2);
}

// While the start-up holds look-ups, a window's question is answered "not
// known" and starts no check (the login shell would run beside the first
// paint); the start-up's prefetch then checks once and tells the window.
TEST_F(TSLTextEditorHelperListingTest, AQuestionWhileLookUpsAreHeldWaitsForThePrefetch)
{
    m_defaults.setObject(QStringLiteral("org.test.Counted"), TSLTextEditorHelper::TextEditorKey);
    // Has to come before the first question, which could otherwise start a look-up of its own.
    m_helper->holdLookUpsUntilPrefetch();
    EXPECT_EQ(m_helper->editorAvailableIfKnown(), std::nullopt);
    EXPECT_EQ(m_helper->editorAvailableIfKnown(), std::nullopt);
    // A check the question started would have run its launcher by now.
    QThread::msleep(500);
    EXPECT_EQ(checkCount(), 0);

    // The spy is connected before the prefetch starts, so the announcement can't go by unseen.
    // wait() runs the event loop until the signal arrives.
    QSignalSpy lookedUp(m_helper.get(), &TSLTextEditorHelper::preferredAppLookedUp);
    m_helper->prefetchPreferredApp();
    ASSERT_TRUE(lookedUp.wait(20000));
    // When the signal arrives the result is already in place, so the same question now has an
    // answer without a further check.
    EXPECT_EQ(m_helper->editorAvailableIfKnown(), std::optional<bool>(true));
    EXPECT_EQ(checkCount(), 1);
}

// A launcher that hangs costs its caller one second at most, and its late
// answer is dropped.
TEST_F(TSLTextEditorHelperListingTest, LookupGivesUpOnAHangingLauncher)
{
    // Replaces the quick stub from SetUp with one that takes three seconds, longer than the caller
    // is prepared to wait.
    writeStubProgram(QStringLiteral("counted-editor"), QStringLiteral("sleep 3; echo 'counted 2.0'"));
    EXPECT_TRUE(m_helper->getCommandURLForAppID(QStringLiteral("org.test.Counted")).isEmpty());
    // An identifier that isn't in the table also gives an empty URL, so the URL alone doesn't tell
    // a caller which of the two happened.
    EXPECT_TRUE(m_helper->getCommandURLForAppID(QStringLiteral("org.test.Unknown")).isEmpty());
}

TEST_F(TSLTextEditorHelperListingTest, StubEditorReceivesFileLineAndColumn)
{
    const QString log = m_work.filePath(QStringLiteral("editor.log"));
    // The script answers --version and exits before the logging part, so the availability check
    // leaves no log and the file holds just the arguments of the opening call.
    writeStubProgram(QStringLiteral("logging-editor"),
                     QStringLiteral("case \"$1\" in --version) echo 'logging 1.0'; exit 0;; esac\n"
                                    "{ for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; echo end; } > '%1'")
                         .arg(log));
    writeDesktopEntry(QStringLiteral("org.test.Logging"), QStringLiteral("logging-editor"));
    TSLTextEditorHelper helper(
        TSLHelperAppTable({{QStringLiteral("org.test.Logging"),
                            editor(QStringLiteral("Logging"),
                                   {{QStringLiteral("Command"), QStringLiteral("logging-editor")},
                                    {QStringLiteral("CheckQuery"), QStringLiteral("--version")},
                                    {QStringLiteral("CheckReplyPattern"), QStringLiteral("logging")},
                                    {QStringLiteral("ColumnOffset"), 1},
                                    {QStringLiteral("Arguments"),
                                     QStringList{QStringLiteral("+{line}:{column}"), QStringLiteral("{file}")}}})}}),
        m_defaults);
    helper.setPreferredAppID(QStringLiteral("org.test.Logging"));
    // Besides characters that are special to a shell and a leading dash, one name looks like a
    // template placeholder: "{line}.txt" has to arrive as it is, not as "12.txt".
    for (const QString &name :
         {QStringLiteral("with spaces.txt"), QStringLiteral("it's \"quoted\".txt"),
          QStringLiteral("$(touch pwned).txt"), QStringLiteral("-n.txt"), QStringLiteral("{line}.txt")}) {
        QFile::remove(log);
        // The file is not created, so the helper has to pass the path on even though nothing
        // exists there.
        const QString file = m_work.filePath(name);
        bool started = false;
        helper.openFileURL(QUrl::fromLocalFile(file), 12, 4, 0,
                           [&](bool success, const std::optional<PLError> &) { started = success; });
        ASSERT_TRUE(started) << qPrintable(name);
        EXPECT_EQ(waitForStubLog(log), QStringLiteral("arg=+12:5\narg=%1\nend\n").arg(file)) << qPrintable(name);
    }
    // Would exist if a shell had run the command in the third file name in this folder.
    EXPECT_FALSE(QFileInfo::exists(m_work.filePath(QStringLiteral("pwned"))));
}
