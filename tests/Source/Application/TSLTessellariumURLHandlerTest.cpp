/*
 * Feeds URLs to TSLTessellariumURLHandler and checks which command it calls, with what arguments,
 * and which failure reason it reports. A subclass overrides the commands to log their calls and
 * return a preset answer, so parsing and validation run for real while nothing is opened. Two
 * tables cover the failures and the arguments; plain tests cover the static helpers. Cases write
 * ROOT for the temporary folder, which exists only once SetUp has run, and the tests swap in its
 * real path.
 */
#include "TSLTessellariumURLHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Handler = TSLTessellariumURLHandler;

// The handler with every command's work recorded instead of done; each
// answers what the test sets.
class RecordingURLHandler : public Handler
{
public:
    // One command as the handler issued it. The live, changeset and commit overrides receive no
    // label or origin, so their entries hold nullopt and Unknown, and the tables expect just that.
    struct Call
    {
        QString command;
        QStringList arguments;
        std::optional<QString> label;
        TSOriginValue origin = TSOrigin::Unknown;
    };
    QList<Call> calls;
    QStringList failures;
    // Must be set before handleURL. False makes the commands fail, which is how the tables reach
    // the reasons that apply after a URL has been accepted.
    bool answer = true;

    // Logs each file as displayName=fileName, so an item without a name shows as "=a.txt". An
    // empty list answers false even when answer is true.
    bool openFileURLS(const QList<NamedFileURL> &files, const std::optional<QString> &label,
                      TSOriginValue origin) override
    {
        QStringList arguments;
        for (const NamedFileURL &file : files)
            arguments.append(file.displayName + "=" + file.url.fileName());
        calls.append({"files", arguments, label, origin});
        return answer && !files.isEmpty();
    }
    bool openPasteboardWithLabel(const std::optional<QString> &label, TSOriginValue origin) override
    {
        calls.append({"pasteboard", {}, label, origin});
        return answer;
    }
    bool openHistoryForFile(const QUrl &file, const std::optional<QString> &label, TSOriginValue origin) override
    {
        calls.append({"history", {file.fileName()}, label, origin});
        return answer;
    }
    bool openLiveChangesetForWorkingCopyURL(const QUrl &workingCopy) override
    {
        calls.append({"live", {workingCopy.toLocalFile()}, std::nullopt, TSOrigin::Unknown});
        return answer;
    }
    // The completion runs before this returns, so a failure is already in the list when handleURL
    // comes back and no event loop has to spin. The ChangesetNotBuilt case still expects handleURL
    // to return true.
    void openChangesetForHash(const QString &hash, Completion completion) override
    {
        calls.append({"changeset", {hash}, std::nullopt, TSOrigin::Unknown});
        completion(answer);
    }
    bool openCommitLookupForHash(const QString &hash) override
    {
        calls.append({"commit", {hash}, std::nullopt, TSOrigin::Unknown});
        return answer;
    }
    void notifyFailureForURL(const QUrl &url, const QString &reason) override { failures.append(reason); }
};

class URLHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Symbolic links are resolved here so that paths still compare equal if the handler
        // resolves them too; on some systems the temporary folder is itself a link.
        root = QFileInfo(folder.path()).canonicalFilePath();
        // The files stay empty because the tests need only their existence and kind. mkpath comes
        // before open, which does not create missing folders.
        for (const char *name : {"a.txt", "b.txt", "repo/src/deep/file.txt", "linked/sub/x.txt", "plain.txt"}) {
            QDir(root).mkpath(QFileInfo(root + "/" + name).path());
            QFile file(root + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QDir(root).mkpath("repo/.git");
        // A linked worktree holds a .git file.
        QFile gitFile(root + "/linked/.git");
        ASSERT_TRUE(gitFile.open(QIODevice::WriteOnly));
        gitFile.write("gitdir: /elsewhere\n");
        // A named pipe exists but is no regular file, and opening it to read would block until a
        // writer appears. CompareAPipe expects it to count as unreadable.
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);
    }
    // The text is taken by value because replace edits it in place. With root as /tmp/x,
    // "compare?ROOT/a.txt" becomes "compare?/tmp/x/a.txt".
    QUrl url(QString text) const { return QUrl(text.replace("ROOT", root)); }

    QTemporaryDir folder;
    QString root;
    RecordingURLHandler handler;
};

struct ReasonCase
{
    const char *name;
    const char *url;
    bool commandsAnswer;
    QString reason; // empty: carried out
};

class URLHandlerReasonTest : public URLHandlerTest, public testing::WithParamInterface<ReasonCase>
{
};

TEST_P(URLHandlerReasonTest, EndsInTheReason)
{
    handler.answer = GetParam().commandsAnswer;
    const bool handled = handler.handleURL(url(GetParam().url));
    // A commit's changeset is asked for at once; its failure comes later.
    const bool asynchronous = QString(GetParam().url).startsWith("tessellarium://changeset?abc");
    // The changeset prefix matches the two abc123 rows. ChangesetNotBuilt has a reason yet must
    // return true, while the other rows with a reason must return false.
    EXPECT_EQ(handled, GetParam().reason.isEmpty() || asynchronous);
    const QStringList expected
        = GetParam().reason.isEmpty() ? QStringList() : QStringList{QString(GetParam().reason).replace("ROOT", root)};
    EXPECT_EQ(handler.failures, expected);
}

// The history count covers what exists: two missing paths give 0, while the folder ROOT/repo
// passes the count and then fails for not being a file. A changeset path must be a folder to be
// tried, so ROOT/repo/src reaches the working copy reason and plain.txt does not. Scheme and
// command ignore case. GoogleTest evaluates these values in InitGoogleTest, after static
// initialisation, so the handler's constants are ready.
INSTANTIATE_TEST_SUITE_P(
    Table, URLHandlerReasonTest,
    testing::Values(
        ReasonCase{"CompareTwoFiles", "tessellarium://compare?ROOT/a.txt&ROOT/b.txt", true, ""},
        ReasonCase{"DiffIsCompare", "tessellarium://DIFF?ROOT/a.txt", true, ""},
        ReasonCase{"CompareNoReadableFile", "tessellarium://compare?ROOT/missing.txt", true,
                   Handler::NoReadableFilesReason},
        ReasonCase{"CompareAPipe", "tessellarium://compare?ROOT/pipe&/dev/zero", true, Handler::NoReadableFilesReason},
        ReasonCase{"CompareStagingFailed", "tessellarium://compare?ROOT/a.txt", false, Handler::CompareFailedReason},
        ReasonCase{"HistoryTwoFiles", "tessellarium://history?ROOT/a.txt&ROOT/b.txt", true,
                   Handler::HistoryFileCountReason.arg(2)},
        ReasonCase{"HistoryNoFile", "tessellarium://history?ROOT/gone&ROOT/also-gone", true,
                   Handler::HistoryFileCountReason.arg(0)},
        ReasonCase{"HistoryOfAFolder", "tessellarium://history?ROOT/repo", true,
                   Handler::HistoryNeedsAFileReason.arg("ROOT/repo")},
        ReasonCase{"HistoryFailed", "tessellarium://history?ROOT/a.txt", false, Handler::HistoryFailedReason},
        ReasonCase{"ChangesetTwoHashes", "tessellarium://changeset?sha=abc123&hash=def456", true,
                   Handler::ChangesetHashCountReason},
        ReasonCase{"ChangesetOfACommit", "tessellarium://changeset?abc123", true, ""},
        ReasonCase{"ChangesetNotBuilt", "tessellarium://changeset?abc123", false,
                   Handler::ChangesetFailedReason.arg("abc123")},
        ReasonCase{"ChangesetNotHexadecimal", "tessellarium://changeset?xyz", true, Handler::ChangesetNeedsInputReason},
        ReasonCase{"ChangesetPathIsAFile", "tessellarium://changeset?path=ROOT/plain.txt", true,
                   Handler::ChangesetNeedsInputReason},
        ReasonCase{"ChangesetPathMissing", "tessellarium://changeset?path=ROOT/nowhere", true,
                   Handler::ChangesetNeedsInputReason},
        ReasonCase{"ChangesetNotAWorkingCopy", "tessellarium://changeset?path=ROOT/repo/src", false,
                   Handler::NotAWorkingCopyReason.arg("ROOT/repo/src")},
        ReasonCase{"CommitTwoHashes", "tessellarium://commit?abc&def", true, Handler::CommitHashCountReason},
        ReasonCase{"CommitNoHash", "tessellarium://commit?label=x", true, Handler::CommitNeedsHashReason},
        ReasonCase{"CommitLookupFailed", "tessellarium://commit?sha=abc", false, Handler::CommandFailedReason},
        ReasonCase{"ClipboardNothing", "tessellarium://add-pasteboard", false, Handler::ClipboardEmptyReason},
        ReasonCase{"ClipboardInCapitals", "tessellarium://Clipboard", true, ""},
        ReasonCase{"Unsupported", "tessellarium://frobnicate?x", true,
                   Handler::UnsupportedCommandReason.arg("frobnicate")},
        ReasonCase{"CloudWithoutRoute", "tessellarium://cloud/open/abc", true,
                   Handler::UnsupportedCommandReason.arg("cloud")},
        ReasonCase{"NoCommand", "tessellarium://", true, Handler::NoCommandReason},
        ReasonCase{"SchemeInCapitals", "TESSELLARIUM://compare?ROOT/a.txt", true, ""}),
    [](const testing::TestParamInfo<ReasonCase> &info) { return info.param.name; });

// A foreign scheme is declined silently, unlike an unknown tessellarium command, which also
// returns false but is reported.
TEST_F(URLHandlerTest, AnotherSchemeIsNotHandledAndNotReported)
{
    EXPECT_FALSE(handler.handleURL(QUrl("https://example.org/compare?x")));
    EXPECT_TRUE(handler.calls.isEmpty());
    EXPECT_TRUE(handler.failures.isEmpty());
}

struct StagingCase
{
    const char *name;
    const char *url;
    RecordingURLHandler::Call expected;
};

class URLHandlerStagingTest : public URLHandlerTest, public testing::WithParamInterface<StagingCase>
{
};

// The default answer of true is kept, so each URL must succeed and lead to one command, with no
// second one tried.
TEST_P(URLHandlerStagingTest, HandsTheCommandItsItems)
{
    ASSERT_TRUE(handler.handleURL(url(GetParam().url)));
    ASSERT_EQ(handler.calls.size(), 1);
    const RecordingURLHandler::Call &call = handler.calls.first();
    const RecordingURLHandler::Call &expected = GetParam().expected;
    EXPECT_EQ(call.command, expected.command);
    QStringList arguments = expected.arguments;
    arguments.replaceInStrings("ROOT", root);
    EXPECT_EQ(call.arguments, arguments);
    // The optional tells "label=", an empty label, from no label at all. Plain strings would not,
    // as Qt holds a null and an empty QString equal.
    EXPECT_EQ(call.label, expected.label);
    EXPECT_EQ(call.origin, expected.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLHandlerStagingTest,
    testing::Values(StagingCase{"FilesKeepTheirNames",
                                "tessellarium://compare?ROOT/a.txt&ROOT/b.txt",
                                {"files", {"=a.txt", "=b.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"ItemNamesBecomeDisplayNames",
                                "tessellarium://compare?Left=ROOT/a.txt&Right=ROOT/b.txt",
                                {"files", {"Left=a.txt", "Right=b.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"EncodedNamesAndPaths",
                                "tessellarium://compare?My%2520Side=ROOT/a%252Etxt",
                                {"files", {"My Side=a.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"OnlyTheFirstLabelIsTheLabel",
                                "tessellarium://compare?label=%20Review%20&label=ROOT/a.txt",
                                {"files", {"label=a.txt"}, QString("Review"), TSOrigin::URLScheme}},
                    StagingCase{"PathIsAFileItemOfCompare",
                                "tessellarium://compare?path=ROOT/b.txt",
                                {"files", {"path=b.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"RaycastInAnyCase",
                                "tessellarium://compare?utm_source=RAYCAST&ROOT/a.txt",
                                {"files", {"=a.txt"}, std::nullopt, TSOrigin::Raycast}},
                    StagingCase{"OtherSourceIsTheScheme",
                                "tessellarium://compare?utm_source=newsletter&ROOT/a.txt",
                                {"files", {"=a.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"EmptyLabelIsALabel",
                                "tessellarium://compare?label=&ROOT/a.txt",
                                {"files", {"=a.txt"}, QString(""), TSOrigin::URLScheme}},
                    StagingCase{"LabelWithoutValueIsNone",
                                "tessellarium://compare?label&ROOT/a.txt",
                                {"files", {"=a.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"UndecodableLabelIsNone",
                                "tessellarium://compare?label=%25zz&ROOT/a.txt",
                                {"files", {"=a.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"ClipboardWithRaycast",
                                "tessellarium://pasteboard?utm_source=raycast&label=Notes",
                                {"pasteboard", {}, QString("Notes"), TSOrigin::Raycast}},
                    StagingCase{"HistoryOfOneFile",
                                "tessellarium://history?ROOT/repo/src/deep/file.txt",
                                {"history", {"file.txt"}, std::nullopt, TSOrigin::URLScheme}},
                    StagingCase{"BareHexItemIsAHash",
                                "tessellarium://changeset?ABCdef0",
                                {"changeset", {"ABCdef0"}, std::nullopt, TSOrigin::Unknown}},
                    StagingCase{
                        "CommitHashItem",
                        "tessellarium://commit?hash=0123456789012345678901234567890123456789",
                        {"commit", {"0123456789012345678901234567890123456789"}, std::nullopt, TSOrigin::Unknown}},
                    StagingCase{"PathWithFileSchemeAndHost",
                                "tessellarium://changeset?path=file://localhost/ROOT/repo/src",
                                {"live", {"ROOT/repo/src"}, std::nullopt, TSOrigin::Unknown}},
                    StagingCase{"PathWithTildeFreeAbsolutePath",
                                "tessellarium://changeset?path=%20ROOT/repo/src/deep%20",
                                {"live", {"ROOT/repo/src/deep"}, std::nullopt, TSOrigin::Unknown}}),
    [](const testing::TestParamInfo<StagingCase> &info) { return info.param.name; });

TEST_F(URLHandlerTest, HashesAreOneToFortyHexadecimalCharacters)
{
    // Three items qualify, in their given order: abc123, the forty f's under HASH, and beef, a
    // bare item that is itself hexadecimal. A bare sha is not hexadecimal, and cafe is dropped
    // because it stands under label.
    const QList<TSLURLQueryItem> items
        = {{"sha", QString("abc123")},  {"HASH", QString(40, u'f')}, {"sha", QString(41, u'f')},
           {"sha", QString("abc-123")}, {"beef", std::nullopt},      {"sha", std::nullopt},
           {"label", QString("cafe")}};
    EXPECT_EQ(Handler::hashesInParameters(items), QStringList({"abc123", QString(40, u'f'), "beef"}));
}

// The file scheme is optional, in either case, and a host in it is dropped. A file, blanks or text
// without a slash gives nullopt.
TEST_F(URLHandlerTest, WorkingCopyPathRules)
{
    const struct
    {
        const char *path;
        std::optional<QString> folder;
    } rows[] = {{"ROOT/repo/src", "ROOT/repo/src"},
                {"FILE://ROOT/repo", "ROOT/repo"},
                {"file://host.example/ROOT/repo", "ROOT/repo"},
                {"no-slash-at-all", std::nullopt},
                {"ROOT/plain.txt", std::nullopt},
                {"   ", std::nullopt}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        // The name Path matches in spite of its capital. The second item keeps the literal text
        // ROOT and is there to be left over.
        QList<TSLURLQueryItem> items = {{"Path", QString(row.path).replace("ROOT", root)}, {"path", QString("ROOT")}};
        const std::optional<QUrl> found = Handler::workingCopyURLInParameters(items);
        EXPECT_EQ(found.has_value(), row.folder.has_value());
        if (found && row.folder) {
            EXPECT_EQ(found->toLocalFile(), QString(*row.folder).replace("ROOT", root));
        }
        // The call edits the list it is given, and the first path item goes even when its value is
        // rejected.
        EXPECT_EQ(items.size(), 1) << "only the first path item is taken";
    }
}

TEST_F(URLHandlerTest, WorktreeRootIsTheFolderHoldingGit)
{
    // The search climbs from deep through src to repo, and it includes the given folder, as
    // ROOT/repo is its own root. For plain.txt nothing is found and the same URL comes back, which
    // needs the temporary folder to lie outside any working copy.
    const struct
    {
        const char *path;
        const char *root;
    } rows[] = {{"ROOT/repo/src/deep/file.txt", "ROOT/repo"},
                {"ROOT/repo", "ROOT/repo"},
                {"ROOT/linked/sub/x.txt", "ROOT/linked"},
                {"ROOT/plain.txt", "ROOT/plain.txt"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const QUrl found = Handler::worktreeRootForURL(QUrl::fromLocalFile(QString(row.path).replace("ROOT", root)));
        EXPECT_EQ(found.toLocalFile(), QString(row.root).replace("ROOT", root));
    }
}

} // namespace
