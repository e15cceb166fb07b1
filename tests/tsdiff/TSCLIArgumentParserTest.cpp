/*
 * Feeds command lines to TSCLIArgumentParser and checks what it reports to its delegate. A table
 * row holds the arguments, whether input from stdin is waiting, and either the expected delegate
 * call or the expected failure. RecordingDelegate turns a callback into one line of text with the
 * help of the describe overloads, so a single string comparison covers both the command chosen and
 * the values passed with it. Two separate cases at the end look at the token list itself, before
 * any command is parsed.
 */
#include "TSCLIArgumentParser.h"
#include "TSCLITestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Rows keep their arguments as a QStringList, which is easy to write and to join with +, while the
// parser takes standard strings. Order and empty arguments are kept, as both matter to the parser.
std::vector<std::string> plainArguments(const QStringList &arguments)
{
    std::vector<std::string> plain;
    for (const QString &argument : arguments)
        plain.push_back(argument.toStdString());
    return plain;
}

// A missing value is written as nil and an empty one as nothing, so the two stay apart. A real
// value spelled nil would look like a missing one, so rows should not use it.
QString describe(const std::optional<std::string> &value)
{
    return value ? QString::fromStdString(*value) : QStringLiteral("nil");
}

// Marks follow the path: (s) for a snapshot asked for, (S) for one refused, after the options -s
// and -S, and (del) for a file to delete on exit. The path a with -s reads a(s), and the waiting
// stdin file reads STDIN(del).
QString describe(const TSCLIFileArgument &file)
{
    QString text = QString::fromStdString(file.path);
    // There are three states here: unset gives no mark, so a file without a snapshot option
    // differs from one with --no-snapshot. The star reads the value only once it is known to be
    // set.
    if (file.isTemporary)
        text += *file.isTemporary ? QStringLiteral("(s)") : QStringLiteral("(S)");
    if (file.deleteOnExit)
        text += QStringLiteral("(del)");
    return text;
}

// Two files read [a, b], in the order the parser passed them, and no files read []. The separator
// is not escaped, so a path holding a comma and a blank would be ambiguous in a row.
QString describe(const std::vector<TSCLIFileArgument> &files)
{
    QStringList parts;
    for (const TSCLIFileArgument &file : files)
        parts.append(describe(file));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// Writes the one call it receives as a line of text.
class RecordingDelegate : public TSCLIArgumentParserDelegate
{
public:
    // A list and not a single text, so that a missing call or a second one shows up in the
    // comparison.
    QStringList calls;

    void parserDidParseHelpCommand(TSCLIArgumentParser *) override { calls.append(QStringLiteral("help")); }
    void parserDidParseVersionCommand(TSCLIArgumentParser *) override { calls.append(QStringLiteral("version")); }
    void parserDidParseShortVersionCommand(TSCLIArgumentParser *) override
    {
        calls.append(QStringLiteral("short-version"));
    }
    void parserDidParseDebugVersionCommand(TSCLIArgumentParser *) override
    {
        calls.append(QStringLiteral("debug-version"));
    }
    void parserDidParseResetFileAccessCommand(TSCLIArgumentParser *) override
    {
        calls.append(QStringLiteral("reset-file-access"));
    }
    void parserDidParseCrashCommand(TSCLIArgumentParser *) override { calls.append(QStringLiteral("crash")); }
    void parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *, const std::optional<std::string> &UUID,
                                                       const std::optional<std::string> &label,
                                                       const std::optional<std::string> &relativePath, bool shouldWait,
                                                       bool forceStatic,
                                                       const std::vector<TSCLIFileArgument> &files) override
    {
        // The first arg fills %1 to %3 in one step, and each later one fills the lowest marker
        // left. The chained calls must therefore follow the numbers: wait, static, files.
        calls.append(QStringLiteral("partial uuid=%1 label=%2 rel=%3 wait=%4 static=%5 files=%6")
                         .arg(describe(UUID), describe(label), describe(relativePath))
                         .arg(int(shouldWait))
                         .arg(int(forceStatic))
                         .arg(describe(files)));
    }
    void parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *, const std::string &UUID) override
    {
        // The UUID is a plain string here, not an optional one: without a UUID the parse fails and
        // this call is not made.
        calls.append(QStringLiteral("mark uuid=%1").arg(QString::fromStdString(UUID)));
    }
    void parserDidParseChangesetWithLabel(TSCLIArgumentParser *, const std::optional<std::string> &label,
                                          bool shouldWait, const std::vector<TSCLIFileListArgument> &fileLists) override
    {
        // Each file list keeps its own relative path, and the lists are joined by semicolons: two
        // of them read [a, b] rel=r1;[c, d] rel=r2.
        QStringList lists;
        for (const TSCLIFileListArgument &list : fileLists)
            lists.append(QStringLiteral("%1 rel=%2").arg(describe(list.files), describe(list.relativePath)));
        calls.append(QStringLiteral("changeset label=%1 wait=%2 lists=%3")
                         .arg(describe(label))
                         .arg(int(shouldWait))
                         .arg(lists.join(u';')));
    }
    void parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *, const std::string &outputPath,
                                                  const std::optional<std::string> &commonBaseFile, bool shouldWait,
                                                  const std::vector<TSCLIFileArgument> &files) override
    {
        // The output path has no nil form, since a merge without one fails before this call, but
        // the common base may be missing and then reads base=nil.
        calls.append(QStringLiteral("merge output=%1 base=%2 wait=%3 files=%4")
                         .arg(QString::fromStdString(outputPath), describe(commonBaseFile))
                         .arg(int(shouldWait))
                         .arg(describe(files)));
    }
    void parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *, bool shouldWait,
                                                 const std::optional<std::string> &label,
                                                 const std::vector<TSCLIFileArgument> &files) override
    {
        // The wait flag is written before the label, as in the callback's parameters, and the rows
        // must spell it in that order.
        calls.append(QStringLiteral("diff wait=%1 label=%2 files=%3")
                         .arg(int(shouldWait))
                         .arg(describe(label), describe(files)));
    }
};

// Rows fill the fields by position, so a new field or a changed order touches the whole table. A
// row with both call and error empty expects a parse that fails without a message.
struct ParserCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // Without the program's own path, which the test puts in front.
    QStringList arguments;
    bool stdinPending;
    // The delegate call on success; empty when the parse fails.
    QString call;
    // The failure's message; empty for a failure without one.
    QString error;
};

// GoogleTest finds this function through the namespace of ParserCase and uses it to show a row by
// name; otherwise it would print the bytes of the struct.
void PrintTo(const ParserCase &row, std::ostream *os)
{
    *os << row.name;
}

class TSCLIArgumentParserTable : public testing::TestWithParam<ParserCase>
{
};

TEST_P(TSCLIArgumentParserTable, ParsesToOneCallOrFails)
{
    const ParserCase &row = GetParam();
    RecordingDelegate delegate;
    // The parser expects the program's path as its first argument. The second list names the
    // global flags, which are taken out of the arguments before a command is looked for.
    TSCLIArgumentParser parser(plainArguments(QStringList{QStringLiteral("/usr/bin/tsdiff")} + row.arguments),
                               {"--no-stdin"});
    parser.setDelegate(&delegate);
    // Must be handed over before parsing, because the parse decides which place the file takes
    // among the others. Its snapshot state is unset and it is to be deleted, hence STDIN(del) in
    // the rows.
    if (row.stdinPending)
        parser.setStdinTempFile(TSCLIFileArgument{"STDIN", std::nullopt, true});
    // Receives one failure even when several apply: in the row LeftoverReplacesEarlierError the
    // doubled --UUID gives way to the leftover b.
    std::optional<TSCLIError> error;
    const bool parsed = parser.parseWithError(&error);
    if (row.call.isEmpty()) {
        EXPECT_FALSE(parsed);
        // A failing parse must not report a command, even when the trouble comes after valid
        // arguments, like the third file of a partial changeset.
        EXPECT_TRUE(delegate.calls.isEmpty());
        // A failure without an error is compared as an empty text, which is what rows such as
        // MergeOneFile give.
        EXPECT_EQ(error ? QString::fromStdString(error->localizedDescription()) : QString(), row.error);
        if (error) {
            EXPECT_EQ(error->domain(), "TSDiffErrorDomain");
            EXPECT_EQ(error->code(), 1);
        }
    } else {
        EXPECT_TRUE(parsed) << (error ? error->localizedDescription() : std::string("(no message)"));
        EXPECT_EQ(delegate.calls, QStringList{row.call});
    }
}

// The message names the whole group of options, not just the two that met, with -W sorted before
// -w. These texts must stay above kCases, which copies them while the program's globals are set up
// in order.
const QString kWaitGroup = QStringLiteral("Only one of --no-wait, --wait, -W, -w may be specified.");
// The clash is judged for each file alone: a -s b -s is accepted, while -s and -S after the same
// file are not.
const QString kSnapshotGroup = QStringLiteral("Only one of --no-snapshot, --snapshot, -S, -s may be specified.");
// Used both for a merge without --output and for an --output with no value after it, where --label
// would say that it expects an argument.
const QString kMergeOutput = QStringLiteral("merges require that a valid --output path be specified.");

// Options before the first file belong to the command, file options after it to that file: -l L a
// -l x is no clash and keeps L. An option that needs a value takes the next token whatever it is,
// so --label --wait p gives the label --wait. Waiting stdin replaces the first - or /dev/stdin;
// with neither, a diff puts it first and a partial changeset leaves it out. The status added turns
// p into /dev/null, p and removed turns it into p, /dev/null.
const ParserCase kCases[] = {
    // Bare commands and what may follow them.
    {"Version", {"--version"}, false, "version", ""},
    {"VersionShort", {"-v"}, false, "version", ""},
    {"ShortVersion", {"--short-version"}, false, "short-version", ""},
    {"DebugVersion", {"--debug-version"}, false, "debug-version", ""},
    {"Help", {"-h"}, false, "help", ""},
    {"HelpLong", {"--help"}, false, "help", ""},
    {"ResetFileAccess", {"--reset-file-access"}, false, "reset-file-access", ""},
    {"Crash", {"--crash"}, false, "crash", ""},
    {"VersionThenAnything", {"--version", "x"}, false, "", "unexpected argument: x"},
    {"VersionWithEmptyValue", {"--version="}, false, "", "unexpected argument: "},
    {"VersionAfterWaitIsAFile", {"-w", "--version"}, false, "diff wait=1 label=nil files=[--version]", ""},
    {"BareCommandsIgnorePendingStdin", {"--help"}, true, "help", ""},

    // Diff, the default command.
    {"NoArguments", {}, false, "", ""},
    {"NoArgumentsWithStdin", {}, true, "diff wait=0 label=nil files=[STDIN(del)]", ""},
    {"TwoFiles", {"a", "b"}, false, "diff wait=0 label=nil files=[a, b]", ""},
    {"DiffFlag", {"--diff", "a"}, false, "diff wait=0 label=nil files=[a]", ""},
    {"DiffFlagTwice", {"--diff", "--diff", "a"}, false, "", "Only one of --diff may be specified."},
    {"LabelJoinedWithBlank", {"--label=my label", "a", "b"}, false, "diff wait=0 label=my label files=[a, b]", ""},
    {"LabelSplitAtEveryEquals", {"--label=a=b", "x"}, false, "diff wait=0 label=a files=[b, x]", ""},
    {"LabelTakesAnOptionAsValue", {"--label", "--wait", "p"}, false, "diff wait=0 label=--wait files=[p]", ""},
    {"LabelTwiceAcrossSpellings",
     {"--label", "x", "-l", "y", "a"},
     false,
     "",
     "Only one of --label, -l may be specified."},
    {"ShortLabelLast", {"-l"}, false, "", "-l expects an argument"},
    {"LongLabelLast", {"--label"}, false, "", "--label expects an argument"},
    {"WaitBothWays", {"-w", "-W", "a"}, false, "", kWaitGroup},
    {"WaitLong", {"--wait", "a"}, false, "diff wait=1 label=nil files=[a]", ""},
    {"NoWaitLong", {"--no-wait", "a"}, false, "diff wait=0 label=nil files=[a]", ""},
    {"DelimiterMakesOptionsFiles", {"--", "--label", "p"}, false, "diff wait=0 label=nil files=[--label, p]", ""},
    {"SecondDelimiterIsAFile", {"--", "--", "a"}, false, "diff wait=0 label=nil files=[--, a]", ""},
    {"EqualsNotSplitAfterDelimiter", {"--", "--x=y"}, false, "diff wait=0 label=nil files=[--x=y]", ""},
    {"NoStdinBeforeDelimiterIsDropped", {"--no-stdin", "a"}, false, "diff wait=0 label=nil files=[a]", ""},
    {"NoStdinAfterDelimiterIsAFile", {"--", "--no-stdin"}, false, "diff wait=0 label=nil files=[--no-stdin]", ""},
    {"SingleDashIsNeverSplit", {"-l=x", "a"}, false, "diff wait=0 label=nil files=[-l=x, a]", ""},
    {"OptionAfterFilesIsAFile", {"a", "-w"}, false, "diff wait=0 label=nil files=[a, -w]", ""},
    {"SnapshotAfterEachFile", {"a", "-s", "b", "-s"}, false, "diff wait=0 label=nil files=[a(s), b(s)]", ""},
    {"NoSnapshot", {"a", "--no-snapshot"}, false, "diff wait=0 label=nil files=[a(S)]", ""},
    {"SnapshotBothWays", {"a", "-s", "-S"}, false, "", kSnapshotGroup},
    {"SnapshotBothWaysOnSecondFile", {"a", "b", "--snapshot", "-S"}, false, "", kSnapshotGroup},
    {"IgnoredFileOptions",
     {"a", "--filename", "n", "--relative-path", "r", "-l", "x", "b"},
     false,
     "diff wait=0 label=nil files=[a, b]",
     ""},
    {"FileOptionWithoutValue", {"a", "--filename"}, false, "", "--filename expects an argument"},
    {"FileLabelDoesNotClashWithCommandLabel", {"-l", "L", "a", "-l", "x"}, false, "diff wait=0 label=L files=[a]", ""},
    {"StdinGoesFirst", {"a", "b"}, true, "diff wait=0 label=nil files=[STDIN(del), a, b]", ""},
    {"StdinTakesTheDashPlace", {"p", "-"}, true, "diff wait=0 label=nil files=[p, STDIN(del)]", ""},
    {"StdinTakesDevStdin", {"/dev/stdin", "p"}, true, "diff wait=0 label=nil files=[STDIN(del), p]", ""},
    {"StdinTakesOnlyTheFirstDash", {"-", "-"}, true, "diff wait=0 label=nil files=[STDIN(del), -]", ""},
    {"DashWithoutStdinIsAPath", {"-", "b"}, false, "diff wait=0 label=nil files=[-, b]", ""},

    // Partial changeset.
    {"PartialAllOptions",
     {"--partial-changeset", "--UUID", "u", "--relative-path", "r", "--static", "-l", "L", "-w", "--wait-debugger",
      "--", "a", "b"},
     false,
     "partial uuid=u label=L rel=r wait=1 static=1 files=[a, b]",
     ""},
    {"PartialDefaults",
     {"--partial-changeset", "a", "b"},
     false,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[a, b]",
     ""},
    {"PartialAdded",
     {"--partial-changeset", "--file-status=added", "p"},
     false,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[/dev/null, p]",
     ""},
    {"PartialRemoved",
     {"--partial-changeset", "--file-status", "removed", "p"},
     false,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[p, /dev/null]",
     ""},
    {"PartialFileStatusSplitAfterDelimiter",
     {"--partial-changeset", "--", "--file-status=added", "p"},
     false,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[/dev/null, p]",
     ""},
    {"PartialUnknownFileStatusIsDropped",
     {"--partial-changeset", "--file-status", "x", "y"},
     false,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[x, y]",
     ""},
    {"PartialThreeFiles", {"--partial-changeset", "a", "b", "c"}, false, "", "unexpected argument: c"},
    {"PartialOneFile", {"--partial-changeset", "a"}, false, "", ""},
    {"PartialUUIDTwice",
     {"--partial-changeset", "--UUID", "u", "--UUID", "v", "a"},
     false,
     "",
     "Only one of --UUID may be specified."},
    {"LeftoverReplacesEarlierError",
     {"--partial-changeset", "--UUID", "u", "--UUID", "v", "a", "b"},
     false,
     "",
     "unexpected argument: b"},
    {"PartialStdin",
     {"--partial-changeset", "-", "b"},
     true,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[STDIN(del), b]",
     ""},
    {"PartialLeavesUnnamedStdin",
     {"--partial-changeset", "a", "b"},
     true,
     "partial uuid=nil label=nil rel=nil wait=0 static=0 files=[a, b]",
     ""},

    // Mark as closed.
    {"MarkTakesAnyToken", {"--mark-changeset-as-closed", "-w"}, false, "mark uuid=-w", ""},
    {"MarkWithoutUUID", {"--mark-changeset-as-closed"}, false, "", ""},

    // Changeset.
    {"ChangesetTwoItems",
     {"--changeset", "-l", "L", "--filelist", "--relative-path", "r1", "a", "b", "--filelist", "--relative-path", "r2",
      "c", "d"},
     false,
     "changeset label=L wait=0 lists=[a, b] rel=r1;[c, d] rel=r2",
     ""},
    {"ChangesetFileStatusPerItem",
     {"--changeset", "--filelist", "--file-status=added", "a", "--filelist", "--file-status", "removed", "b"},
     false,
     "changeset label=nil wait=0 lists=[/dev/null, a] rel=nil;[b, /dev/null] rel=nil",
     ""},
    {"ChangesetWithoutItem", {"--changeset"}, false, "", ""},
    {"ChangesetHalfItem", {"--changeset", "--filelist", "a"}, false, "", ""},
    {"ChangesetTakesNoDelimiter", {"--changeset", "--", "--filelist", "a", "b"}, false, "", ""},
    {"ChangesetRelativePathOnlyAfterFilelist",
     {"--changeset", "--filelist", "a", "--relative-path", "r", "b"},
     false,
     "changeset label=nil wait=0 lists=[a, b] rel=nil",
     ""},

    // Merge.
    {"MergeWaitsByDefault",
     {"--merge", "--output", "o", "a", "b"},
     false,
     "merge output=o base=nil wait=1 files=[a, b]",
     ""},
    {"MergeNoWait",
     {"--merge", "-W", "--output", "o", "--base", "B", "--", "a", "b"},
     false,
     "merge output=o base=B wait=0 files=[a, b]",
     ""},
    {"MergeLabelIsAFile",
     {"--merge", "--output", "o", "-l", "b"},
     false,
     "merge output=o base=nil wait=1 files=[-l, b]",
     ""},
    {"MergeSnapshots",
     {"--merge", "--output", "o", "a", "--snapshot", "b", "--snapshot"},
     false,
     "merge output=o base=nil wait=1 files=[a(s), b(s)]",
     ""},
    {"MergeStdin",
     {"--merge", "--output", "o", "-", "b"},
     true,
     "merge output=o base=nil wait=1 files=[STDIN(del), b]",
     ""},
    {"MergeWithoutOutput", {"--merge", "a", "b"}, false, "", kMergeOutput},
    {"MergeOutputLast", {"--merge", "--output"}, false, "", kMergeOutput},
    {"MergeOneFile", {"--merge", "--output", "o", "a"}, false, "", ""},
    {"MergeThirdFile", {"--merge", "--output", "o", "a", "b", "c"}, false, "", "unexpected argument: c"},
};

// The function names each test after its row instead of its index, as in
// Cases/TSCLIArgumentParserTable.ParsesToOneCallOrFails/Help, so a filter still picks the same row
// when others are added above it.
INSTANTIATE_TEST_SUITE_P(Cases, TSCLIArgumentParserTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ParserCase> &info) { return std::string(info.param.name); });

// Before the delimiter the flag is remembered and removed, leaving tsdiff and a. After it the same
// text is an ordinary argument, which the table row NoStdinAfterDelimiterIsAFile follows on to the
// list of files.
TEST(TSCLIArgumentParser, GlobalFlagCountsOnlyBeforeDelimiter)
{
    TSCLIArgumentParser before({"tsdiff", "--no-stdin", "a"}, {"--no-stdin"});
    EXPECT_TRUE(before.wasGlobalFlagSet("--no-stdin"));
    EXPECT_EQ(before.arguments(), (std::vector<std::string>{"tsdiff", "a"}));

    TSCLIArgumentParser after({"tsdiff", "--", "--no-stdin"}, {"--no-stdin"});
    EXPECT_FALSE(after.wasGlobalFlagSet("--no-stdin"));
}

// One long option can become several tokens: --a=b=c gives --a, b and c, and --t= gives --t and an
// empty token, which still counts as an argument. An option with a single dash stays whole. After
// the delimiter only --file-status is still split here, while --l=v is left as it is.
TEST(TSCLIArgumentParser, TokenizerSplitsLongOptionsAtEveryEquals)
{
    TSCLIArgumentParser parser({"tsdiff", "--a=b=c", "--t=", "-s=x", "--", "--file-status=removed", "--l=v"});
    EXPECT_EQ(parser.arguments(),
              (std::vector<std::string>{"tsdiff", "--a", "b", "c", "--t", "", "-s=x", "--", "--file-status", "removed",
                                        "--l=v"}));
    // The program's path is read from the first token, which also stays at the head of the
    // arguments.
    EXPECT_EQ(parser.programPath(), "tsdiff");
}

} // namespace
