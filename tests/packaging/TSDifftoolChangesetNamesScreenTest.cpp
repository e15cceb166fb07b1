// What a changeset window names, with git difftool and the built tool on a
// real X server: a file renamed with an edit compares its old version with
// its new one, each side under its own name with the moved file's badge, and
// a changeset of two commits is titled by their short hashes, as their chips
// show them, on both of git's roads (one file at a time, and --dir-diff), and
// an added and a deleted file, shown alone, carry a path bar with their
// badge as the compared files do, and a gutter in the colours of the
// appearance, light or dark; binary files, which no scope shows, carry the
// same path bars above their description.

#include "DifftoolRunScreenFixture.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

class TSDifftoolChangesetNamesScreenTest : public DifftoolRunScreenFixture
{
protected:
    QString gitOutput(const QStringList &arguments)
    {
        QProcess process;
        startGit(process, arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    void commitAll(const char *message)
    {
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("-A")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qm"), QLatin1String(message)}), 0);
    }
    // Runs git difftool with the arguments after "difftool -y" and answers
    // the changeset window it opens, whose program the test then ends.
    std::optional<xcb_window_t> changesetWindowOfDifftool(const QStringList &arguments)
    {
        startGit(m_difftool, QStringList{QStringLiteral("difftool"), QStringLiteral("-y")} + arguments);
        const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
        if (window)
            m_applicationPID = m_windows.processID(*window);
        return window;
    }

    // Where the path bar shows a side's badge: the first pixel of its colour
    // within the rows and columns given.
    static std::optional<QPoint> badgeIn(const QImage &image, QRect area, const std::function<bool(QRgb)> &isBadge)
    {
        area &= image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (isBadge(image.pixel(x, y)))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }
    static bool isMovedAwayRed(QRgb colour)
    {
        return qRed(colour) > 170 && qGreen(colour) < 120 && qBlue(colour) < 120;
    }
    static bool isMovedHereGreen(QRgb colour)
    {
        return qGreen(colour) > 150 && qRed(colour) < 130 && qBlue(colour) < 150;
    }
    // git's tool lines, and a commit that adds added.txt and deletes gone.txt.
    void commitAnAddedAndADeletedFile()
    {
        configurePartialChangesetDifftool();
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/gone.txt"), "one\ntwo\n");
        writeFile(path("repository/kept.txt"), "kept\n");
        commitAll("first");
        ASSERT_EQ(git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("gone.txt")}), 0);
        writeFile(path("repository/added.txt"), "a new file\n");
        commitAll("second");
    }
    // Noise no encoding reads as text, and too unlike another seed's for git
    // to take one file for the other renamed.
    static QByteArray binaryContent(quint32 seed)
    {
        QRandomGenerator noise(seed);
        QByteArray content(1500, '\0');
        for (char &byte : content)
            byte = char(noise.bounded(256));
        return content;
    }
    // The same as the added and deleted text files, with binary content, and
    // a third binary file changed between the commits.
    void commitBinaryFiles()
    {
        configurePartialChangesetDifftool();
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/gone.bin"), binaryContent(1));
        writeFile(path("repository/changed.bin"), binaryContent(2));
        commitAll("first");
        ASSERT_EQ(git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("gone.bin")}), 0);
        writeFile(path("repository/added.bin"), binaryContent(3));
        writeFile(path("repository/changed.bin"), binaryContent(4));
        commitAll("second");
    }
    static bool key(const QString &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }
};

TEST_F(TSDifftoolChangesetNamesScreenTest, ARenamedFileComparesItsOldVersionWithItsNewOneUnderBothNames)
{
    configurePartialChangesetDifftool();
    ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
    writeFile(path("repository/old-name.txt"), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n");
    commitAll("first");
    ASSERT_EQ(git({QStringLiteral("mv"), QStringLiteral("old-name.txt"), QStringLiteral("new-name.txt")}), 0);
    writeFile(path("repository/new-name.txt"), "line 1\nline 2\nline 3\nline 4\nline FIVE\nline 6\nline 7\nline 8\n");
    commitAll("renamed");
    ASSERT_TRUE(gitOutput({QStringLiteral("diff"), QStringLiteral("--name-status"), QStringLiteral("-M"),
                           QStringLiteral("HEAD~1"), QStringLiteral("HEAD")})
                    .startsWith(u'R'))
        << "git must see a rename";

    const std::optional<xcb_window_t> window
        = changesetWindowOfDifftool({QStringLiteral("-M"), QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    ASSERT_TRUE(m_difftool.state() == QProcess::NotRunning || m_difftool.waitForFinished(60000));
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();

    // Both versions side by side, the changed line tinted, side A's badge
    // the moved file's red and side B's its green.
    QImage screen;
    std::optional<QPoint> badgeA;
    std::optional<QPoint> badgeB;
    const bool compared = waitUntil(
        [&] {
            screen = grab(*window);
            // B's path bar lies over the right half, above the texts; A's badge on the same row.
            badgeB = badgeIn(screen, QRect(screen.width() / 2, 0, screen.width() / 2, 220), isMovedHereGreen);
            badgeA = badgeB ? badgeIn(screen, QRect(0, badgeB->y() - 3, screen.width() / 2, 7), isMovedAwayRed)
                            : std::nullopt;
            return badgeA && badgeB && hasTintedRows(screen);
        },
        30000);
    save(screen, "changeset-renamed-file.png");
    ASSERT_TRUE(compared) << "the renamed file is not compared old with new under the moved file's badges; see "
                          << screenshotPath(QStringLiteral("changeset-renamed-file.png")).toStdString();

    // Each side's path bar names its own version: the names beside the two
    // badges differ (one name on both sides would draw the same pixels).
    const auto nameBeside = [&](QPoint badge) { return screen.copy(badge.x() + 20, badge.y() - 6, 140, 16); };
    EXPECT_NE(nameBeside(*badgeA), nameBeside(*badgeB)) << "both sides carry one name";
}

TEST_F(TSDifftoolChangesetNamesScreenTest, AChangesetOfTwoCommitsIsTitledByTheirShortHashes)
{
    writeGitConfiguration(QStringLiteral("[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                                         "[difftool \"files\"]\n\tcmd = \"%1\" --partial-changeset --relative-path "
                                         "\"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"\n"
                                         "[difftool \"folders\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n"));
    ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
    for (const char *text : {"one\n", "two\n", "three\n"}) {
        writeFile(path("repository/a.txt"), text);
        writeFile(path("repository/b.txt"), QByteArray("b ") + text);
        commitAll(text);
    }
    // Neither side is HEAD, which a title names by its working copy.
    const QString older = gitOutput({QStringLiteral("rev-parse"), QStringLiteral("HEAD~2")});
    const QString newer = gitOutput({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")});
    const QString title = QStringLiteral("[%1]..[%2]").arg(older.left(8), newer.left(8));

    const struct
    {
        const char *road;
        QStringList arguments;
    } rows[] = {
        {"one file at a time", {QStringLiteral("-t"), QStringLiteral("files")}},
        {"--dir-diff", {QStringLiteral("-t"), QStringLiteral("folders"), QStringLiteral("--dir-diff")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.road);
        const std::optional<xcb_window_t> window = changesetWindowOfDifftool(row.arguments + QStringList{older, newer});
        ASSERT_TRUE(window.has_value()) << "no changeset window; git: "
                                        << m_difftool.readAllStandardError().constData();
        QString name;
        const bool titled = waitUntil([&] { return (name = m_windows.name(*window)).contains(title); }, 20000);
        EXPECT_TRUE(titled) << "titled " << name.toStdString() << ", not by " << title.toStdString();
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[0-9a-f]{40}")))) << name.toStdString();

        m_windows.askToClose(*window);
        ASSERT_TRUE(m_difftool.state() == QProcess::NotRunning || m_difftool.waitForFinished(30000));
        EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
        ASSERT_TRUE(waitUntil([&] { return !m_windows.windowNamed(QStringLiteral("repository")).has_value(); }, 20000));
    }
}

TEST_F(TSDifftoolChangesetNamesScreenTest, AFileShownAloneCarriesAPathBarWithItsBadge)
{
    commitAnAddedAndADeletedFile();

    const std::optional<xcb_window_t> window
        = changesetWindowOfDifftool({QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();

    // The list starts at added.txt; the next file is gone.txt. The bar lies
    // above the text, right of the list's status symbols and counts, where
    // nothing else is green or red.
    const struct
    {
        const char *file;
        const char *keys;
        bool (*isBadge)(QRgb);
    } rows[] = {
        {"added.txt", nullptr, isMovedHereGreen},
        {"gone.txt", "ctrl+shift+Down", isMovedAwayRed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        if (row.keys) {
            ASSERT_TRUE(key(QLatin1String(row.keys)));
        }
        QImage screen;
        const bool badged = waitUntil(
            [&] {
                screen = grab(*window);
                return badgeIn(screen, QRect(screen.width() / 5, 0, screen.width(), 160), row.isBadge).has_value();
            },
            30000);
        const QString shot = QStringLiteral("changeset-alone-%1.png").arg(QLatin1String(row.file));
        screen.save(screenshotPath(shot));
        EXPECT_TRUE(badged) << "no path bar with the file's badge; see " << screenshotPath(shot).toStdString();
    }
}

// The list runs added.bin, changed.bin, gone.bin. A changed file's bar
// names both sides (its modified badges are neither green nor red), so it
// is told by a row of two names: the bar's pixels differ from the pane's
// background on both halves of the window above the description.
TEST_F(TSDifftoolChangesetNamesScreenTest, BinaryFilesCarryTheirPathBars)
{
    commitBinaryFiles();
    ASSERT_EQ(gitOutput({QStringLiteral("diff"), QStringLiteral("--numstat"), QStringLiteral("HEAD~1"),
                         QStringLiteral("HEAD")})
                  .count(QStringLiteral("-\t-\t")),
              3)
        << "git must call all three files binary";

    const std::optional<xcb_window_t> window
        = changesetWindowOfDifftool({QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();

    const struct
    {
        const char *file;
        const char *keys;
        std::function<bool(const QImage &)> hasPathBar;
    } rows[] = {
        {"added.bin", nullptr,
         [](const QImage &screen) {
             return badgeIn(screen, QRect(screen.width() / 5, 0, screen.width(), 160), isMovedHereGreen).has_value();
         }},
        {"changed.bin", "ctrl+shift+Down",
         [](const QImage &screen) {
             // The bar of two names shows as one of the modified badges on each side of the split.
             const auto isModifiedBadge
                 = [](QRgb colour) { return qBlue(colour) > 150 && qRed(colour) < 120 && qGreen(colour) < 200; };
             const std::optional<QPoint> right
                 = badgeIn(screen, QRect(screen.width() * 3 / 5, 0, screen.width(), 160), isModifiedBadge);
             return right
                 && badgeIn(screen, QRect(screen.width() / 5, right->y() - 3, screen.width() * 2 / 5 - 1, 7),
                            isModifiedBadge)
                        .has_value();
         }},
        {"gone.bin", "ctrl+shift+Down",
         [](const QImage &screen) {
             return badgeIn(screen, QRect(screen.width() / 5, 0, screen.width(), 160), isMovedAwayRed).has_value();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        if (row.keys) {
            ASSERT_TRUE(key(QLatin1String(row.keys)));
        }
        QImage screen;
        const bool barred = waitUntil([&] { return row.hasPathBar(screen = grab(*window)); }, 30000);
        const QString shot = QStringLiteral("changeset-binary-%1.png").arg(QLatin1String(row.file));
        screen.save(screenshotPath(shot));
        EXPECT_TRUE(barred) << "no path bar over the binary file; see " << screenshotPath(shot).toStdString();
    }
}

// A column of the opposite brightness from top to bottom of the pane's
// middle is a gutter (or strip) the appearance did not reach.
TEST_F(TSDifftoolChangesetNamesScreenTest, AFileShownAloneHasAGutterInTheAppearancesColours)
{
    commitAnAddedAndADeletedFile();
    const struct
    {
        const char *appearance;
        const char *setting;
        bool (*isOpposite)(QRgb);
    } rows[] = {
        {"light", "AppearanceOverride=1\n", [](QRgb colour) { return qGray(colour) < 60; }},
        {"dark", "AppearanceOverride=2\n", [](QRgb colour) { return qGray(colour) > 200; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.appearance);
        writeFile(path("config/Tessellarium/Tessellarium.ini"), QByteArray(NotFirstLaunchSettings) + row.setting);
        const std::optional<xcb_window_t> window
            = changesetWindowOfDifftool({QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
        ASSERT_TRUE(window.has_value()) << "no changeset window; git: "
                                        << m_difftool.readAllStandardError().constData();

        // The list is drawn once the deleted file's red symbol shows in its
        // second row (the first, selected, is white on blue); the pane beside
        // it then settles into its colours.
        QImage screen;
        ASSERT_TRUE(waitUntil(
            [&] { return badgeIn(screen = grab(*window), QRect(0, 100, 60, 200), isMovedAwayRed).has_value(); },
            30000));
        const auto oppositeColumns = [&] {
            int count = 0;
            for (int x = 0; x < screen.width() / 2; ++x) {
                bool whole = true;
                for (int y = screen.height() * 4 / 10; y < screen.height() * 6 / 10 && whole; ++y)
                    whole = row.isOpposite(screen.pixel(x, y));
                count += whole;
            }
            return count;
        };
        waitUntil([&] { return oppositeColumns() == 0 || (screen = grab(*window), false); }, 10000);
        const QString shot = QStringLiteral("changeset-alone-%1.png").arg(QLatin1String(row.appearance));
        screen.save(screenshotPath(shot));
        EXPECT_EQ(oppositeColumns(), 0) << "a strip of the other appearance's colour; see "
                                        << screenshotPath(shot).toStdString();

        // The program stays for activation; the next appearance needs a new one.
        m_windows.askToClose(*window);
        ASSERT_TRUE(m_difftool.state() == QProcess::NotRunning || m_difftool.waitForFinished(30000));
        ::kill(pid_t(m_applicationPID), SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return !processExists(m_applicationPID); }, 20000));
    }
}

} // namespace
