/*
 * Compares the display form of paths with expected strings, mostly from one table. The cases cover
 * the home folder shortened to a tilde, the current user's removable disks starting at the disk's
 * name, a dropped bundle suffix and paths too short to show anything. Home and user name are read
 * from the running system, so the expected texts are built to match it.
 */
#include "TSLPathDisplayString.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A narrow no-break space on either side of the chevron keeps a line from breaking at the
// separator.
const QString sep = QStringLiteral("\u202F\u276D\u202F");
const QString nbsp = QStringLiteral("\u00A0");

struct PathCase
{
    const char *name;
    QString path;
    QString expected;
};

} // namespace

TEST(TSLPathDisplayString, FormatsPathsForDisplay)
{
    const QString home = QDir::homePath();
    // The name comes from the account of the running process, since the removable disk cases need
    // that user's own mount folder.
    const QString user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    // In the name prefix case a home of /home/u gives /home/ux/y, which must not be shortened;
    // mid(1) drops the leading slash before the names are joined.
    const QList<PathCase> cases = {
        {"root alone", QStringLiteral("/"), QString()},
        {"empty", QString(), QString()},
        {"one character", QStringLiteral("a"), QString()},
        {"absolute", QStringLiteral("/usr/share/doc"), "usr" + sep + "share" + sep + "doc"},
        {"relative", QStringLiteral("src/main.cpp"), "src" + sep + "main.cpp"},
        {"home itself", home, QStringLiteral("~")},
        {"inside home", home + "/notes/a b.txt", "~" + sep + "notes" + sep + "a" + nbsp + "b.txt"},
        {"home as a name prefix only", home + "x/y", (home + "x/y").mid(1).split('/').join(sep)},
        {"trailing slash", QStringLiteral("/tmp/dir/"), "tmp" + sep + "dir"},
        {"file URL text", QStringLiteral("file:///srv/x"), "srv" + sep + "x"},
        {"documents", home + "/Documents/x", "~" + sep + "Documents" + sep + "x"},
        {"system folder", QStringLiteral("/usr/local/bin"), "usr" + sep + "local" + sep + "bin"},
        {"removable disk", "/media/" + user + "/Backup/My Files/a.txt",
         "Backup" + sep + "My" + nbsp + "Files" + sep + "a.txt"},
        {"removable disk, newer mount folder", "/run/media/" + user + "/Backup/a.txt", "Backup" + sep + "a.txt"},
        {"another user's disk", QStringLiteral("/media/someone-else/B/a"),
         "media" + sep + "someone-else" + sep + "B" + sep + "a"},
        {"bundle suffix", QStringLiteral("/opt/Tool.app/bin"), "opt" + sep + "Tool" + sep + "bin"},
        {"names containing .app stay", QStringLiteral("/srv/my.apple/x.app.d"),
         "srv" + sep + "my.apple" + sep + "x.app.d"},
    };
    for (const PathCase &row : cases)
        EXPECT_EQ(TSLPathDisplayStringForPath(row.path), row.expected) << row.name;
}

TEST(TSLPathDisplayString, UsesTheURLsPath)
{
    EXPECT_EQ(TSLPathDisplayString(QUrl::fromLocalFile(QStringLiteral("/etc/hosts"))), "etc" + sep + "hosts");
    // Tests for a null string, which is stricter than an empty one.
    EXPECT_TRUE(TSLPathDisplayString(QUrl()).isNull());
}
