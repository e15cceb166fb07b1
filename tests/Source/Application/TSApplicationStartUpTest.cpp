// What the application program loads on its way to a comparison on screen.
#include "TSApplicationProgramSupport.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

class TSApplicationStartUpTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    // Whether a visible window's name holds text (the X server's own list).
    static bool showsWindowNamed(const QString &text)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), text});
        return search.waitForFinished(5000) && search.exitCode() == 0
            && !search.readAllStandardOutput().trimmed().isEmpty();
    }

    // The shared objects mapped into the process, one path each.
    static QStringList mappedLibraries(qint64 processId)
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList libraries;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
            if (path.contains(QStringLiteral(".so")) && !libraries.contains(path))
                libraries.append(path);
        }
        return libraries;
    }
};

// Images of Qt's styles read by format detection used to load every image
// format plug-in (and libtiff, libwebp, libmng, ...) while the first window
// was made: the toolbar's overflow arrow, the scrollers' pictures, the path
// bar's file icon, the menus' standard icons. A text comparison needs none.
TEST_F(TSApplicationStartUpTest, ATextComparisonOnScreenLoadsNoImageFormatPlugIn)
{
    writeFile(file(QStringLiteral("start-a.txt")), "one\ntwo\nthree\n");
    writeFile(file(QStringLiteral("start-b.txt")), "one\n2\nthree\n");
    QProcess *application
        = startApplication({file(QStringLiteral("start-a.txt")), file(QStringLiteral("start-b.txt"))});
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("start-a.txt")); }, 30000));
    // Its panes, scrollers, path bar and toolbar have painted by now.
    spinFor(1000);

    const QStringList libraries = mappedLibraries(application->processId());
    // The platform plug-in proves that the maps were read and that plug-ins show in them.
    ASSERT_FALSE(libraries.filter(QStringLiteral("/platforms/")).isEmpty()) << libraries.join(u' ').toStdString();
    EXPECT_EQ(libraries.filter(QStringLiteral("/imageformats/")), QStringList());
    // Nor does it print: qpdf, which reads the printed marks, and its TLS libraries would cost the start about 10 ms.
    EXPECT_EQ(libraries.filter(QStringLiteral("libqpdf")), QStringList());
    EXPECT_EQ(libraries.filter(QStringLiteral("libTSDrawablePDFReader")), QStringList());
}

// The paint stamps that benchmarks time the program by: the shipped program
// started on a pair, then handed a second pair and a merge by the tool,
// appends one "texts" and one "changes" line per comparison, each once its
// panes have painted, with the moment in nanoseconds since the epoch.
TEST_F(TSApplicationStartUpTest, EachComparisonOnScreenIsStampedOnceWithItsTextsAndThenItsChanges)
{
    writeFile(file(QStringLiteral("stamp-a.txt")), "one\ntwo\nthree\n");
    writeFile(file(QStringLiteral("stamp-b.txt")), "one\n2\nthree\n");
    writeFile(file(QStringLiteral("second-a.txt")), "alpha\nbeta\n");
    writeFile(file(QStringLiteral("second-b.txt")), "alpha\ngamma\n");
    const QString stamps = path(QStringLiteral("stamps"));
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("TESSELLARIUM_PAINT_STAMPS"), stamps);
    const auto lines = [&stamps] {
        QFile file(stamps);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // "WHAT NANOSECONDS" with WHAT expected and the moment within [from, now].
    const auto expectStamp = [](const QString &line, const QString &what, qint64 from) {
        const QStringList fields = line.split(u' ');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        EXPECT_EQ(fields[0], what);
        bool isNumber = false;
        const qint64 moment = fields[1].toLongLong(&isNumber);
        ASSERT_TRUE(isNumber) << line.toStdString();
        EXPECT_GE(moment, from);
        EXPECT_LE(moment, QDateTime::currentMSecsSinceEpoch() * 1000000);
    };
    // The two lines of the comparison handed over at `from`, after the `before`
    // lines of earlier ones; later paints of the same comparisons (a tab's
    // focus, a hover) add nothing.
    const auto expectStampedOnce = [&](qsizetype before, qint64 from) {
        ASSERT_TRUE(spinUntil([&] { return lines().size() >= before + 2; }, 30000)) << lines().join(u'|').toStdString();
        spinFor(1000);
        const QStringList written = lines();
        ASSERT_EQ(written.size(), before + 2) << written.join(u'|').toStdString();
        expectStamp(written[before], QStringLiteral("texts"), from);
        expectStamp(written[before + 1], QStringLiteral("changes"), written[before].section(u' ', 1).toLongLong());
    };

    const qint64 started = QDateTime::currentMSecsSinceEpoch() * 1000000;
    QProcess *application
        = startApplication({file(QStringLiteral("stamp-a.txt")), file(QStringLiteral("stamp-b.txt"))}, settings);
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([&] { return lines().size() >= 2; }, 30000)) << lines().join(u'|').toStdString();
    EXPECT_TRUE(showsWindowNamed(QStringLiteral("stamp-a.txt")));
    const QStringList written = lines();
    expectStamp(written[0], QStringLiteral("texts"), started);
    expectStamp(written[1], QStringLiteral("changes"), written[0].section(u' ', 1).toLongLong());

    const qint64 handedOver = QDateTime::currentMSecsSinceEpoch() * 1000000;
    QProcess *tool
        = start(Tool, {file(QStringLiteral("second-a.txt")), file(QStringLiteral("second-b.txt"))}, settings);
    ASSERT_TRUE(waitForExit(tool));
    EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().toStdString();
    expectStampedOnce(2, handedOver);

    // A merge's three panes: its texts and its regions.
    writeFile(file(QStringLiteral("merge-base.txt")), "one\ntwo\nthree\nfour\n");
    writeFile(file(QStringLiteral("merge-ours.txt")), "one\nTWO\nthree\nfour\n");
    writeFile(file(QStringLiteral("merge-theirs.txt")), "one\nzwei\nthree\nvier\n");
    const qint64 mergeHandedOver = QDateTime::currentMSecsSinceEpoch() * 1000000;
    // The tool waits for the merge to be resolved: it is left running.
    start(Tool,
          {QStringLiteral("--merge"), QStringLiteral("--output"), file(QStringLiteral("merged.txt")),
           QStringLiteral("--base"), file(QStringLiteral("merge-base.txt")), QStringLiteral("--"),
           file(QStringLiteral("merge-ours.txt")), file(QStringLiteral("merge-theirs.txt"))},
          settings);
    expectStampedOnce(4, mergeHandedOver);
}

// A history list stamps the first paint of a screenful of its rows and the first paint of its
// whole list, once each: the file history panel of a file with more versions than the first
// batch the Git service streams, opened from a history link in the shipped program.
TEST_F(TSApplicationStartUpTest, AFileHistoryIsStampedOnceWithItsFirstRowsAndThenItsWholeList)
{
    const QString repository = path(QStringLiteral("repository"));
    QDir().mkpath(repository);
    const auto git = [&repository](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(repository);
        process.start(QStringLiteral("git"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("user.name=T"), QStringLiteral("-c"),
                                  QStringLiteral("user.email=t@e")}
                          + arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    ASSERT_TRUE(git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}));
    // 150 versions, written at once.
    QByteArray stream;
    for (int version = 1; version <= 150; ++version) {
        const QByteArray data = "version " + QByteArray::number(version) + "\n";
        stream += "commit refs/heads/main\ncommitter T <t@e> " + QByteArray::number(1800000000 + version)
            + " +0000\ndata 2\nc\nM 644 inline notes.txt\ndata " + QByteArray::number(data.size()) + "\n" + data + "\n";
    }
    writeFile(path(QStringLiteral("stream")), stream);
    QProcess fastImport;
    fastImport.setWorkingDirectory(repository);
    fastImport.setStandardInputFile(path(QStringLiteral("stream")));
    fastImport.start(QStringLiteral("git"), {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
    ASSERT_TRUE(fastImport.waitForFinished(60000) && fastImport.exitCode() == 0);
    ASSERT_TRUE(git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("main")}));
    // A returning user's repository: its link opens without asking.
    writeFile(path(QStringLiteral("config/Tessellarium/Tessellarium.ini")),
              "[General]\nTSApplicationFirstLaunch=false\nRecentGitWorkingTreeURLs=file://" + repository.toUtf8()
                  + "\n");
    const QString stamps = path(QStringLiteral("stamps"));
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("TESSELLARIUM_PAINT_STAMPS"), stamps);
    const auto moments = [&stamps](const QString &what) {
        QFile file(stamps);
        QList<qint64> found;
        for (const QString &line :
             file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n') : QStringList())
            if (line.section(u' ', 0, 0) == what)
                found.append(line.section(u' ', 1).toLongLong());
        return found;
    };

    const qint64 started = QDateTime::currentMSecsSinceEpoch() * 1000000;
    QProcess *application
        = startApplication({QStringLiteral("tessellarium://history?path=%1/notes.txt").arg(repository)}, settings);
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !moments(QStringLiteral("history-complete")).isEmpty(); }, 30000))
        << "stamps: " << moments(QStringLiteral("history-rows")).size();
    // Later paints of the list (a hover, the rows' own repaints) add nothing.
    spinFor(1000);
    const QList<qint64> rows = moments(QStringLiteral("history-rows"));
    const QList<qint64> complete = moments(QStringLiteral("history-complete"));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(complete.size(), 1);
    EXPECT_GE(rows[0], started);
    EXPECT_GE(complete[0], rows[0]);
    EXPECT_LE(complete[0], QDateTime::currentMSecsSinceEpoch() * 1000000);
}

// The editor look-up runs the user's login shell for its PATH. Asked for
// by the first window's toolbar as it was made, it ran while that window
// was being made and painted, and took the processor from it; it now waits
// for the comparison's changes to be on screen. The shell here notes when it runs.
TEST_F(TSApplicationStartUpTest, TheLoginShellRunsOnlyOnceTheFirstChangesAreOnScreen)
{
    writeFile(file(QStringLiteral("shell-a.txt")), "one\ntwo\nthree\n");
    writeFile(file(QStringLiteral("shell-b.txt")), "one\n2\nthree\n");
    const QString shell = path(QStringLiteral("login-shell"));
    const QString shellRuns = path(QStringLiteral("shell-runs"));
    writeFile(shell, QStringLiteral("#!/bin/sh\ndate +%s%N >>'%1'\necho \"$PATH\"\n").arg(shellRuns).toUtf8());
    QFile::setPermissions(shell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString stamps = path(QStringLiteral("stamps"));
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("TESSELLARIUM_PAINT_STAMPS"), stamps);
    settings.insert(QStringLiteral("SHELL"), shell);
    const auto firstLineOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
    };

    QProcess *application
        = startApplication({file(QStringLiteral("shell-a.txt")), file(QStringLiteral("shell-b.txt"))}, settings);
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !firstLineOf(shellRuns).isEmpty(); }, 30000)) << "the login shell never ran";
    ASSERT_TRUE(spinUntil([&] { return firstLineOf(stamps).startsWith(u"texts"); }, 30000));
    ASSERT_TRUE(spinUntil(
        [&] {
            QFile file(stamps);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("changes ");
        },
        30000));
    QFile stampFile(stamps);
    ASSERT_TRUE(stampFile.open(QIODevice::ReadOnly));
    const QString changes
        = QString::fromUtf8(stampFile.readAll()).split(u'\n').filter(QStringLiteral("changes ")).value(0);
    const qint64 changesShown = changes.section(u' ', 1).toLongLong();
    const qint64 shellRan = firstLineOf(shellRuns).toLongLong();
    ASSERT_GT(changesShown, 0) << changes.toStdString();
    EXPECT_GE(shellRan, changesShown) << "the login shell ran " << (changesShown - shellRan) / 1000000
                                      << " ms before the changes were on screen";
}

// The start writes a few settings (whether windows are kept at quit, the
// layout of the first comparison, its recent-documents entry); each write
// syncs the file and renames it into place, which the first window waited
// on. They now reach the disk once the changes are on screen; so does the
// recents entry of a comparison handed over by the tool to the running
// program. A thread notes each moment the settings file is replaced or written.
TEST_F(TSApplicationStartUpTest, TheSettingsFileIsWrittenOnlyOnceTheFirstChangesAreOnScreen)
{
    writeFile(file(QStringLiteral("settings-a.txt")), "one\ntwo\nthree\n");
    writeFile(file(QStringLiteral("settings-b.txt")), "one\n2\nthree\n");
    writeFile(file(QStringLiteral("handed-a.txt")), "alpha\nbeta\n");
    writeFile(file(QStringLiteral("handed-b.txt")), "alpha\ngamma\n");
    const QString stamps = path(QStringLiteral("stamps"));
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("TESSELLARIUM_PAINT_STAMPS"), stamps);

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path(QStringLiteral("config/Tessellarium"))).constData(),
                                IN_MOVED_TO | IN_CLOSE_WRITE),
              0);
    std::mutex writesLock;
    QList<qint64> writes;
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        alignas(inotify_event) char buffer[4096];
        while (!stop) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const ssize_t length = ::read(watch, buffer, sizeof buffer);
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                if (event->len > 0 && QByteArray(event->name) == "Tessellarium.ini") {
                    const std::lock_guard locked(writesLock);
                    writes.append(qint64(now.tv_sec) * 1000000000 + now.tv_nsec);
                }
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    });
    const auto stopWatching = qScopeGuard([&] {
        stop = true;
        watcher.join();
        ::close(watch);
    });
    const auto writesSince = [&](qint64 moment) {
        const std::lock_guard locked(writesLock);
        QList<qint64> since = writes;
        since.removeIf([moment](qint64 write) { return write < moment; });
        return since;
    };
    // The moment of the nth "changes" line, 0 until there is one.
    const auto changesShown = [&stamps](qsizetype nth) {
        QFile file(stamps);
        const QStringList changes = file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll()).split(u'\n').filter(QStringLiteral("changes "))
            : QStringList();
        return changes.value(nth).section(u' ', 1).toLongLong();
    };
    // The writes from `from` on: at least one, the first not before the changes shown at `shown`.
    const auto expectWrittenOnlyOnceShown = [&](qint64 from, qint64 shown, const char *road) {
        ASSERT_TRUE(spinUntil([&] { return !writesSince(from).isEmpty(); }, 30000))
            << road << ": the settings were never written";
        const qint64 firstWrite = writesSince(from).first();
        EXPECT_GE(firstWrite, shown) << road << ": the settings file was written " << (shown - firstWrite) / 1000000
                                     << " ms before the changes were on screen";
    };

    QProcess *application
        = startApplication({file(QStringLiteral("settings-a.txt")), file(QStringLiteral("settings-b.txt"))}, settings);
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([&] { return changesShown(0) > 0; }, 30000));
    expectWrittenOnlyOnceShown(0, changesShown(0), "the start");
    // The start's held writes are all out (they go at once, with one sync).
    spinFor(1000);

    const qint64 handedOver = QDateTime::currentMSecsSinceEpoch() * 1000000;
    QProcess *tool
        = start(Tool, {file(QStringLiteral("handed-a.txt")), file(QStringLiteral("handed-b.txt"))}, settings);
    ASSERT_TRUE(waitForExit(tool));
    EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().toStdString();
    ASSERT_TRUE(spinUntil([&] { return changesShown(1) > 0; }, 30000));
    expectWrittenOnlyOnceShown(handedOver, changesShown(1), "the hand-over");
}

} // namespace
