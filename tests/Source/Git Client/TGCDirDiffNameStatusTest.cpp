/*
 * Checks the two halves of listing changed files for a directory diff: turning a git difftool
 * command line into the matching git diff --name-status -z arguments, and splitting the
 * NUL-separated output into entries. The first half is a table of command lines run as a
 * parameterised test. The second feeds hand-written bytes to the parser, so neither half starts
 * git.
 */
#include "TGCDirDiffNameStatus.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the GoogleTest test name through the lambda at the end of the table, so
// it must be unique and consist of letters, digits and underscores.
struct ArgumentsCase
{
    const char *name;
    QStringList difftool;
    QStringList nameStatus;
};

class TGCDirDiffNameStatusArgumentsTest : public testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(TGCDirDiffNameStatusArgumentsTest, DifftoolsOwnOptionsAreLeftOut)
{
    EXPECT_EQ(TGCDirDiffNameStatus::nameStatusArguments(GetParam().difftool), GetParam().nameStatus);
}

// Options with a separate value swallow the next word: in "--tool -M" the -M is a tool name and
// goes too, while "--tool=one" takes nothing after it. In "-C difftool ... difftool" the first
// difftool is the folder, the second the subcommand. Without that subcommand the result is empty.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TGCDirDiffNameStatusArgumentsTest,
    testing::Values(ArgumentsCase{"Revisions",
                                  {"git", "difftool", "-d", "HEAD~1", "HEAD"},
                                  {"diff", "--name-status", "-z", "HEAD~1", "HEAD"}},
                    ArgumentsCase{"DiffOptionsKept",
                                  {"git", "difftool", "-y", "-t", "tool", "-M", "-C", "--dir-diff", "-R", "--cached"},
                                  {"diff", "--name-status", "-z", "-M", "-C", "-R", "--cached"}},
                    ArgumentsCase{"EveryOwnOption",
                                  {"git", "difftool", "--dir-diff", "--no-prompt", "--tool", "-M", "--extcmd=cmp", "-x",
                                   "cmp", "-g", "--no-gui", "--symlinks", "--no-symlinks", "--trust-exit-code",
                                   "--no-trust-exit-code", "--tool=one", "--prompt", "main"},
                                  {"diff", "--name-status", "-z", "main"}},
                    // The folder -C led to is where the list is asked.
                    ArgumentsCase{
                        "GitsOwnOptionsBeforeTheSubcommand",
                        {"/usr/bin/git", "-C", "difftool", "-c", "diff.renames=copies", "--no-pager", "difftool", "-d"},
                        {"-c", "diff.renames=copies", "--no-pager", "diff", "--name-status", "-z"}},
                    ArgumentsCase{"PathsAfterTheDividerStayAsTheyAre",
                                  {"git", "difftool", "-d", "HEAD", "--", "-y", "--tool", "file"},
                                  {"diff", "--name-status", "-z", "HEAD", "--", "-y", "--tool", "file"}},
                    ArgumentsCase{"NoDifftool", {"git", "diff", "HEAD"}, {}},
                    ArgumentsCase{"DifftoolAsTheValueOfAGitOption", {"git", "-C", "difftool", "status"}, {}}),
    [](const testing::TestParamInfo<ArgumentsCase> &info) { return info.param.name; });

TEST(TGCDirDiffNameStatus, RecordsKeepBothNamesOfARenameAndCopyAndTheBytesOfEachName)
{
    using Entry = TGCDirDiffNameStatus::Entry;
    // A record is a status, then one name, or two for R and C. The digits after the letter are
    // dropped: R087 gives 'R'.
    static const char records[] = "M\0a.txt\0R087\0old\0new\nline\0C100\0source\0copy\0D\0module\0T\0"
                                  "\xc3\xbc.txt\0";
    const QList<Entry> expected = {{'M', "a.txt", "a.txt"},
                                   {'R', "old", "new\nline"},
                                   {'C', "source", "copy"},
                                   {'D', "module", "module"},
                                   {'T', QString::fromUtf8("\xc3\xbc.txt"), QString::fromUtf8("\xc3\xbc.txt")}};
    // The minus one leaves out the terminator the compiler adds; the written \0 already ends the
    // last name.
    EXPECT_EQ(TGCDirDiffNameStatus::entriesOfRecords(QByteArray(records, sizeof records - 1)), expected);
    // Nine bytes, "R100" and "old" with their NULs: the second name is missing, so no half-filled
    // entry may come out.
    EXPECT_EQ(TGCDirDiffNameStatus::entriesOfRecords(QByteArray("R100\0old\0", 9)), QList<Entry>())
        << "a rename cut short";
    EXPECT_EQ(TGCDirDiffNameStatus::entriesOfRecords(QByteArray()), QList<Entry>());
}

} // namespace
