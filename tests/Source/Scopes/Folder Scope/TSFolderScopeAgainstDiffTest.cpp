// Pairs of generated trees compared by the folder scope's data controller, as
// the window shows them, against `diff -rq --no-dereference` (links compared
// by what they say, as the comparison does): every row's state, Different,
// Equal or Unmatched, and the counts the window's subtitle gives, agree with
// what diff reports; each row that does not is named.

#include "FolderComparisonTestSupport.h"
#include "FolderScopeFixture.h"
#include "TSFolderFilterRules.h"
#include "TSUnprivilegedTestCase.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Rows = TSFolderScopeRowData::Rows;
using Side = std::function<void(const FolderFixture &side, bool isA)>;

// Every entry below the folder by its path in bytes ("dir/name"), whatever
// the bytes; the folders that cannot be read are entries without children.
void listTree(const QByteArray &root, const QByteArray &relative, std::set<QByteArray> &paths)
{
    const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = relative.isEmpty() ? name : relative + '/' + name;
        paths.insert(path);
        struct stat status
        {
        };
        if (::lstat((root + '/' + path).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            listTree(root, path, paths);
    }
    ::closedir(directory);
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash);
}

enum class State { Equal, Different, Unmatched };

const char *nameOf(State state)
{
    return state == State::Equal ? "Equal" : state == State::Different ? "Different" : "Unmatched";
}

// The state of every entry as diff's report has it: an entry on one side
// only is Unmatched; an entry on both sides is Different when diff names it
// or anything below it, else Equal. Names may hold any byte, new lines too:
// each entry's own messages are looked up whole in the report.
std::map<QByteArray, State> statesByDiff(const QByteArray &rootA, const QByteArray &rootB)
{
    QProcess diff;
    diff.start(QStringLiteral("diff"),
               {QStringLiteral("-rq"), QStringLiteral("--no-dereference"), QFile::decodeName(rootA),
                QFile::decodeName(rootB)});
    EXPECT_TRUE(diff.waitForFinished(120000));
    // 2: some entries could not be read, which it reports on its error output.
    EXPECT_TRUE(diff.exitCode() == 0 || diff.exitCode() == 1 || diff.exitCode() == 2) << diff.exitCode();
    const QByteArray report = '\n' + diff.readAllStandardOutput() + diff.readAllStandardError();

    std::set<QByteArray> pathsA;
    std::set<QByteArray> pathsB;
    listTree(rootA, {}, pathsA);
    listTree(rootB, {}, pathsB);
    std::set<QByteArray> named;
    const auto names = [&](const QByteArray &message) { return report.contains('\n' + message + '\n'); };
    const auto inRoot = [](const QByteArray &root, const QByteArray &path) { return root + '/' + path; };
    for (const auto &[paths, root] : {std::pair(&pathsA, rootA), std::pair(&pathsB, rootB)}) {
        for (const QByteArray &path : *paths) {
            const QByteArray parent = parentOf(path);
            const QByteArray name = parent.isEmpty() ? path : path.mid(parent.size() + 1);
            const QByteArray folder = parent.isEmpty() ? root : inRoot(root, parent);
            const QByteArray a = inRoot(rootA, path);
            const QByteArray b = inRoot(rootB, path);
            const qsizetype kind = report.indexOf("\nFile " + a + " is a ");
            if (names("Only in " + folder + ": " + name) || names("Files " + a + " and " + b + " differ")
                || names("Symbolic links " + a + " and " + b + " differ")
                || (kind >= 0 && report.indexOf(" while file " + b + " is a ", kind) >= 0)
                || report.contains("diff: " + inRoot(root, path) + ": Permission denied\n")) {
                for (QByteArray above = path; !above.isEmpty(); above = parentOf(above))
                    named.insert(above);
            }
        }
    }
    std::map<QByteArray, State> states;
    for (const auto &paths : {pathsA, pathsB}) {
        for (const QByteArray &path : paths) {
            const bool onBothSides = pathsA.contains(path) && pathsB.contains(path);
            states[path] = !onBothSides ? State::Unmatched : named.contains(path) ? State::Different : State::Equal;
        }
    }
    return states;
}

// A row's state as the window counts it.
State stateOf(const std::shared_ptr<TSFolderScopeRowData> &row)
{
    const Rows one{row};
    if (TSFolderFilterRules::countOfRowsMatchingFilterType(one, TSFolderFilterUnmatched))
        return State::Unmatched;
    if (TSFolderFilterRules::countOfRowsMatchingFilterType(one, TSFolderFilterDifferent))
        return State::Different;
    EXPECT_EQ(TSFolderFilterRules::countOfRowsMatchingFilterType(one, TSFolderFilterEqual), 1u)
        << rowPath(*row).toStdString() << " has no state";
    return State::Equal;
}

// Every row by its path in bytes; a path that two rows share is reported.
void collectRows(const Rows &rows, const QByteArray &parent, std::map<QByteArray, State> &states)
{
    for (const auto &row : rows) {
        const auto &item = row->fileRepA() ? row->fileRepA() : row->fileRepB();
        const QByteArray path = parent.isEmpty() ? item->nativeFileName() : parent + '/' + item->nativeFileName();
        EXPECT_FALSE(states.contains(path)) << "two rows for " << path.toStdString();
        states[path] = stateOf(row);
        collectRows(row->contents().value_or(Rows()), path, states);
    }
}

std::string printable(const QByteArray &path)
{
    return path.toPercentEncoding("/").toStdString();
}

// Builds the pair, shows it through the data controller and checks every
// row and the counts against diff.
// restore: what lets the fixture remove the trees afterwards.
void expectAgreementWithDiff(const Side &make, const Side &restore = {})
{
    ScanSettingsGuard settings;
    TSFileSystemItemRep::setScanHiddenFiles(true);
    TSFileSystemItemRep::setIgnoredNames({});
    FolderScopeFixture f;
    make(f.pair.a, true);
    make(f.pair.b, false);
    f.open();
    const std::map<QByteArray, State> expected = statesByDiff(f.pair.a.nativePath(), f.pair.b.nativePath());
    std::map<QByteArray, State> shown;
    collectRows(f.controller->unfilteredContents().value_or(Rows()), {}, shown);

    for (const auto &[path, state] : expected) {
        const auto found = shown.find(path);
        if (found == shown.end())
            ADD_FAILURE() << "no row for " << printable(path) << " (diff: " << nameOf(state) << ")";
        else if (found->second != state)
            ADD_FAILURE() << printable(path) << ": the row says " << nameOf(found->second) << ", diff "
                          << nameOf(state);
    }
    for (const auto &[path, state] : shown) {
        if (!expected.contains(path))
            ADD_FAILURE() << "a row for " << printable(path) << " (" << nameOf(state) << ") that is on neither side";
    }
    const auto count = [](const std::map<QByteArray, State> &states, State wanted) {
        return std::count_if(states.cbegin(), states.cend(),
                             [wanted](const auto &entry) { return entry.second == wanted; });
    };
    const Rows flat = f.controller->flatUnfilteredContents();
    EXPECT_EQ(TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterDifferent),
              quint64(count(expected, State::Different)));
    EXPECT_EQ(TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterEqual),
              quint64(count(expected, State::Equal)));
    EXPECT_EQ(TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterUnmatched),
              quint64(count(expected, State::Unmatched)));
    if (restore) {
        restore(f.pair.a, true);
        restore(f.pair.b, false);
    }
}

void makeSpecial(const FolderFixture &side, const QString &path, unsigned fileType)
{
    ASSERT_TRUE(side.makeSpecialEntry(path, fileType)) << path.toStdString();
}

} // namespace

TEST(TSFolderScopeAgainstDiffTest, GeneratedTreesAgreeRowByRow)
{
    // The target every absolute link names, outside both trees.
    FolderFixture outside;
    outside.writeFile("target", "the same for both trees");
    const QByteArray absoluteTarget = outside.nativePath("target");
    // Qt cannot remove a name that is not UTF-8: the case takes its own away.
    const Side removeNamesThatAreNotUTF8 = [](const FolderFixture &side, bool) {
        for (const QByteArray &name : {QByteArray("other-\xff\xfe"), QByteArray("same-\xff")})
            ::unlink((side.nativePath() + '/' + name).constData());
    };
    const struct
    {
        const char *name;
        Side make;
        Side restore = {};
    } cases[] = {
        {"files",
         [](const FolderFixture &side, bool isA) {
             side.writeFile("plain.txt", "the same");
             side.writeFile("changed.txt", isA ? "abcd" : "abce");
             side.writeFile("resized.txt", isA ? "abc" : "abcdef");
             side.writeFile("empty", "");
             side.writeFile("empty-or-not", isA ? "" : "x");
             side.writeFile(isA ? "only-a.txt" : "only-b.txt", "one side");
         }},
        // Files whose sizes differ are left unread (diff -rq reads neither);
        // equal sizes are read, whatever the depth.
        {"sizes that tell and sizes that do not",
         [](const FolderFixture &side, bool isA) {
             side.makeFolder("deep/er");
             side.writeFile("deep/er/same-size", isA ? "1234" : "1243");
             side.writeFile("deep/er/other-size", isA ? "1234" : "12345");
             side.writeFile("deep/er/equal", "1234");
             side.writeFile("deep/er/empty-or-not", isA ? "" : "\n");
             side.writeFile(isA ? "deep/only-a" : "deep/only-b", "1234");
         }},
        {"a socket beside files",
         [](const FolderFixture &side, bool isA) {
             side.writeFile("plain.txt", "the same");
             side.writeFile("changed.txt", isA ? "old text\n" : "new, longer text\n");
             makeSpecial(side, "sock", S_IFSOCK);
         }},
        {"pipes and sockets",
         [](const FolderFixture &side, bool isA) {
             side.makeFolder("sub/deeper");
             side.writeFile("sub/deeper/changed", isA ? "1" : "2");
             side.writeFile("sub/same", "s");
             makeSpecial(side, "sub/pipe", S_IFIFO);
             makeSpecial(side, "sub/sock", S_IFSOCK);
             if (isA)
                 makeSpecial(side, "pipe-or-file", S_IFIFO);
             else
                 side.writeFile("pipe-or-file", "");
             makeSpecial(side, isA ? "only-pipe" : "only-sock", isA ? S_IFIFO : S_IFSOCK);
         }},
        {"links",
         [absoluteTarget](const FolderFixture &side, bool isA) {
             side.makeFolder("docs");
             side.writeFile("docs/one.txt", "one");
             side.writeFile("docs/two.txt", "two");
             side.makeSymbolicLink("docs/one.txt", "relative-same");
             side.makeSymbolicLink(isA ? "docs/one.txt" : "docs/two.txt", "relative-other");
             side.makeSymbolicLink(absoluteTarget, "absolute");
             side.makeSymbolicLink("nowhere", "dangling-same");
             side.makeSymbolicLink(isA ? "nowhere" : "elsewhere", "dangling-other");
             if (isA)
                 side.makeSymbolicLink("docs/one.txt", "link-or-file");
             else
                 side.writeFile("link-or-file", "one");
         }},
        {"empty folders and a folder replaced by a file",
         [](const FolderFixture &side, bool isA) {
             side.makeFolder("empty");
             side.makeFolder(isA ? "empty-only-a" : "empty-only-b");
             side.makeFolder("emptied");
             if (isA)
                 side.writeFile("emptied/was-here", "x");
             if (isA) {
                 side.makeFolder("kind/inner");
                 side.writeFile("kind/inner/file", "in a folder");
             } else {
                 side.writeFile("kind", "a file now");
             }
         }},
        {"names with new lines and bytes that are not UTF-8",
         [](const FolderFixture &side, bool isA) {
             side.writeFile("line\nbreak", isA ? "1" : "2");
             side.writeFile("line\nsame", "same");
             side.writeFileByName(QByteArray("other-\xff\xfe", 8), isA ? "a" : "b");
             side.writeFileByName(QByteArray("same-\xff", 6), "same");
         },
         removeNamesThatAreNotUTF8},
        {"200 levels of folders",
         [](const FolderFixture &side, bool isA) {
             QString path = QStringLiteral("n");
             QString halfway;
             for (int level = 1; level < 200; ++level) {
                 path += QStringLiteral("/n");
                 if (level == 100)
                     halfway = path;
             }
             side.makeFolder(path);
             side.writeFile(halfway + QStringLiteral("/same"), "same");
             side.writeFile(path + QStringLiteral("/bottom"), isA ? "a" : "b");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectAgreementWithDiff(c.make, c.restore);
    }
}

// What the user may not read is compared as unknown, as diff reports it.
// Permissions bind only an unprivileged user, so the case runs as one.
TEST(TSFolderScopeAgainstDiffTest, UnreadableEntriesAgreeRowByRow)
{
    if (TSRerunsAsUnprivilegedUser())
        return;
    expectAgreementWithDiff(
        [](const FolderFixture &side, bool isA) {
            side.writeFile("open.txt", "readable");
            side.writeFile("secret-same", "the same bytes");
            side.writeFile("secret-other", isA ? "nine byte" : "nineteen bytes long");
            side.makeFolder("locked");
            side.writeFile("locked/inside", "the same");
            side.makeFolder("sub");
            side.writeFile("sub/changed", isA ? "1" : "2");
            for (const char *path : {"secret-same", "secret-other", "locked"})
                ASSERT_EQ(::chmod(side.nativePath(path).constData(), 0), 0);
        },
        [](const FolderFixture &side, bool) { ::chmod(side.nativePath("locked").constData(), 0700); });
}
