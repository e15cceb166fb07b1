// The built tsdiff run as a program: exact output bytes and exit status for
// its texts and parse errors, standard input rules, and the records it would
// send when called by a shell, by version-control programs and by real Git.
#include "TSByteNamedFiles.h"
#include "TSCLITestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both paths are fixed at build time by macros. Tests that read records() run kRecordingTool;
// those that check plain texts and the failure to reach the application run kTool.
const QString kTool = QStringLiteral(TSDIFF_PATH);
const QString kRecordingTool = QStringLiteral(TSDIFF_RECORDING_PATH);
const QString kFixtures = QStringLiteral(TSDIFF_FIXTURES);

struct ToolRun
{
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// A file that cannot be opened reads as empty, the same as an empty file. records() relies on
// this: when a run has recorded nothing, the list is empty and no error is raised.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name appears twice in the text, so a run through a link must change both places.
QByteArray shortUsage(const char *name = "tsdiff")
{
    return QByteArray("usage: ") + name
        + " [--version] [--wait] [--label <label>] FILE [opt] [FILE [opt]...]\n"
          "try "
        + name + " --help for more information.\n";
}

// Gives each test its own folder tree, environment and way to start the tool, so that no run sees
// the user's settings or the records of another test. The tool starts in "work", which is why bare
// names such as "a" work as arguments.
class TSDiffProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The temporary path may lead through a symbolic link. Resolving it once lets the tests
        // compare path("work/a") directly with the absolute paths the tool records.
        m_root = QFileInfo(m_folder.path()).canonicalFilePath();
        for (const char *folder : {"home", "config", "work"})
            QDir(m_root).mkpath(QString::fromLatin1(folder));
        QDir(m_root).mkdir(QStringLiteral("runtime"));
        // The XDG base directory specification wants the runtime folder to be open to its owner
        // alone.
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Each file holds its own name, so no two of them have equal content.
        for (const char *name : {"a", "b", "base", "theirs", "mine", "merged"})
            write(QStringLiteral("work/") + QString::fromLatin1(name), name);
    }

    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    // The parent folder must exist already, since QFile does not create it. A failed ASSERT leaves
    // only this helper and marks the test as failed; the caller goes on with its next statement.
    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QProcessEnvironment environment() const
    {
        // Starting from the system environment keeps PATH, through which git is found; the entries
        // below then replace whatever would lead to the user's own files.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        environment.insert(QStringLiteral("TSDIFF_TEST_RECORDS"), path("records"));
        // Only TSDiffGitDifftool writes this file. Together with GIT_CONFIG_NOSYSTEM it keeps the
        // settings of the user and the machine out of the Git runs.
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path("gitconfig"));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        // These are set when the tests are themselves started from Git, for example from a hook.
        // Left in place, GIT_DIR would send the test's git commands to that other repository.
        for (const char *name :
             {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_DIFF_PATH_COUNTER", "GIT_DIFF_PATH_TOTAL"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    // Standard input is /dev/null unless input is given; an open idle pipe when
    // keepInputOpen is set.
    ToolRun run(const QString &program, const QStringList &arguments,
                const std::optional<QByteArray> &input = std::nullopt, bool keepInputOpen = false) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(path("work"));
        // The test is on whether input was given, not on its length: an empty QByteArray still
        // gets a pipe, which is closed without a byte. That is the "empty pipe" row of
        // StandardInputRules.
        if (!input && !keepInputOpen)
            process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(-1));
        if (input) {
            process.write(*input);
            process.waitForBytesWritten(-1);
        }
        // Closing the pipe gives the tool its end of file. Without it a tool that reads standard
        // input would wait until the time limit below.
        if (!keepInputOpen)
            process.closeWriteChannel();
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void. The limit is two minutes.
        EXPECT_TRUE(process.waitForFinished(120000)) << "the tool did not end";
        return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
    }

    // Reads one JSON object per line, in the order of sending. Several runs add to the same file,
    // so a test that runs the tool repeatedly must remove "records" in between if it counts lines
    // per run.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray &line : readFile(path("records")).split('\n')) {
            // The newline after the last record leaves an empty piece, which is no record. A line
            // that is not valid JSON still counts, as an empty object.
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        }
        return lines;
    }

    // Keeps the order of the list, which the tests compare. A missing "files" gives an empty list,
    // and an entry without "filePath" an empty string, so a size check alone does not prove that
    // paths are there.
    static QStringList filePaths(const QJsonObject &fileList)
    {
        QStringList paths;
        for (const QJsonValue &file : fileList.value(QStringLiteral("files")).toArray())
            paths.append(file.toObject().value(QStringLiteral("filePath")).toString());
        return paths;
    }

    // A copy of the shell under a version-control program's name, so that the
    // tool sees that name on its parent. The trailing "exit" keeps the shell
    // from replacing itself with the tool; the shell ends with its status.
    ToolRun runFromCaller(const QString &name, const QString &command,
                          const std::optional<QByteArray> &input = std::nullopt) const
    {
        const QString shell = path(name);
        // QFile::copy does not overwrite, so a second call with the same name in one test reuses
        // the first copy.
        if (!QFileInfo::exists(shell)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), shell));
            QFile::setPermissions(shell, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        }
        return run(shell, {QStringLiteral("-c"), command + QStringLiteral("; exit $?")}, input);
    }

    // Deletes the whole tree when the test object goes. Paths are built from m_root, the resolved
    // form, and not from this object's own path.
    QTemporaryDir m_folder;
    QString m_root;
};

struct TextCase
{
    // Also becomes the last part of the gtest name, so it has to be unique and made of letters,
    // digits and underscores only.
    const char *name;
    QStringList arguments;
    QByteArray out;
    QByteArray err;
    int status;
};

// gtest finds this by argument type and prints the row's name in messages; otherwise it would dump
// the bytes of the struct.
void PrintTo(const TextCase &row, std::ostream *os)
{
    *os << row.name;
}

class TSDiffProgramTexts : public TSDiffProgram, public testing::WithParamInterface<TextCase>
{
};

TEST_P(TSDiffProgramTexts, WritesExactBytesAndStatus)
{
    const TextCase &row = GetParam();
    const ToolRun result = run(kTool, row.arguments);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.status, row.status);
}

// Faults in the arguments print their message first and the short usage after it, all on standard
// error.
QByteArray parseError(const char *message)
{
    return QByteArray(message) + '\n' + shortUsage();
}

// Must stay above kTextCases, whose rows copy it: objects in one source file are initialised in
// the order of their definition. DebugVersionWithoutApplication spells the same version out, so
// both change together.
const QByteArray kVersion = "7.0.2 (11016)\n";

// The columns are name, arguments, standard output, standard error and exit status. After
// --wait-debugger, "-v" is taken as a file name, hence the error that names it. The messages about
// exclusive options list the group in byte order, not in the order typed: "-w -W" gives
// "--no-wait, --wait, -W, -w". The Crash text ends without a newline.
const TextCase kTextCases[] = {
    {"Version", {"--version"}, kVersion, "", 0},
    {"VersionShort", {"-v"}, kVersion, "", 0},
    {"ShortVersion", {"--short-version"}, kVersion, "", 0},
    {"WaitDebuggerDoesNotPauseForVersion",
     {"--wait-debugger", "-v"},
     "",
     "tsdiff: \"-v\": No such file or directory\n",
     1},
    {"ResetFileAccess", {"--reset-file-access"}, "File access for tsdiff was reset.\n", "", 0},
    {"Crash", {"--crash"}, "", "tsdiff has encountered an error. Exiting. (crash requested with --crash)", 1},
    {"NoArguments", {}, "", shortUsage(), 1},
    {"ExtraArgument", {"--version", "x"}, "", parseError("unexpected argument: x"), 1},
    {"WaitGroup", {"-w", "-W", "a"}, "", parseError("Only one of --no-wait, --wait, -W, -w may be specified."), 1},
    {"SnapshotGroup",
     {"a", "-s", "-S"},
     "",
     parseError("Only one of --no-snapshot, --snapshot, -S, -s may be specified."),
     1},
    {"LabelGroup", {"--label", "x", "-l", "y", "a"}, "", parseError("Only one of --label, -l may be specified."), 1},
    {"AloneGroup",
     {"--partial-changeset", "--UUID", "u", "--UUID", "v", "a"},
     "",
     parseError("Only one of --UUID may be specified."),
     1},
    {"ExpectsArgument", {"-l"}, "", parseError("-l expects an argument"), 1},
    {"MergeWithoutOutput",
     {"--merge", "a", "b"},
     "",
     parseError("merges require that a valid --output path be specified."),
     1},
    {"MergeOutputLast",
     {"--merge", "--output"},
     "",
     parseError("merges require that a valid --output path be specified."),
     1},
    {"PartialThirdFile", {"--partial-changeset", "a", "b", "c"}, "", parseError("unexpected argument: c"), 1},
    {"ChangesetWithoutItem", {"--changeset"}, "", shortUsage(), 1},
    {"MarkWithoutUUID", {"--mark-changeset-as-closed"}, "", shortUsage(), 1},
    // A file or a connection that fails is no fault of the arguments: no usage under it.
    {"MissingFile", {"--no-stdin", "a", "nope"}, "", "tsdiff: \"nope\": No such file or directory\n", 1},
    {"NoApplication", {"a", "b"}, "", "Error: Unable to locate Tessellarium.\nCould not connect to Tessellarium.\n", 1},
};

// Names the tests after their rows; by default gtest would number them, and the numbers would
// shift with each inserted row.
INSTANTIATE_TEST_SUITE_P(Cases, TSDiffProgramTexts, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST_F(TSDiffProgram, HelpIsByteExact)
{
    const QByteArray help = readFile(kFixtures + QStringLiteral("/help.txt"));
    // A fixture that cannot be read comes back empty, and would then match a tool that prints
    // nothing.
    ASSERT_FALSE(help.isEmpty());
    for (const char *flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ToolRun result = run(kTool, {QString::fromLatin1(flag)});
        EXPECT_EQ(result.out, help);
        EXPECT_TRUE(result.err.isEmpty());
        EXPECT_EQ(result.status, 0);
    }
}

// The application is not found, yet the status stays 0: the error goes to standard error and the
// report to standard output. The settings path in the report follows XDG_CONFIG_HOME, which
// environment() points at "config".
TEST_F(TSDiffProgram, DebugVersionWithoutApplication)
{
    const ToolRun result = run(kTool, {QStringLiteral("--debug-version")});
    EXPECT_EQ(result.out,
              "tsdiff version: 7.0.2 (11016)\n"
              "Bundle identifier: app.tessellarium.v4.tsdiff\n"
              "Tessellarium version: NOT FOUND\n"
              "To enable debug logging do this in a terminal:\n"
              "echo 'debug-logging=true' >> '"
                  + QFile::encodeName(path("config")) + "/app.tessellarium.v4.tsdiff.conf'\n");
    EXPECT_EQ(result.err, "Error: Unable to locate Tessellarium.\n");
    EXPECT_EQ(result.status, 0);
}

// The short usage takes its name from the link, while the full help keeps "tsdiff" whatever the
// tool was started as.
TEST_F(TSDiffProgram, UsageNamesTheToolAsItWasRun)
{
    const QString link = path("mydiff");
    ASSERT_TRUE(QFile::link(kTool, link));
    const ToolRun result = run(link, {});
    EXPECT_EQ(result.err, shortUsage("mydiff"));
    EXPECT_TRUE(run(link, {QStringLiteral("--help")}).out.startsWith("usage: tsdiff - send files to Tessellarium\n"));
}

// A file name is bytes: one that is not UTF-8 goes over in its own bytes, and
// a missing one is named in them.
TEST_F(TSDiffProgram, NamesThatAreNotUTF8AreHandedOverInTheirOwnBytes)
{
    const QByteArray work = QFile::encodeName(path("work"));
    // 0xff and 0xfe never occur in UTF-8, and a final 0xe9 begins a sequence that does not go on,
    // so neither name can be decoded without loss.
    const QByteArray names[] = {work + "/\xff\xfe", work + "/caf\xe9"};
    TSByteNamedFiles byteNamedFiles;
    for (const QByteArray &name : names)
        ASSERT_TRUE(byteNamedFiles.make(name, "text\n"));
    // QProcess takes its arguments as QString, which cannot carry such bytes. The shell's printf
    // makes them instead from octal escapes: \377\376 is ff fe and \351 is e9. The first argument
    // after the command text becomes $0, so exec starts the recording tool.
    const auto shell = [](const char *names) {
        return QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" %1").arg(QLatin1String(names)),
                           kRecordingTool};
    };
    const ToolRun handed = run(QStringLiteral("/bin/sh"), shell("\"$(printf '\\377\\376')\" \"$(printf 'caf\\351')\""));
    EXPECT_EQ(handed.status, 0) << handed.err.constData();
    EXPECT_EQ(handed.err, "");
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1);
    const QJsonArray files = lines[0]["invocation"]["fileList"]["files"].toArray();
    ASSERT_EQ(files.size(), 2);
    // The exact bytes travel as URL-safe Base64 in this field, since JSON strings hold text only.
    const auto bytesOf = [](const QJsonValue &file) {
        return QByteArray::fromBase64(file["URLBookmarkData"].toString().toLatin1(), QByteArray::Base64UrlEncoding);
    };
    EXPECT_EQ(bytesOf(files[0]), names[0]);
    EXPECT_EQ(bytesOf(files[1]), names[1]);
    // The readable path is text, so the byte e9 shows up as the replacement character U+FFFD. This
    // is why the bytes are compared through the other field.
    EXPECT_TRUE(files[1]["filePath"].toString().endsWith(QStringLiteral("/caf\uFFFD")))
        << files[1]["filePath"].toString().toStdString();

    // printf turns \377 and \t into a single byte each. The message must carry both unchanged, the
    // tab included, with no escaping.
    const ToolRun missing = run(QStringLiteral("/bin/sh"), shell("a \"$(printf 'b\\377\\tx')\""));
    EXPECT_EQ(missing.err, "tsdiff: \"b\xff\tx\": No such file or directory\n");
    EXPECT_EQ(missing.status, 1);
}

// The copy takes the position of "-" in the list, here the first, and is marked deletedOnExit.
// run() returns only after the tool has ended, so by the last check the copy must be gone although
// the record still names it.
TEST_F(TSDiffProgram, NamedStandardInputIsCopiedAndDeletedAfterTheRun)
{
    const ToolRun result = run(kRecordingTool, {QStringLiteral("-"), QStringLiteral("a")}, QByteArray("piped"));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.isEmpty());
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject fileList = lines[0]["invocation"]["fileList"].toObject();
    const QStringList paths = filePaths(fileList);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].startsWith(path("runtime/app.tessellarium/")));
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral(".stdin")));
    EXPECT_EQ(fileList["files"][0]["deletedOnExit"].toBool(), true);
    EXPECT_EQ(paths[1], path("work/a"));
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
}

TEST_F(TSDiffProgram, StandardInputRules)
{
    // input and keepOpen go to run() unchanged: no input with keepOpen set means a pipe that stays
    // open and silent.
    struct Row
    {
        const char *name;
        QStringList arguments;
        std::optional<QByteArray> input;
        bool keepOpen;
        QStringList files;
    };
    // The copy's file name is not known beforehand, so both sides of the comparison use this word
    // for it.
    const QString stdinCopy = QStringLiteral("STDIN");
    const Row rows[] = {
        {"dash takes the place", {"a", "-"}, QByteArray("x"), false, {"work/a", stdinCopy}},
        {"piped input that no argument names is not read", {"a", "b"}, QByteArray("x"), false, {"work/a", "work/b"}},
        {"nor with one file", {"a"}, QByteArray("x"), false, {"work/a"}},
        {"empty pipe", {"a", "b"}, QByteArray(), false, {"work/a", "work/b"}},
        {"no-stdin", {"--no-stdin", "a"}, QByteArray("x"), false, {"work/a"}},
        {"idle open pipe is not awaited", {"a", "b"}, std::nullopt, true, {"work/a", "work/b"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before recorded, so that the count of one below speaks of this row
        // alone. For the first row there is nothing to remove, and the result is ignored.
        QFile::remove(path("records"));
        const ToolRun result = run(kRecordingTool, row.arguments, row.input, row.keepOpen);
        EXPECT_EQ(result.status, 0) << result.err.constData();
        const auto lines = records();
        ASSERT_EQ(lines.size(), 1);
        QStringList paths = filePaths(lines[0]["invocation"]["fileList"].toObject());
        // Brings the recorded paths into the form of the table: an absolute path to "a" becomes
        // "work/a", and a path ending in ".stdin" becomes the marker.
        for (QString &file : paths)
            file = file.endsWith(QStringLiteral(".stdin")) ? stdinCopy : QDir(m_root).relativeFilePath(file);
        EXPECT_EQ(paths, row.files);
    }
}

// An endless input ends at the bound, which the error states; no copy and no folder is left.
TEST_F(TSDiffProgram, EndlessStandardInputEndsAtTheBound)
{
    // run() offers only the null device or a pipe, so this test sets up its own process to attach
    // a device that never reaches its end.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(path("work"));
    process.setStandardInputFile(QStringLiteral("/dev/zero"));
    process.start(kRecordingTool, {QStringLiteral("-"), QStringLiteral("a")});
    ASSERT_TRUE(process.waitForFinished(120000)) << "the tool did not end";
    EXPECT_EQ(process.readAllStandardError(),
              "tsdiff: the input could not be copied: it is longer than 256 MB, the most tsdiff takes\n");
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(records().isEmpty());
    // entryList is empty for a folder that does not exist as well, so the check holds whether the
    // tool removes the folder or just empties it.
    EXPECT_EQ(QDir(path("runtime/app.tessellarium")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Every file of a long list goes over, and a duplicate at its end is still found and named.
TEST_F(TSDiffProgram, TenThousandFilesAreHandedOverAndADuplicateAmongThemIsNamed)
{
    QStringList names;
    QDir(path("work")).mkdir(QStringLiteral("many"));
    // The names run from many/0 to many/9999, each file with its own number as content. Checking
    // the last recorded path shows that the end of the list arrived too.
    for (int index = 0; index < 10000; ++index) {
        names.append(QStringLiteral("many/%1").arg(index));
        write(QStringLiteral("work/") + names.last(), QByteArray::number(index));
    }
    const ToolRun result = run(kRecordingTool, QStringList{QStringLiteral("--no-stdin")} + names);
    EXPECT_EQ(result.status, 0) << result.err.constData();
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1);
    const QStringList paths = filePaths(lines[0]["invocation"]["fileList"].toObject());
    ASSERT_EQ(paths.size(), 10000);
    EXPECT_EQ(paths.last(), path("work/many/9999"));

    QFile::remove(path("records"));
    // "./many/17" spells an earlier argument differently, so comparing the arguments as typed
    // would not find it. The message names the absolute path without the "./", and nothing is sent
    // for the other files.
    const ToolRun duplicate = run(
        kRecordingTool, QStringList{QStringLiteral("--no-stdin")} + names + QStringList{QStringLiteral("./many/17")});
    EXPECT_EQ(duplicate.err,
              "tsdiff: " + QFile::encodeName(path("work/many/17"))
                  + ": cannot use duplicate files within the same file list\n");
    EXPECT_EQ(duplicate.status, 1);
    EXPECT_TRUE(records().isEmpty());
}

// git, then a shell, then the tool: the significant parent is git.
TEST_F(TSDiffProgram, GitCallersNeverHaveStandardInputRead)
{
    // The outer shell reads the command inside double quotes, so \$? reaches the inner shell as $?
    // and gives the tool's status. Without the backslash the outer shell would put in its own
    // status from before the run, and the inner one would always exit with 0.
    const ToolRun result
        = runFromCaller(QStringLiteral("git"), QStringLiteral("/bin/sh -c \"'%1' a b; exit \\$?\"").arg(kRecordingTool),
                        QByteArray("piped"));
    EXPECT_EQ(result.status, 0);
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]["invocation"]["parentProcessName"].toString(), QStringLiteral("git"));
    EXPECT_EQ(filePaths(lines[0]["invocation"]["fileList"].toObject()), (QStringList{path("work/a"), path("work/b")}));
}

TEST_F(TSDiffProgram, SubversionMergeToolCall)
{
    // The arguments come in the order in which Subversion calls a merge tool: base, theirs, mine,
    // merged, and the working copy's file. The recorded list is ordered theirs, mine, merged,
    // base, and the fifth argument is not in it.
    const ToolRun result
        = runFromCaller(QStringLiteral("svn"), u'\'' + kRecordingTool + QStringLiteral("' base theirs mine merged wc"));
    EXPECT_EQ(result.status, 1) << "nobody resolved the merge";
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject invocation = lines[0]["invocation"].toObject();
    EXPECT_EQ(invocation["parentProcessName"].toString(), QStringLiteral("svn"));
    EXPECT_EQ(invocation["waitForTabClose"].toBool(), true);
    const QJsonObject merge = invocation["merge"].toObject();
    EXPECT_EQ(filePaths(merge["fileList"].toObject()),
              (QStringList{path("work/theirs"), path("work/mine"), path("work/merged"), path("work/base")}));
    EXPECT_EQ(merge["fileList"]["files"][0]["temporary"].toBool(), true);
    // Unlike the entries of the file list, the output path is recorded as it was typed, relative
    // to the working folder.
    EXPECT_EQ(merge["outputFile"]["filePath"].toString(), QStringLiteral("merged"));
}

// Adds a repository with one commit of three files, and a Git configuration that makes the
// recording tool a difftool. Tests change files, run git and then read the records.
class TSDiffGitDifftool : public TSDiffProgram
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the folder and sets m_root, on which every path below
        // depends.
        TSDiffProgram::SetUp();
        // Git needs a user name and address to commit. Without "prompt = false" difftool would ask
        // before each file. Git sets MERGED, LOCAL and REMOTE for each call: the path in the
        // repository, and the files with the old and the new side.
        write(QStringLiteral("gitconfig"),
              "[user]\n\tname = Test\n\temail = test@example.com\n"
              "[init]\n\tdefaultBranch = main\n"
              "[difftool]\n\tprompt = false\n"
              "[difftool \"tessellarium\"]\n\tcmd = '"
                  + QFile::encodeName(kRecordingTool)
                  + "' --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"\n");
        QDir(m_root).mkdir(QStringLiteral("repo"));
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            write(QStringLiteral("repo/") + QString::fromLatin1(name), "one\n");
        git({"init", "-q", "."});
        git({"add", "."});
        git({"commit", "-q", "-m", "one"});
    }

    // Works like run(), but in "repo" and with git looked up through PATH. A nonzero status fails
    // the test here, so callers need not look at the result.
    ToolRun git(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(path("repo"));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("git"), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
    }
};

TEST_F(TSDiffGitDifftool, SeveralChangedFilesSendTheSummaryFirst)
{
    write(QStringLiteral("repo/a.txt"), "two\n");
    write(QStringLiteral("repo/b.txt"), "two\n");
    git({"difftool", "-t", "tessellarium"});
    const auto lines = records();
    // Git calls the tool once for each changed file. Three records from two calls are the summary
    // and one partial changeset per file; c.txt is unchanged and appears nowhere.
    ASSERT_EQ(lines.size(), 3);
    for (const QJsonObject &line : lines) {
        EXPECT_EQ(line["send"].toString(), QStringLiteral("coordinated"));
        EXPECT_EQ(line["invocation"]["parentProcessName"].toString(), QStringLiteral("git"));
        EXPECT_EQ(line["invocation"]["waitForTabClose"].toBool(), false);
    }
    const QJsonObject summary = lines[0]["invocation"]["changesetSummary"].toObject();
    const QJsonArray items = summary["fileLists"].toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(filePaths(items[0].toObject()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(filePaths(items[1].toObject()), QStringList{QStringLiteral("b.txt")});
    // Names the calling process. The partial changesets must repeat exactly this value, since it
    // is what ties them to the summary.
    const QString caller = summary["UUIDForProcess"].toString();
    EXPECT_TRUE(caller.startsWith(QStringLiteral("PID:")));

    for (int item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        const QJsonObject partial = lines[item + 1]["invocation"]["partialChangeset"].toObject();
        const QString name = item == 0 ? QStringLiteral("a.txt") : QStringLiteral("b.txt");
        EXPECT_EQ(partial["UUIDForProcess"].toString(), caller) << "one changeset for one Git run";
        EXPECT_FALSE(partial.contains(QStringLiteral("UUID")));
        EXPECT_EQ(partial["fileList"]["relativePath"].toString(), name);
        const QStringList paths = filePaths(partial["fileList"].toObject());
        ASSERT_EQ(paths.size(), 2);
        // The old side is a temporary copy in a folder whose name varies, so only its ending is
        // checked. The new side is the working file itself.
        EXPECT_TRUE(paths[0].endsWith(u'/' + name));
        EXPECT_EQ(paths[1], path("repo/") + name);
    }
}

// git hands a lone renamed file over under its old name only: the summary
// sent first gives its kind and both names, as git's list does.
TEST_F(TSDiffGitDifftool, ALoneChangedFileSendsTheSummaryFirstWithBothNamesOfARename)
{
    // The order of the rows matters: the first needs c.txt edited, and the second undoes that edit
    // before it renames. Two expected names mark the rename.
    const struct
    {
        const char *change;
        QStringList arguments;
        QStringList names;
    } rows[] = {
        {"edit", {"difftool", "-t", "tessellarium"}, {QStringLiteral("c.txt")}},
        {"rename",
         {"difftool", "-t", "tessellarium", "--cached", "-M"},
         {QStringLiteral("a.txt"), QStringLiteral("moved.txt")}},
    };
    write(QStringLiteral("repo/c.txt"), "two\n");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.change);
        if (row.names.size() == 2) {
            // Restoring c.txt leaves the rename as the only change. "git mv" records it in the
            // index, which is why that row compares with --cached; -M turns on rename detection.
            git({"checkout", "-q", "--", "c.txt"});
            git({"mv", "a.txt", "moved.txt"});
        }
        QFile::remove(path("records"));
        git(row.arguments);
        const auto lines = records();
        // One changed file means one call of the tool, which sends two records: the summary, then
        // its partial changeset.
        ASSERT_EQ(lines.size(), 2);
        const QJsonArray items = lines[0]["invocation"]["changesetSummary"]["fileLists"].toArray();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(filePaths(items[0].toObject()), row.names);
        EXPECT_TRUE(lines[1]["invocation"].toObject().contains(QStringLiteral("partialChangeset")));
    }
}

} // namespace
