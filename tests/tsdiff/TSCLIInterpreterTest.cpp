/*
 * Runs the command-line interpreter against a recording sender and checks what it sends, its exit
 * code and its error. The fixture gives a test a temporary working folder, a made-up calling
 * process, a runtime folder and an empty standard input. Arguments go through run() into
 * interpretArguments; the request built from them reaches the sender, which encodes it and decodes
 * it as the application would, and the tests read that record or a one-line summary of it. Working
 * directory, environment and standard input belong to the whole process, so fixture tests must not
 * run side by side in one process.
 */
#include "TSCLIInterpreter.h"
#include "TSCLIProcessName.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSCLITestPrinters.h"
#include "TSChangesetIdentifier.h"

#include <QCborValue>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps what the interpreter sends, as the application reads it, and answers a fixed outcome.
class RecordingSender : public TSCLIInvocationSender
{
public:
    // Two lists, so that a test can also tell through which of the two calls a request came.
    QList<TSCLISerializedDiffInvocation> uncoordinated, coordinated;
    QStringList closed;
    // Every sending call answers with this. A test sets it before the run to play an application
    // that refuses, skips or fails.
    Outcome outcome;

    Outcome sendUncoordinatedDocumentInvocation(const TSCLIRequest &invocation) override
    {
        uncoordinated.append(asRead(invocation));
        return outcome;
    }
    Outcome sendCoordinatedDocumentInvocation(const TSCLIRequest &invocation,
                                              const std::shared_ptr<TSCLIProcessInformation> &) override
    {
        coordinated.append(asRead(invocation));
        return outcome;
    }
    Outcome markChangesetWithUUIDAsClosed(const std::string &identifier) override
    {
        closed.append(QString::fromStdString(identifier));
        return outcome;
    }
    // Takes the request through its real wire bytes: the plain encoder writes them and Qt's CBOR
    // reader takes them in. A request that cannot be read is noted as a failure, and an empty
    // invocation stands in for it so that the test can go on.
    static TSCLISerializedDiffInvocation asRead(const TSCLIRequest &invocation)
    {
        const auto read = TSCLISerializedDiffInvocation::fromCbor(
            QCborValue::fromCbor(QByteArray::fromStdString(invocation.toCbor().toCbor())));
        EXPECT_TRUE(read.has_value());
        return read.value_or(TSCLISerializedDiffInvocation());
    }
    std::optional<Application> locateApplication() override { return std::nullopt; }
    qsizetype sent() const { return uncoordinated.size() + coordinated.size(); }
};

// Keeps only the last part of each path, since the temporary folder differs from run to run. A
// missing list gives "none", while an empty list gives an empty string.
QString fileNames(const std::optional<TSCLISerializedFileList> &list)
{
    if (!list)
        return QStringLiteral("none");
    QStringList names;
    // The temporary flag is optional. An unset flag does not equal true, so it gets no mark, just
    // like false.
    for (const TSCLISerializedFile &file : list->files())
        names.append(QFileInfo(file.filePath().value_or(QString())).fileName()
                     + (file.temporary() == true ? QStringLiteral("(s)") : QString()));
    return names.join(u',');
}

// One line for what the interpreter sent: the command, wait, relative path and
// file names (marked "(s)" when temporary).
QString summarize(const TSCLISerializedDiffInvocation &invocation)
{
    const QString wait = QString::number(int(invocation.waitForTabClose()));
    // The kinds are tried in this order and the first one present decides. A merge must carry an
    // output file with a path, because both are dereferenced unchecked; only the base file may be
    // absent, shown as "nil".
    if (invocation.merge())
        return QStringLiteral("merge wait=%1 files=%2 output=%3 base=%4")
            .arg(wait, fileNames(invocation.merge()->fileList()),
                 QFileInfo(*invocation.merge()->outputFile()->filePath()).fileName(),
                 invocation.merge()->baseFile() ? QFileInfo(*invocation.merge()->baseFile()->filePath()).fileName()
                                                : QStringLiteral("nil"));
    if (invocation.partialChangeset())
        return QStringLiteral("partial wait=%1 rel=%2 files=%3")
            .arg(wait, invocation.partialChangeset()->fileList()->relativePath().value_or(QStringLiteral("nil")),
                 fileNames(invocation.partialChangeset()->fileList()));
    if (invocation.fileList())
        return QStringLiteral("diff wait=%1 files=%2").arg(wait, fileNames(invocation.fileList()));
    // Whole changesets and changeset summaries end up here, so tests of those have to look into
    // the record itself.
    return QStringLiteral("other");
}

// Sets up the surroundings the interpreter reads from the process: current directory, environment,
// standard input and calling process. SetUp changes them and TearDown puts the directory and the
// input back.
class TSCLIInterpreterFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = QDir::currentPath();
        // The current directory is reported with symbolic links resolved. Without the canonical
        // form, expected paths built from m_cwd would differ wherever the temporary folder is
        // reached through a link.
        m_cwd = QFileInfo(m_folder.path()).canonicalFilePath();
        QDir::setCurrent(m_cwd);
        // These are the input files the tests name by relative path. Names such as "merged", "out"
        // or "nope" are left out on purpose of the cases that need them missing.
        for (const char *name : {"a", "b", "base", "theirs", "mine", "left", "right"})
            touch(QString::fromLatin1(name));
        QDir().mkpath(QStringLiteral("proc"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.filePath(QStringLiteral("runtime"))));
        QDir().mkpath(QStringLiteral("runtime"));
        // Only the owner may enter the runtime folder, as is required of XDG_RUNTIME_DIR.
        QFile::setPermissions(QStringLiteral("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Runs of the interpreter must not read this test's own standard input.
        m_savedInput = ::dup(STDIN_FILENO);
        // Reading from /dev/null ends at once, so a run that looks at standard input finds nothing
        // there and does not block. The original descriptor stays open in m_savedInput until
        // TearDown.
        const int empty = ::open("/dev/null", O_RDONLY);
        ::dup2(empty, STDIN_FILENO);
        ::close(empty);
    }
    void TearDown() override
    {
        ::dup2(m_savedInput, STDIN_FILENO);
        ::close(m_savedInput);
        // Leave the temporary folder before m_folder removes it, which happens when the fixture is
        // destroyed.
        QDir::setCurrent(m_previous);
    }

    // Replaces whatever the file held. The default content is one byte, so a touched file is not
    // empty. A failed ASSERT here leaves only this function, and the calling test goes on.
    static void touch(const QString &path, const QByteArray &content = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A calling process of the given name, described in a /proc of our own.
    std::shared_ptr<TSCLIProcessInformation> caller(const QString &name, qint32 pid = 4242)
    {
        // The pid names the folder, as in the real /proc. Calling this again with the same pid
        // overwrites the earlier process.
        const QString folder = m_folder.filePath(QStringLiteral("proc/%1").arg(pid));
        QDir().mkpath(folder);
        touch(m_folder.filePath(QStringLiteral("proc/stat")), "btime 1700000000\n");
        // Writes the first four fields: pid, name in parentheses, state and parent pid. The loop
        // fills fields 5 to 21 with zeros, so that the 100 that follows lands in field 22, the
        // start time in clock ticks since boot. Together with the btime of 1700000000 above, a
        // clock of 100 ticks per second gives a start at 1700000001.
        QByteArray stat = QStringLiteral("%1 (%2) S 1").arg(pid).arg(name).toUtf8();
        for (int field = 5; field <= 21; ++field)
            stat += " 0";
        stat += " 100 0\n";
        touch(folder + QStringLiteral("/stat"), stat);
        // Entries in cmdline and environ each end with a NUL byte, so it is appended explicitly.
        touch(folder + QStringLiteral("/cmdline"), QByteArray("/usr/bin/") + name.toUtf8() + '\0');
        touch(folder + QStringLiteral("/environ"), QByteArray("PWD=") + QFile::encodeName(m_cwd) + '\0');
        return std::make_shared<TSCLIProcessInformation>(
            pid, QFile::encodeName(m_folder.filePath(QStringLiteral("proc"))).toStdString());
    }

    // Sets the caller by hand, so that the shell or build tool that really started the tests has
    // no say. The result is nullopt when the interpreter returns nothing, with m_error telling
    // whether there was a message. An empty string is a result of its own: the run ended in order
    // but has no identifier to print.
    std::optional<QString> run(TSCLIInterpreter &interpreter, const QStringList &arguments,
                               const QString &parentName = QStringLiteral("zsh"))
    {
        interpreter.setSignificantParentProcess(caller(parentName));
        // The first element is the program's own path, as in argv; the arguments under test follow
        // it.
        std::vector<std::string> plain = {"/usr/bin/tsdiff"};
        for (const QString &argument : arguments)
            plain.push_back(QFile::encodeName(argument).toStdString());
        // m_error is a member so that tests can look at it after run() has returned.
        const auto result = interpreter.interpretArguments(plain, &m_error);
        return result ? std::optional(QString::fromStdString(*result)) : std::nullopt;
    }

    QTemporaryDir m_folder;
    QString m_previous;
    QString m_cwd;
    std::optional<TSCLIError> m_error;
    // A copy of the test's real standard input, valid between SetUp and TearDown.
    int m_savedInput = -1;
};

// One call by a given parent process. The text "CWD" inside an argument stands for the fixture's
// folder, which does not exist yet when the table is built.
struct CallerCase
{
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *caller;
    QStringList arguments;
    // What was sent, or empty when nothing was.
    QString sent;
};

class TSCLICallerForms : public TSCLIInterpreterFixture, public testing::WithParamInterface<CallerCase>
{
};

// GoogleTest finds this overload by argument type and prints the row's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CallerCase &row, std::ostream *os)
{
    *os << row.name;
}

TEST_P(TSCLICallerForms, TurnFixedArgumentListsIntoCommands)
{
    const CallerCase &row = GetParam();
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    QStringList arguments;
    for (const QString &argument : row.arguments)
        arguments.append(QString(argument).replace(QStringLiteral("CWD"), m_cwd));
    const auto result = run(interpreter, arguments, QString::fromLatin1(row.caller));
    // An empty expectation means that the arguments were not understood: there is no result and no
    // error message, the exit code is 1 and nothing reaches the sender.
    if (row.sent.isEmpty()) {
        EXPECT_FALSE(result);
        EXPECT_FALSE(m_error) << m_error->localizedDescription();
        EXPECT_EQ(interpreter.exitCode(), 1);
        EXPECT_EQ(sender.sent(), 0);
        return;
    }
    ASSERT_TRUE(result) << (m_error ? m_error->localizedDescription() : std::string("no message"));
    ASSERT_EQ(sender.sent(), 1);
    // Exactly one request was sent, so whichever list is not empty holds it. The table does not
    // say which call it came through.
    const auto &invocation = sender.uncoordinated.isEmpty() ? sender.coordinated.first() : sender.uncoordinated.first();
    EXPECT_EQ(summarize(invocation), row.sent);
    EXPECT_EQ(invocation.parentProcessName(), QString::fromLatin1(row.caller));
    EXPECT_EQ(invocation.parentPID(), 4242);
}

// For svn, bzr, brz and p4 the position of an argument gives its meaning. From svn, "base theirs
// mine merged wc/path" becomes a merge that lists theirs and mine as temporary, then the output,
// then the base. A label is cut at its tab, so "dir/f.c", tab, "(revision 12)" gives the relative
// path dir/f.c. For bzr and p4 pairs the path comes from the first file, relative to the current
// directory: CWD/./b gives b. Names are compared with their case, so SVN is an ordinary caller and
// its four files stay a plain list.
const CallerCase kCallerCases[] = {
    {"SubversionMerge",
     "svn",
     {"base", "theirs", "mine", "merged", "wc/path"},
     "merge wait=1 files=theirs(s),mine(s),merged,base output=merged base=base"},
    {"SubversionDiffProgram",
     "svn",
     {"-u", "-L", "dir/f.c\t(revision 12)", "-L", "dir/f.c\t(working copy)", "left", "right"},
     "partial wait=0 rel=dir/f.c files=left,right"},
    {"SubversionLabelWithoutTab", "svn", {"label", "left", "right"}, "partial wait=0 rel=label files=left,right"},
    {"SubversionTooShort", "svn", {"left", "right"}, ""},
    {"BazaarPair", "bzr", {"CWD/a", "CWD/b"}, "partial wait=0 rel=a files=a,b"},
    {"BreezyPair", "brz", {"CWD/./b", "CWD/a"}, "partial wait=0 rel=b files=b,a"},
    {"BazaarOwnSyntax",
     "bzr",
     {"--merge", "--output", "out", "a", "b"},
     "merge wait=1 files=a,b,out output=out base=nil"},
    {"PerforceMerge",
     "p4",
     {"base", "theirs", "mine", "result"},
     "merge wait=1 files=theirs(s),mine(s),result,base output=result base=base"},
    {"PerforceDiff", "p4", {"CWD/left", "CWD/right", "-l"}, "partial wait=0 rel=left files=left,right"},
    {"PerforceTooShort", "p4", {"left"}, ""},
    // A change of mode only: git hands the work tree's file over as both sides.
    {"GitPairOfOneFile",
     "git",
     {"--partial-changeset", "--relative-path", "a", "--", "a", "a"},
     "partial wait=0 rel=a files=a,a"},
    {"GitPlainPairOfOneFile", "git", {"-w", "a", "a"}, "diff wait=1 files=a,a"},
    {"MercurialUsesOwnSyntax",
     "hg",
     {"--no-stdin", "--partial-changeset", "--relative-path", "r", "a", "b"},
     "partial wait=0 rel=r files=a,b"},
    {"OtherCallerUsesOwnSyntax", "make", {"--no-stdin", "-w", "a", "b"}, "diff wait=1 files=a,b"},
    {"NameDiffersInCase", "SVN", {"--no-stdin", "a", "b", "left", "right"}, "diff wait=0 files=a,b,left,right"},
};

// The last argument names each test after its row, so a failure points to the case and not to a
// number.
INSTANTIATE_TEST_SUITE_P(Cases, TSCLICallerForms, testing::ValuesIn(kCallerCases),
                         [](const testing::TestParamInfo<CallerCase> &info) { return std::string(info.param.name); });

// The current directory is the subfolder while both files lie above it. The request still goes out
// as a partial changeset, only without a relative path; the PerforceDiff row covers files inside
// the directory.
TEST_F(TSCLIInterpreterFixture, PerforceFilesOutsideTheDirectoryHaveNoRelativePath)
{
    QDir().mkpath(QStringLiteral("sub"));
    QDir::setCurrent(QStringLiteral("sub"));
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    ASSERT_TRUE(run(interpreter, {m_cwd + QStringLiteral("/a"), m_cwd + QStringLiteral("/b")}, QStringLiteral("p4")));
    ASSERT_EQ(sender.coordinated.size(), 1);
    EXPECT_EQ(sender.coordinated.first().partialChangeset()->fileList()->relativePath(), std::nullopt);
}

// The identifier given with --UUID and the one made from the calling process travel side by side,
// each with its own prefix. The label belongs to the changeset and must not show up on its file
// list.
TEST_F(TSCLIInterpreterFixture, PartialChangesetCarriesBothIdentifiersAndStaticOnlyWhenAsked)
{
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    ASSERT_TRUE(run(interpreter, {"--partial-changeset", "--UUID", "MyId", "--static", "-l", "L", "--", "a", "b"}));
    ASSERT_EQ(sender.coordinated.size(), 1);
    const TSCLISerializedDiffInvocation &sent = sender.coordinated.first();
    EXPECT_EQ(sent.forceStatic(), true);
    EXPECT_EQ(sent.partialChangeset()->UUID(), QStringLiteral("UUID:MyId"));
    // Repeats the start time that caller() describes: boot time plus 100 ticks, in whole seconds.
    // The identifier joins it to the pid, so a later process that gets the same pid has a
    // different identifier.
    const qint32 start = TSChangesetIdentifier::timestampForSecondsSince1970(1700000000 + 100 / sysconf(_SC_CLK_TCK));
    EXPECT_EQ(sent.partialChangeset()->UUIDForProcess(), QStringLiteral("PID:4242-%1").arg(start));
    EXPECT_EQ(sent.partialChangeset()->label(), QStringLiteral("L"));
    EXPECT_EQ(sent.partialChangeset()->fileList()->label(), std::nullopt);
    EXPECT_EQ(sent.partialChangeset()->fileList()->files().first().filePath(), m_cwd + QStringLiteral("/a"));

    // Without the options the fields must stay unset, which the record keeps apart from false or
    // an empty string.
    RecordingSender plainSender;
    TSCLIInterpreter plain(plainSender);
    ASSERT_TRUE(run(plain, {"--partial-changeset", "a", "b"}));
    EXPECT_EQ(plainSender.coordinated.first().forceStatic(), std::nullopt);
    EXPECT_EQ(plainSender.coordinated.first().partialChangeset()->UUID(), std::nullopt);
}

// git numbers the pairs it hands over in the order of the summary of the run.
TEST_F(TSCLIInterpreterFixture, AGitPairCarriesItsNumber)
{
    qputenv("GIT_DIFF_PATH_COUNTER", "3");
    // The variable is set for both parents, but only the run called by git may take the number
    // from it. For zsh it has to stay unset.
    for (const char *parent : {"git", "zsh"}) {
        SCOPED_TRACE(parent);
        RecordingSender sender;
        TSCLIInterpreter interpreter(sender);
        ASSERT_TRUE(run(interpreter, {"--partial-changeset", "a", "b"}, QString::fromLatin1(parent)));
        ASSERT_EQ(sender.coordinated.size(), 1);
        EXPECT_EQ(sender.coordinated.first().partialChangeset()->gitPairNumber(),
                  parent == std::string("git") ? std::optional<qint64>(3) : std::nullopt);
    }
    // The environment outlives the test, so a value left behind would reach the later ones.
    qunsetenv("GIT_DIFF_PATH_COUNTER");
}

// The sender reports exit code 1 without an error. The run then still returns a result, an empty
// string, and only the exit code tells the caller about the skip.
TEST_F(TSCLIInterpreterFixture, ASkippedClosedChangesetExitsWithOne)
{
    RecordingSender sender;
    sender.outcome.exitCode = 1;
    TSCLIInterpreter interpreter(sender);
    EXPECT_EQ(run(interpreter, {"--partial-changeset", "a", "b"}), QString());
    EXPECT_EQ(interpreter.exitCode(), 1);
}

TEST_F(TSCLIInterpreterFixture, MergeCreatesOnlyAMissingOutput)
{
    // Content of its own shows whether an output that was already there got truncated or
    // rewritten.
    touch(QStringLiteral("existing"), "keep me");
    for (const QString &output : {QStringLiteral("created"), QStringLiteral("existing")}) {
        SCOPED_TRACE(output.toStdString());
        RecordingSender sender;
        // A status other than 0 shows that the exit code comes from the sender's answer and not
        // from the fact that the request was sent.
        sender.outcome.exitCode = 1;
        TSCLIInterpreter interpreter(sender);
        ASSERT_TRUE(run(interpreter, {"--merge", "--output", output, "--base", "base", "a", "b"}));
        EXPECT_EQ(interpreter.exitCode(), 1) << "the merge's outcome decides the status";
        ASSERT_EQ(sender.uncoordinated.size(), 1);
        EXPECT_EQ(summarize(sender.uncoordinated.first()),
                  QStringLiteral("merge wait=1 files=a,b,%1,base output=%1 base=base").arg(output));
    }
    QFile existing(QStringLiteral("existing"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep me");
    EXPECT_EQ(QFileInfo(QStringLiteral("created")).size(), 0);
}

// Files are checked before anything is sent, so each row must leave the sender untouched. The
// caller here is zsh; the same file twice is refused for it, while the git rows above accept such
// a pair.
TEST_F(TSCLIInterpreterFixture, BadFilesStopTheRequest)
{
    struct Row
    {
        const char *name;
        QStringList arguments;
        QString error;
    };
    const QString name = QString::fromLocal8Bit(TSCLIProcessName());
    // A missing file is quoted as the user typed it, while a duplicate is named by its full path:
    // "./a" and "a" are the same file once resolved. In the last row the first list names a
    // missing file, yet the expected error is the duplicate in the second list.
    const Row rows[] = {
        {"missing", {"--no-stdin", "a", "nope"}, QStringLiteral("%1: \"nope\": No such file or directory").arg(name)},
        {"duplicate",
         {"--no-stdin", "a", "./a"},
         QStringLiteral("%1: %2/a: cannot use duplicate files within the same file list").arg(name, m_cwd)},
        {"merge base missing",
         {"--merge", "--output", "o", "--base", "gone", "a", "b"},
         QStringLiteral("%1: \"gone\": No such file or directory").arg(name)},
        {"changeset side unreadable",
         {"--changeset", "--filelist", "a", "nothing", "--filelist", "b", "b"},
         QStringLiteral("%1: %2/b: cannot use duplicate files within the same file list").arg(name, m_cwd)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSender sender;
        TSCLIInterpreter interpreter(sender);
        EXPECT_FALSE(run(interpreter, row.arguments));
        ASSERT_TRUE(m_error);
        EXPECT_EQ(QString::fromStdString(m_error->localizedDescription()), row.error);
        EXPECT_EQ(interpreter.exitCode(), 1);
        EXPECT_EQ(sender.sent(), 0);
    }
}

// An error from the sender has to come out of interpretArguments unchanged, with no result and
// with exit code 1.
TEST_F(TSCLIInterpreterFixture, SenderErrorsEndTheRun)
{
    RecordingSender sender;
    sender.outcome.error = TSCLIError("Could not connect to Tessellarium.");
    TSCLIInterpreter interpreter(sender);
    EXPECT_FALSE(run(interpreter, {"--no-stdin", "a", "b"}));
    EXPECT_EQ(m_error, sender.outcome.error);
    EXPECT_EQ(interpreter.exitCode(), 1);
}

// The identifier gets the same "UUID:" prefix as one given with --UUID, so closing a changeset
// names it just as sending it did.
TEST_F(TSCLIInterpreterFixture, MarkAsClosedUsesTheUUIDForm)
{
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    EXPECT_EQ(run(interpreter, {"--mark-changeset-as-closed", "Abc-1"}), QString());
    EXPECT_EQ(sender.closed, QStringList{QStringLiteral("UUID:Abc-1")});
}

// A pair of folders becomes one file list for each file found in them, while a pair of files stays
// one list. L and R both hold x, with different content, which gives "x:0"; y is only in R and
// gives "y:1". The third list keeps its own relative path "top". The lists keep the order of the
// arguments.
TEST_F(TSCLIInterpreterFixture, FolderChangesetsExpandPerFile)
{
    QDir().mkpath(QStringLiteral("L"));
    QDir().mkpath(QStringLiteral("R"));
    touch(QStringLiteral("L/x"));
    touch(QStringLiteral("R/x"), "y");
    touch(QStringLiteral("R/y"));
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    ASSERT_TRUE(
        run(interpreter,
            {"--changeset", "-l", "C", "--filelist", "L", "R", "--filelist", "--relative-path", "top", "a", "b"}));
    ASSERT_EQ(sender.uncoordinated.size(), 1);
    const auto &changeset = *sender.uncoordinated.first().changeset();
    EXPECT_EQ(changeset.label(), QStringLiteral("C"));
    QStringList items;
    for (const TSCLISerializedFileList &list : changeset.fileLists())
        items.append(
            QStringLiteral("%1:%2").arg(list.relativePath().value_or(QStringLiteral("nil"))).arg(list.status()));
    EXPECT_EQ(items, (QStringList{"x:0", "y:1", "top:0"}));
}

// A pipe whose write end is closed once the text is in.
int pipeWith(const QByteArray &text)
{
    // The first end is for reading and the second for writing. The caller receives the reading end
    // and has to close it.
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    // Nobody reads yet, so the text has to fit into the pipe's buffer or this write would block
    // for ever.
    if (::write(ends[1], text.constData(), size_t(text.size())) != text.size())
        return -1;
    ::close(ends[1]);
    return ends[0];
}

// A copied stream becomes a file in the application's runtime folder, marked for deletion. The
// name is "tsdiff-", four hexadecimal digits and ".stdin", such as tsdiff-0a3f.stdin.
TEST_F(TSCLIInterpreterFixture, StreamCopiesAreNamedPrivateAndMarked)
{
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    const int stream = pipeWith("piped text");
    const auto copy = interpreter.tempFileFromFileDescriptor(stream);
    ::close(stream);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->deleteOnExit, true);
    const QString path = QString::fromStdString(copy->path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tsdiff-[0-9a-f]{4}\\.stdin$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
    EXPECT_TRUE(path.startsWith(m_folder.filePath(QStringLiteral("runtime/app.tessellarium/"))));
    // Looks at the folder that holds the copy, which neither the group nor others may read.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "piped text");

    // A stream that ends without a byte gives no copy, so an empty input does not become an empty
    // file.
    const int empty = pipeWith(QByteArray());
    EXPECT_FALSE(interpreter.tempFileFromFileDescriptor(empty));
    ::close(empty);
}

// Paths under /dev/fd mean something only inside this process, so their content is copied to files
// before the request goes out. The copies must be gone again once the run has returned.
TEST_F(TSCLIInterpreterFixture, DescriptorPathsOfADiffAreCopiedAndDeletedAfterTheRun)
{
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    const int first = pipeWith("one");
    const int second = pipeWith("two");
    const QString firstPath = QStringLiteral("/dev/fd/%1").arg(first);
    const QString secondPath = QStringLiteral("/dev/fd/%1").arg(second);
    // Both pipes stay open until the run is over because it opens them by number. Descriptor 999
    // is not open and is dropped without an error, so four names give three files.
    ASSERT_TRUE(run(interpreter, {"--no-stdin", firstPath, "a", secondPath, "/dev/fd/999"}));
    ::close(first);
    ::close(second);
    ASSERT_EQ(sender.uncoordinated.size(), 1);
    const QList<TSCLISerializedFile> files = sender.uncoordinated.first().fileList()->files();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].deletedOnExit(), true);
    // The ordinary file "a" sits between the two copies and must carry no deletion flag.
    EXPECT_EQ(files[1].deletedOnExit(), std::nullopt);
    EXPECT_NE(QFileInfo(*files[0].filePath()).path(), QFileInfo(*files[2].filePath()).path())
        << "each copy has a folder of its own";
    EXPECT_FALSE(QFileInfo::exists(*files[0].filePath()));
    EXPECT_FALSE(QFileInfo::exists(*files[2].filePath()));
}

// When none of the descriptors can be read, no files are left to compare. That counts as success
// with an empty result, unlike a missing ordinary file, which is an error.
TEST_F(TSCLIInterpreterFixture, ADiffOfUnreadableDescriptorsSendsNothingAndSucceeds)
{
    RecordingSender sender;
    TSCLIInterpreter interpreter(sender);
    EXPECT_EQ(run(interpreter, {"--no-stdin", "/dev/fd/998", "/dev/fd/999"}), QString());
    EXPECT_EQ(interpreter.exitCode(), 0);
    EXPECT_EQ(sender.sent(), 0);
}

// A process described in a /proc of our own.
void writeFakeProcess(const QString &root, qint32 pid, qint32 parent, const QByteArray &name, const QByteArray &program)
{
    // A second call with the same pid replaces the process, which the tests below use to change
    // one between two checks.
    const QString folder = QStringLiteral("%1/%2").arg(root).arg(pid);
    QDir().mkpath(folder);
    QFile stat(folder + QStringLiteral("/stat"));
    ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
    // The order is that of /proc: pid, name in parentheses, state, parent pid. Zeros fill the
    // fields after them, so the start time is zero.
    stat.write(QByteArray::number(pid) + " (" + name + ") S " + QByteArray::number(parent)
               + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    ASSERT_TRUE(cmdline.open(QIODevice::WriteOnly));
    cmdline.write(program + '\0');
}

// Recognition rests on the program's path, since every row has the same process name "x". The Java
// runtime inside an IntelliJ folder therefore counts as JetBrains although the program is only
// called java.
TEST(TSCLICallers, HostsThatKeepStandardInputOpen)
{
    struct Row
    {
        const char *program;
        bool jetBrains;
        bool gitKraken;
    };
    const Row rows[] = {
        {"/opt/idea-IC-233.11799/bin/idea", true, false},
        {"/snap/intellij-idea-community/471/jbr/bin/java", true, false},
        {"/home/u/.local/share/JetBrains/Toolbox/apps/clion/bin/clion", true, false},
        {"/opt/PhpStorm-2023.3/bin/phpstorm", true, false},
        {"/usr/share/gitkraken/gitkraken", false, true},
        {"/usr/bin/bash", false, false},
        {"/usr/bin/code", false, false},
    };
    QTemporaryDir root;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.program);
        writeFakeProcess(root.path(), 9, 1, "x", row.program);
        const TSCLIProcessInformation process(9, root.path().toStdString());
        EXPECT_EQ(TSCLIInterpreter::processIsJetBrains(process), row.jetBrains);
        EXPECT_EQ(TSCLIInterpreter::processIsGitKraken(process), row.gitKraken);
    }
}

// The chain upwards is tsdiff 10, sh 11, git 12, Git 13, svn 14. The search passes over the shell
// and stops at 12, though svn further up is a version-control tool too.
TEST(TSCLICallers, SignificantParentIsTheNearestVersionControlAncestor)
{
    QTemporaryDir root;
    writeFakeProcess(root.path(), 10, 11, "tsdiff", "tsdiff");
    writeFakeProcess(root.path(), 11, 12, "sh", "/bin/sh");
    writeFakeProcess(root.path(), 12, 13, "git", "git");
    writeFakeProcess(root.path(), 13, 14, "Git", "/usr/bin/Git");
    writeFakeProcess(root.path(), 14, 1, "svn", "svn");
    const auto tool = std::make_shared<TSCLIProcessInformation>(10, root.path().toStdString());
    const auto found = TSCLIInterpreter::findVCSParentProcess(tool);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processIdentifier(), 12);

    // Process 12 now has another name and has 1 as its parent, which cuts off 13 and 14. The same
    // tool object is searched again, so the answer must not rest on what the first search read
    // about process 12.
    writeFakeProcess(root.path(), 12, 1, "make", "make");
    EXPECT_FALSE(TSCLIInterpreter::findVCSParentProcess(tool)) << "no version-control ancestor";
}

} // namespace
