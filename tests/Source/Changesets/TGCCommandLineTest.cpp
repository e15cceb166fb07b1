/*
 * Checks how a Git difftool run is put together, started and turned into an outcome, and how a
 * tracker ties a run to the changeset document it opens. The table tests compare argument lists
 * without starting anything. The run tests use a temporary repository with the real git and a stub
 * tool, or a script in git's place that ends when the test allows it. A run's outcome depends on
 * git's exit status, its error output and whether a matching document was opened in the meantime.
 * Documents are announced through the shared document controller, so the tests take out the ones
 * they add.
 */
#include "TGCCommandLine.h"
#include "../Git Client/TGIGitFixture.h"
#include "ChangesetTestSupport.h"
#include "TGCChangesetDocumentTracker.h"
#include "TSCapturedErrors.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSDocumentController.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using CLI = TGCCommandLine;
using Configuration = TGCDifftoolConfiguration;

// The start that every accepted argument list has in common. The tool is set with -c, which holds
// for this one git call and leaves the user's configuration alone; --no-prompt keeps git from
// asking before each file.
QStringList prefixFor(const QString &tool)
{
    return {"-c",       "difftool.TSLInternal.cmd=" + CLI::difftoolCommandForToolPath(tool),
            "-c",       "diff.tool=TSLInternal",
            "difftool", "--no-prompt"};
}

// Writes a shell script and makes it executable for its owner, creating the folder if needed. It
// returns nothing because ASSERT_TRUE can only be used in a function returning void.
void writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// One configuration with either the arguments expected from it or the error code. A code of 0
// means the arguments must be accepted; otherwise the expected list is not looked at.
struct ArgumentCase
{
    const char *name;
    qint64 mode;
    QStringList options;
    QStringList revisions;
    QStringList paths;
    // Read only for a comparison of two folders; the other rows ignore it.
    bool withRightFolder;
    QStringList expectedAfterPrefix;
    qint64 errorCode;
};

class ArgumentsTest : public testing::TestWithParam<ArgumentCase>
{
};

TEST_P(ArgumentsTest, ListsWhatGitIsToCompare)
{
    const ArgumentCase &row = GetParam();
    const QUrl here = QUrl::fromLocalFile("/work/repo");
    Configuration::Pointer configuration;
    if (row.mode == Configuration::NoIndexComparison) {
        // The left folder's name starts with a dash on purpose, to show that it reaches git as a
        // path. An empty URL stands for a missing right folder.
        configuration = std::make_shared<Configuration>(
            here, row.mode, QUrl::fromLocalFile("/tmp/-left"),
            row.withRightFolder ? QUrl::fromLocalFile("/tmp/right") : QUrl(), std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt);
    } else {
        configuration = Configuration::makeWithURL(here, {}, {}, row.options, row.revisions, {}, row.paths);
    }
    PLError error;
    const auto arguments = CLI::argumentsForConfiguration(*configuration, "/opt/ts/tsdiff", &error);
    // A refused configuration must give no list at all, and an error of the command line's own
    // domain that tells the reason by its code.
    if (row.errorCode) {
        EXPECT_FALSE(arguments);
        EXPECT_EQ(error.domain(), CLI::ErrorDomain);
        EXPECT_EQ(error.code(), row.errorCode);
        return;
    }
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, prefixFor("/opt/ts/tsdiff") + row.expectedAfterPrefix);
}

// Options pass through a list of allowed ones: of the five in "OnlyAllowedOptions" just --cached
// and --merge-base remain, while those naming a program to run are dropped. A revision that looks
// like an option is refused with 128, but a path like -rf is accepted because it stands after the
// double dash. The row names become part of the test names, so they may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentsTest,
    testing::Values(ArgumentCase{"Unstaged", 0, {}, {}, {}, true, {}, 0},
                    ArgumentCase{"StagedTwoRevisionsAPath",
                                 0,
                                 {"--staged"},
                                 {"main", "topic"},
                                 {"src/a.c"},
                                 true,
                                 {"--staged", "--end-of-options", "main", "topic", "--", "src/a.c"},
                                 0},
                    ArgumentCase{"NoIndex", 1, {}, {}, {}, true, {"--no-index", "--", "/tmp/-left", "/tmp/right"}, 0},
                    ArgumentCase{"NoIndexWithoutRightFolder", 1, {}, {}, {}, false, {}, 256},
                    ArgumentCase{"OnlyAllowedOptions",
                                 0,
                                 {"--extcmd=touch /tmp/x", "--cached", "-x", "--merge-base", "--tool=evil"},
                                 {"HEAD~1"},
                                 {},
                                 true,
                                 {"--cached", "--merge-base", "--end-of-options", "HEAD~1"},
                                 0},
                    ArgumentCase{"RevisionLikeAnOption", 0, {}, {"main", "--output=/tmp/x"}, {}, true, {}, 128},
                    ArgumentCase{"PathLikeAnOption", 0, {}, {}, {"-rf"}, true, {"--", "-rf"}, 0}),
    [](const testing::TestParamInfo<ArgumentCase> &info) { return info.param.name; });

// Single quotes keep $(here) as plain text. A quote inside the path ends the quoted part, adds an
// escaped quote and starts a new part, so it's becomes 'it'\''s'. The three variables are in
// double quotes instead, because the shell that git starts must still fill them in, even for names
// with spaces.
TEST(TGCCommandLineToolCommand, QuotesThePathForTheShell)
{
    EXPECT_EQ(
        CLI::difftoolCommandForToolPath("/opt/it's $(here)/tsdiff"),
        "'/opt/it'\\''s $(here)/tsdiff' --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"");
}

// A repository with two commits and a working-copy edit, a stub tsdiff that
// records each call, and a command line that runs the real git.
class TGCCommandLineRunTest : public testing::Test
{
protected:
    // Leaves two separate differences: a.txt differs between the two commits, and b.txt between
    // the last commit and the working copy. A run without revisions therefore finds b.txt alone,
    // and one from HEAD~1 to HEAD finds a.txt alone.
    void SetUp() override
    {
        repository.git(".", {"init", "-q", "-b", "main", "repo"});
        repository.write("repo/a.txt", "one\n");
        repository.write("repo/b.txt", "one\n");
        repository.git("repo", {"add", "."});
        repository.git("repo", {"commit", "-qm", "first"});
        repository.write("repo/a.txt", "two\n");
        repository.git("repo", {"commit", "-qam", "second"});
        repository.write("repo/b.txt", "edited\n");
        // The stub's folder has a quote and a command substitution in its name: the shell must run neither.
        stub = QDir(folder.path()).filePath("it's $(touch pwned)/tsdiff");
        // Each call adds two lines to the record: the arguments, each followed by a bar, and then
        // the two environment values. It appends, so several calls in one run are all kept.
        writeScript(stub,
                    "{ printf '%s|' \"$@\"; echo; echo \"LC_ALL=$LC_ALL GIT_DIR=$GIT_DIR\"; } >> \"" + calls.toUtf8()
                        + "\"\n");
        // The real git is taken from the search path, so these tests need one installed.
        git = QStandardPaths::findExecutable("git");
    }
    Configuration::Pointer configurationFor(const QStringList &options, const QStringList &revisions,
                                            const QStringList &paths = {})
    {
        return Configuration::makeWithURL(QUrl::fromLocalFile(repository.path("repo")), {}, {}, options, revisions, {},
                                          paths);
    }
    // What the launch returned and what the completion handler was given, kept apart because the
    // handler can be called even when the launch reports false.
    struct Outcome
    {
        bool started = false;
        bool completed = false;
        TSChangesetDocument *document = nullptr;
        std::optional<PLError> error;
    };
    // Starts a run and waits for its end, so that the tests can read the outcome like a return
    // value. The optional action is called once the run has been launched and before the waiting
    // begins.
    Outcome run(CLI &cli, const Configuration::Pointer &configuration, const std::function<void()> &whileRunning = {})
    {
        Outcome outcome;
        QEventLoop loop;
        outcome.started = cli.launchGitDifftoolWithConfiguration(
            configuration, nullptr, [&](TSChangesetDocument *document, const std::optional<PLError> &error) {
                outcome.completed = true;
                outcome.document = document;
                outcome.error = error;
                loop.quit();
            });
        if (whileRunning)
            whileRunning();
        // The handler may already have been called during the launch, as when nothing could be
        // started. Its quit() would then have come before exec() and been lost, so the loop is
        // entered only while the outcome is open.
        if (!outcome.completed) {
            // Ends the wait after 30 seconds if the handler never comes; the outcome then stays
            // marked as not completed.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return outcome;
    }
    // Gives the record as lines, two for each call of the stub. If the stub was never called there
    // is no file, and the list is empty.
    QStringList recordedCalls() const
    {
        QFile file(calls);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The folder has to stay the first member: the repository and the path of the record are
    // initialised from it, and members are set up in the order of their declaration.
    QTemporaryDir folder;
    TGIGitFixture repository{folder.path()};
    QString calls = QDir(folder.path()).filePath("calls.txt");
    QString stub;
    QString git;
};

TEST_F(TGCCommandLineRunTest, GitCallsTheToolForEveryFileWithACleanEnvironment)
{
    // Plays a caller that runs inside another repository. If this value reached git, git would
    // look for its repository in a place that does not exist.
    qputenv("GIT_DIR", "/nowhere/.git");
    CLI cli(git, stub, QString());
    const Outcome unstaged = run(cli, configurationFor({}, {}));
    // Taken back as soon as the run is over, because the environment belongs to the whole process
    // and the later git calls need it clean.
    qunsetenv("GIT_DIR");
    EXPECT_TRUE(unstaged.started);
    // Two lines are one call: only b.txt has an unstaged edit.
    EXPECT_EQ(recordedCalls().size(), 2);
    ASSERT_FALSE(recordedCalls().isEmpty());
    EXPECT_TRUE(recordedCalls().first().startsWith("--partial-changeset|--relative-path|b.txt|--|"));
    // git names its own repository to the tool; the caller's never reached git.
    EXPECT_TRUE(recordedCalls().last().startsWith("LC_ALL=C GIT_DIR=")) << recordedCalls().last().toStdString();
    EXPECT_FALSE(recordedCalls().last().contains("/nowhere"));
    // The file would exist if the shell had carried out the command in the stub's folder name.
    // Both the repository and the outer folder are checked, as it would appear in whichever one
    // the shell was working in.
    EXPECT_FALSE(QFile::exists(repository.path("repo/pwned")));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("pwned")));

    // The stub appends, so the record of the first run has to go before the lines of the second
    // are counted.
    QFile::remove(calls);
    const Outcome revisions = run(cli, configurationFor({}, {"HEAD~1", "HEAD"}, {"a.txt"}));
    ASSERT_EQ(recordedCalls().size(), 2);
    EXPECT_TRUE(recordedCalls().first().startsWith("--partial-changeset|--relative-path|a.txt|--|"));
}

// Git itself succeeds here and the stub is called, but no changeset document appears. The run is
// then reported as an error of its own, with a fixed reason and git's status 0 kept beside it.
TEST_F(TGCCommandLineRunTest, NothingOpenedIsNoDifferences)
{
    CLI cli(git, stub, QString());
    const Outcome outcome = run(cli, configurationFor({}, {"HEAD~1", "HEAD"}));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), CLI::NoDifferencesErrorCode);
    EXPECT_EQ(outcome.error->userInfo().value(CLI::FailureReasonKey).toString(), "No differences found.");
    EXPECT_EQ(outcome.error->userInfo().value(CLI::TerminationStatusKey).toInt(), 0);
    EXPECT_FALSE(outcome.document);
}

// With no stored path, git is looked for with the script, which fails here. The launch returns
// false, yet the completion handler is still called with the error, so a caller waiting for it is
// not left hanging.
TEST_F(TGCCommandLineRunTest, NoGitIsErrorTwoFiftySevenAndNothingRuns)
{
    const QString finder = QDir(folder.path()).filePath("find_git.sh");
    writeScript(finder, "exit 1\n");
    CLI cli(QString(), stub, finder);
    const Outcome outcome = run(cli, configurationFor({}, {}));
    EXPECT_FALSE(outcome.started);
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), CLI::ErrorDomain);
    EXPECT_EQ(outcome.error->code(), CLI::GitNotFoundErrorCode);
    EXPECT_TRUE(recordedCalls().isEmpty());
}

TEST_F(TGCCommandLineRunTest, LaunchProblemsAreReportedForDiagnostics)
{
    const TSCapturedErrors captured;
    // A git that cannot start (no execute permission).
    const QString unstartable = QDir(folder.path()).filePath("git");
    // A newly created file has no execute permission, so the path exists but cannot be started as
    // a program.
    QFile file(unstartable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program\n");
    file.close();
    CLI cli(unstartable, stub, QString());
    const Outcome outcome = run(cli, configurationFor({}, {}));
    EXPECT_FALSE(outcome.started);
    ASSERT_TRUE(outcome.error);
    // The failed start is both handed to the caller and written once to the error output.
    ASSERT_EQ(captured.lines().size(), 1);
    EXPECT_TRUE(captured.lines().first().startsWith("error ")) << captured.lines().first().toStdString();

    // No script to find git with: the message names it.
    const QString missing = QDir(folder.path()).filePath("missing_find_git.sh");
    EXPECT_EQ(CLI::requestGitPath(missing), std::nullopt);
    // The captured lines add up over the whole test: one from the failed start and one from the
    // missing script.
    ASSERT_EQ(captured.lines().size(), 2);
    EXPECT_TRUE(captured.lines().last().startsWith("message: TGCCommandLine - Creating script operation for"));
    EXPECT_TRUE(recordedCalls().isEmpty());
}

// A stored path is used only while it still leads to a git. Otherwise the script is asked, and the
// path it finds replaces the stored one.
TEST_F(TGCCommandLineRunTest, AStoredGitThatIsGoneIsLookedUpAgain)
{
    const QString finder = QDir(folder.path()).filePath("find_git.sh");
    // The spaces round the path show that the script's output is trimmed before it is used.
    writeScript(finder, "echo '  " + git.toUtf8() + "  '\n");
    EXPECT_EQ(CLI::requestGitPath(finder), git);
    CLI cli(QDir(folder.path()).filePath("gone/git"), stub, finder);
    run(cli, configurationFor({}, {}));
    // Read after the run, since the launch is what notices the missing file and looks again.
    EXPECT_EQ(cli.gitExecutablePath(), git);
}

// A stand-in for git: it waits until the test lets it go, says what it is
// told on its error output and ends with the status it is told.
class FakeGitTest : public TGCCommandLineRunTest
{
protected:
    // The base set-up comes first because it makes the repository and the stub. The script then
    // waits for the go file, copies that file's content to its error output and exits with the
    // number in the status file.
    void SetUp() override
    {
        TGCCommandLineRunTest::SetUp();
        fakeGit = QDir(folder.path()).filePath("fake-git");
        writeScript(fakeGit,
                    "while [ ! -e \"" + go.toUtf8()
                        + "\" ]; do sleep 0.05; done\n"
                          "cat \""
                        + go.toUtf8() + "\" >&2\nexit $(cat \"" + status.toUtf8() + "\")\n");
    }
    void finishWith(int exitStatus, const QByteArray &errorOutput)
    {
        // The status is written before the go file appears, because the script reads it as soon as
        // it is let go.
        QFile statusFile(status);
        statusFile.open(QIODevice::WriteOnly);
        statusFile.write(QByteArray::number(exitStatus));
        statusFile.close();
        // The text is written under another name and then renamed. The script checks only that the
        // go file exists, so writing it in place could let it read a half-written message.
        QFile goFile(go + ".part");
        goFile.open(QIODevice::WriteOnly);
        goFile.write(errorOutput);
        goFile.close();
        QFile::rename(go + ".part", go);
    }
    // A changeset document of the run's configuration, added and then perhaps closed.
    TSChangesetDocument *openDocument(const Configuration::Pointer &configuration)
    {
        auto model = std::make_shared<TSChangesetModel>(qint32(getpid()));
        // Done before the document is added, so that the document already carries the run's
        // configuration when the controller announces it.
        model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(configuration);
        auto *document = new TSChangesetDocument();
        document->setChangesetModel(model);
        TSDocumentController::sharedDocumentController().addDocument(document);
        return document;
    }

    QString fakeGit;
    // These paths can use the folder because the base class's members are set up before those of
    // this class.
    QString go = QDir(folder.path()).filePath("go");
    QString status = QDir(folder.path()).filePath("status");
};

// One way a run can end, with what happens to its document meanwhile. A row that closes a document
// must also open one, since the document to remove is the one just opened.
struct OutcomeCase
{
    const char *name;
    qint64 mode;
    bool open;
    bool close;
    // Git's exit status, which is reported unchanged even where the error code is a different
    // number.
    int status;
    QByteArray errorOutput;
    bool documentPassed;
    qint64 errorCode; // 0: none
};

class OutcomeTest : public FakeGitTest, public testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(OutcomeTest, TurnsGitsEndIntoAnOutcome)
{
    const OutcomeCase &row = GetParam();
    Configuration::Pointer configuration = configurationFor({}, {"HEAD~1", "HEAD"});
    if (row.mode == Configuration::NoIndexComparison) {
        // Both sides are the same folder, which does no harm here: the script in git's place
        // compares nothing, and only the mode decides how its exit status is judged.
        configuration = std::make_shared<Configuration>(QUrl::fromLocalFile(repository.path("repo")), row.mode,
                                                        QUrl::fromLocalFile(folder.path()),
                                                        QUrl::fromLocalFile(folder.path()), std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    CLI cli(fakeGit, stub, QString());
    TSChangesetDocument *opened = nullptr;
    // Runs while the script is still waiting, so the document is opened, and perhaps closed,
    // before git ends. finishWith() comes last because it lets the script go on.
    const Outcome outcome = run(cli, configuration, [&] {
        if (row.open)
            opened = openDocument(configuration);
        if (row.close)
            TSDocumentController::sharedDocumentController().removeDocument(opened);
        finishWith(row.status, row.errorOutput);
    });
    EXPECT_EQ(outcome.document != nullptr, row.documentPassed);
    if (row.documentPassed) {
        // The document handed over has to be the very one opened during this run.
        EXPECT_EQ(outcome.document, opened);
    }
    EXPECT_EQ(outcome.error.has_value(), row.errorCode != 0);
    if (outcome.error) {
        EXPECT_EQ(outcome.error->code(), row.errorCode);
        EXPECT_EQ(outcome.error->userInfo().value(CLI::TerminationStatusKey).toInt(), row.status);
        // Git's own words are the reason when there are any. With empty output the reason is not
        // compared in this table.
        if (!row.errorOutput.isEmpty()) {
            EXPECT_EQ(outcome.error->userInfo().value(CLI::FailureReasonKey).toString(),
                      QString::fromUtf8(row.errorOutput));
        }
    }
    // Checked for every row, so the status and the end of the run are recorded for successes as
    // well as failures.
    EXPECT_EQ(cli.lastTaskTerminationStatus(), row.status);
    EXPECT_FALSE(cli.isRunningDifftool());
    // The document controller is shared by the whole process, so a document left in it would still
    // be there for the following rows.
    if (opened && !row.close)
        TSDocumentController::sharedDocumentController().removeDocument(opened);
}

// The document decides as much as the status. Exit 0 gives no error if a document was opened, even
// one closed since, and 256 if there was none. Exit 1 from a tool that died is no error after the
// user closed the document, but is error 1 when none ever opened. When folders are compared, exit
// 1 with a changeset counts as success, as git also uses it to say that the folders differ.
INSTANTIATE_TEST_SUITE_P(
    Table, OutcomeTest,
    testing::Values(OutcomeCase{"OpenedAndSucceeded", 0, true, false, 0, "", true, 0},
                    OutcomeCase{"SucceededWithoutADocument", 0, false, false, 0, "", false, 256},
                    OutcomeCase{"OpenedClosedSucceeded", 0, true, true, 0, "", false, 0},
                    OutcomeCase{"GitFailed", 0, false, false, 128, "fatal: bad revision 'nope'\n", false, 128},
                    OutcomeCase{"ToolDiedAfterTheClose", 0, true, true, 1,
                                "fatal: external diff died, stopping at a.txt\n", false, 0},
                    OutcomeCase{"ToolDiedBeforeAnyDocument", 0, false, false, 1,
                                "fatal: external diff died, stopping at a.txt\n", false, 1},
                    OutcomeCase{"FoldersDifferWithTheirChangeset", 1, true, false, 1, "", true, 0},
                    OutcomeCase{"FoldersFailedWithoutAChangeset", 1, false, false, 1, "", false, 1}),
    [](const testing::TestParamInfo<OutcomeCase> &info) { return info.param.name; });

TEST_F(FakeGitTest, EachRunKeepsItsOwnErrorOutput)
{
    // The older run ends after the newer one: its outcome is its own, not the newest output.
    const QString twoGits = QDir(folder.path()).filePath("two-gits");
    // Tells the two runs apart by their arguments. The one with HEAD~1 waits half a second and
    // exits with 2; the other exits with 3 at once, so the run started first ends last.
    writeScript(twoGits,
                "case \"$*\" in\n*HEAD~1*) sleep 0.5; echo 'fatal: older' >&2; exit 2 ;;\n"
                "*) echo 'fatal: newer' >&2; exit 3 ;;\nesac\n");
    CLI cli(twoGits, stub, QString());
    std::optional<PLError> olderError;
    bool olderDone = false;
    // Launched without waiting, so that the second run starts on the same object while this one is
    // still going.
    cli.launchGitDifftoolWithConfiguration(configurationFor({}, {"HEAD~1", "HEAD"}), nullptr,
                                           [&](TSChangesetDocument *, const std::optional<PLError> &error) {
                                               olderError = error;
                                               olderDone = true;
                                           });
    const Outcome newer = run(cli, configurationFor({}, {}));
    // The newer run has ended by now. Events are still handled for up to ten seconds, so that the
    // older one can deliver its outcome.
    QDeadlineTimer deadline(10000);
    while (!olderDone && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(olderError);
    EXPECT_EQ(olderError->code(), 2);
    EXPECT_EQ(olderError->userInfo().value(CLI::FailureReasonKey).toString(), "fatal: older\n");
    ASSERT_TRUE(newer.error);
    EXPECT_EQ(newer.error->userInfo().value(CLI::FailureReasonKey).toString(), "fatal: newer\n");
    // The older run's 2 arrives later but does not replace the 3.
    EXPECT_EQ(cli.lastTaskTerminationStatus(), 3) << "the newest run's";
}

// Takes one tracker through its three states, Waiting, Opened and Closed, and shows that it never
// goes back: a document that matches after the close is not taken up.
TEST(TGCChangesetDocumentTracker, WaitsOpensAndClosesOnce)
{
    QTemporaryDir folder;
    const auto configuration = Configuration::makeWithURL(QUrl::fromLocalFile(folder.path()), {"main", "topic"});
    // Made before the documents, since it follows what is added to the controller from then on.
    TGCChangesetDocumentTracker tracker(configuration);
    TSChangesetDocument *handled = nullptr;
    tracker.setDocumentOpenedHandler([&](TSChangesetDocument *document) { handled = document; });
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();

    // Adds a document whose model already has the given configuration, which is what the tracker
    // compares with its own.
    auto make = [&](const Configuration::Pointer &its) {
        auto model = std::make_shared<TSChangesetModel>(qint32(getpid()));
        model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(its);
        auto *document = new TSChangesetDocument();
        document->setChangesetModel(model);
        documents.addDocument(document);
        return document;
    };
    // Same folder but another second revision, so it is not this run's document and the tracker
    // keeps waiting.
    TSChangesetDocument *other
        = make(Configuration::makeWithURL(QUrl::fromLocalFile(folder.path()), {"main", "other"}));
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Waiting);

    // An equal configuration, not the same object (git's folder ends with a
    // slash): the changeset takes the run's own.
    const auto equal = Configuration::makeWithURL(QUrl::fromLocalFile(folder.path() + "/"), {"main", "topic"});
    TSChangesetDocument *tracked = make(equal);
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Opened);
    EXPECT_EQ(tracker.trackedDocument(), tracked);
    EXPECT_EQ(handled, tracked);
    // Compares the pointers, not the contents: the model now holds the run's own object in place
    // of the equal one it was made with.
    EXPECT_EQ(tracked->changesetModel()->difftoolConfiguration(), configuration);

    // Closing a document that is not tracked must leave the state alone.
    documents.removeDocument(other);
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Opened);
    documents.removeDocument(tracked);
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Closed);
    // The tracker still remembers that there was a document after letting go of it. That is how a
    // run whose document was closed can be told from one that never opened any.
    EXPECT_TRUE(tracker.documentHasBeenOpened());
    EXPECT_FALSE(tracker.trackedDocument());

    TSChangesetDocument *late = make(equal);
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Closed);
    // The tracker did not take this one, so the test removes it from the shared controller itself.
    documents.removeDocument(late);
}

// A run over the whole working copy is answered by the live changeset, which
// keeps no configuration of the run: the hand-over names the run's.
TEST(TGCChangesetDocumentTracker, TheLiveChangesetAnsweringTheRunOpensIt)
{
    QTemporaryDir folder;
    const auto configuration = Configuration::makeWithURL(QUrl::fromLocalFile(folder.path()), {});
    TGCChangesetDocumentTracker tracker(configuration);
    TSChangesetDocument *handled = nullptr;
    tracker.setDocumentOpenedHandler([&](TSChangesetDocument *document) { handled = document; });
    TSChangesetModelNotificationCenter &center = TSChangesetModel::defaultNotificationCenter();
    // Has no model and is not added to the controller, so the signal is the tracker's only way to
    // learn of it.
    TSChangesetDocument live;

    // The same folder but with a revision, so the answer belongs to a different run.
    emit center.liveChangesetDidAnswerDifftool(
        &live, Configuration::makeWithURL(QUrl::fromLocalFile(folder.path()), {"HEAD~1"}));
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Waiting) << "another run's";
    emit center.liveChangesetDidAnswerDifftool(&live, nullptr);
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Waiting) << "a caller without a configuration";

    // Equal to the run's configuration apart from the slash after the folder, which does not count
    // as a difference.
    emit center.liveChangesetDidAnswerDifftool(
        &live, Configuration::makeWithURL(QUrl::fromLocalFile(folder.path() + "/"), {}));
    EXPECT_EQ(tracker.state(), TGCChangesetDocumentTracker::Opened);
    EXPECT_EQ(tracker.trackedDocument(), &live);
    EXPECT_EQ(handled, &live);
    // The tracker gives an ordinary document the run's configuration, but here it must not touch
    // the model: there was none before and there is none now.
    EXPECT_FALSE(live.changesetModel()) << "the live changeset is left as it is";
}

} // namespace
