// The private folders across processes: a running process keeps its folder,
// one that was killed leaves a folder that the next sweep removes, one that
// ends normally leaves nothing; files are linked on their own file system
// and copied to disk otherwise, and a copy that does not fit leaves no part.
#include "PLPrivateTemporaryDirectory.h"
#include "PLTemporaryCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build passes the probe's path as a string macro; it has to expand to a literal for
// QStringLiteral to accept it.
const QString kProbe = QStringLiteral(PL_PRIVATE_FOLDER_PROBE);

// Each test gets a temporary home whose runtime, cache and tmp folders reach the probe through its
// environment, so the test process's own variables stay as they are. The fixture owns the
// processes it starts and the file systems it mounts, and gives both up in TearDown(), before the
// members, and with them the temporary home, are destroyed.
class PLPrivateTemporaryDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char *name : {"runtime", "cache", "tmp", "files"})
            QDir(home.path()).mkdir(QString::fromLatin1(name));
        // The XDG base directory specification asks for owner-only access to the runtime folder;
        // mkdir() alone leaves whatever the umask allows.
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // Processes go before the mounts because they may still have files open there. A probe
        // that holds its folders would otherwise wait on its input; for one that has already
        // ended, kill() and waitForFinished() do nothing.
        for (QProcess *process : processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        // MNT_DETACH takes the mount out of the tree even while something still uses it, so that
        // the temporary home can be removed afterwards.
        for (const QString &mount : mounts)
            ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
    }
    QString path(const QString &name) const { return QDir(home.path()).filePath(name); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        return environment;
    }

    // The returned process belongs to the fixture and stays valid until TearDown(); a caller must
    // not delete it.
    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProcessEnvironment(environment());
        process->start(kProbe, arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    // The first line the probe prints.
    static QString firstLine(QProcess *process)
    {
        // Output can arrive in pieces, so this waits on until a whole line is there. The loop also
        // ends when the probe exits or stays silent for 10 seconds; the result is then whatever
        // was read, possibly empty.
        while (!process->canReadLine() && process->waitForReadyRead(10000)) { }
        return QString::fromUtf8(process->readLine()).trimmed();
    }
    // For commands that end by themselves: "hold" would sit waiting for its input until the 10
    // seconds are over. The output of "kill" is still complete, since the probe flushes it before
    // raising the signal.
    QString run(const QStringList &arguments)
    {
        QProcess *process = start(arguments);
        EXPECT_TRUE(process->waitForFinished(10000));
        return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    }
    QString writeFile(const QString &folder, const QString &name, qint64 size) const
    {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    }
    // Every file below the private folders (lock files aside).
    QStringList filesLeft() const
    {
        QStringList files;
        for (const QString &root :
             {path(QStringLiteral("runtime")), path(QStringLiteral("cache")), path(QStringLiteral("tmp"))}) {
            // Without Hidden the iterator would skip dot files, and without System broken links
            // and special files, so such leftovers would go unnoticed.
            QDirIterator entries(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QString file = entries.next();
                if (QFileInfo(file).fileName() != PLPrivateTemporaryDirectory::LockFileName)
                    files.append(file);
            }
        }
        return files;
    }
    bool mountTmpfs(const QString &folder, const QString &size)
    {
        // The mount covers the folder and the permissions SetUp() gave it, so the new root needs
        // its own mode 0700.
        const QByteArray options = QStringLiteral("size=%1,mode=0700").arg(size).toLatin1();
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
            return false;
        // Noted only after success, so TearDown() detaches just what was mounted, also when a
        // later mount fails and the test is skipped.
        mounts.append(folder);
        return true;
    }

    QTemporaryDir home;
    QList<QProcess *> processes;
    QStringList mounts;
};

TEST_F(PLPrivateTemporaryDirectoryTest, AKilledProcessLeavesFoldersThatTheNextSweepRemovesWhileARunningOneKeepsItsOwn)
{
    // The source lies in one of the folders filesLeft() searches, which is why the last check
    // expects exactly this file and not an empty list.
    const QString source = writeFile(path(QStringLiteral("runtime")), QStringLiteral("a.txt"), 10);
    QProcess *running = start({QStringLiteral("hold"), source});
    // Waiting for the line makes sure that the folder exists and its owner is alive before the
    // sweep runs.
    const QString held = firstLine(running);
    ASSERT_TRUE(QFileInfo::exists(held)) << qPrintable(held);

    // SIGKILL cannot be caught, so no destructor runs in the probe and its folder stays behind.
    const QString killed = run({QStringLiteral("kill"), source});
    ASSERT_TRUE(QFileInfo::exists(killed)) << qPrintable(killed);

    const QStringList removed = run({QStringLiteral("sweep")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(removed, QStringList{QFileInfo(killed).absolutePath()});
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(held));

    // Closing the channel gives the probe's getline() loop its end of input, so it returns from
    // main() and cleans up in the ordinary way.
    running->closeWriteChannel();
    ASSERT_TRUE(running->waitForFinished(10000));
    EXPECT_EQ(running->exitCode(), 0);
    // An ordinary end takes its own folders along.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(held).absolutePath()));
    EXPECT_EQ(filesLeft(), QStringList{source});
}

TEST_F(PLPrivateTemporaryDirectoryTest, AFileIsHardLinkedOnItsOwnFileSystem)
{
    const QString source = writeFile(path(QStringLiteral("files")), QStringLiteral("linked.txt"), 10);
    QProcess *running = start({QStringLiteral("hold"), source});
    const QString link = firstLine(running);
    struct stat original
    {
    }, linked{};
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &original), 0);
    ASSERT_EQ(::stat(QFile::encodeName(link).constData(), &linked), 0) << qPrintable(link);
    // Two names of one file share an inode number; a copy would have a number of its own.
    EXPECT_EQ(original.st_ino, linked.st_ino);
    // Going up twice from the link passes the folder of the one process and reaches the shared
    // one: from X/FolderName/P/linked.txt to X/FolderName/P, then to X/FolderName.
    EXPECT_EQ(QFileInfo(QFileInfo(QFileInfo(link).absolutePath()).absolutePath()).fileName(),
              PLPrivateTemporaryDirectory::FolderName);
    // Qt reports the current user's rights beside the owner's, so both sets are expected. Exact
    // equality also rules out group and other bits.
    EXPECT_EQ(QFile::permissions(QFileInfo(QFileInfo(link).absolutePath()).absolutePath()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
}

// A folder's tree is rebuilt only within the bounds and never inside itself;
// beyond them the answer is an error at once and nothing is written.
TEST_F(PLPrivateTemporaryDirectoryTest, AFolderIsCopiedOnlyWithinBoundsAndNeverIntoItself)
{
    const QString small = path(QStringLiteral("files/small"));
    QDir().mkpath(small + QStringLiteral("/sub"));
    writeFile(small + QStringLiteral("/sub"), QStringLiteral("a.txt"), 10);
    // "hold" and not "copy": the copy has to exist while its size is checked, and an ordinary end
    // would remove it.
    const QString copy = firstLine(start({QStringLiteral("hold"), small}));
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/sub/a.txt")).size(), 10) << qPrintable(copy);

    const QString many = path(QStringLiteral("files/many"));
    QDir().mkpath(many);
    // The "<=" makes one item more than allowed: with a limit of 3, the indexes 0 to 3 would give
    // 4 files.
    for (qint64 index = 0; index <= PLTemporaryCopy::FolderItemLimit; ++index)
        QFile(QStringLiteral("%1/%2").arg(many).arg(index)).open(QIODevice::WriteOnly);
    const QString large = path(QStringLiteral("files/large"));
    QDir().mkpath(large);
    QFile sparse(large + QStringLiteral("/disk.img"));
    // resize() sets the length without writing data, so a file one byte over the limit need not
    // take up that much disk space.
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(PLTemporaryCopy::FolderByteLimit + 1));
    sparse.close();

    struct Row
    {
        QString folder;
        QString error;
    };
    const Row rows[] = {
        {many, PLTemporaryCopy::FolderTooLargeFormat.arg(QStringLiteral("many")).arg(PLTemporaryCopy::FolderItemLimit)},
        {large,
         PLTemporaryCopy::FolderTooLargeFormat.arg(QStringLiteral("large")).arg(PLTemporaryCopy::FolderItemLimit)},
        // The folder that holds the private folders themselves.
        {home.path(), PLTemporaryCopy::FolderHoldsCopyFormat.arg(QFileInfo(home.path()).fileName())},
    };
    // The process holding the small copy is still running, so the rows are compared with this
    // snapshot and not with an empty list.
    const QStringList before = filesLeft();
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.folder));
        EXPECT_EQ(run({QStringLiteral("copy"), row.folder}), QStringLiteral("error: ") + row.error);
        EXPECT_EQ(filesLeft(), before);
    }
}

// Root only: the private folders on two small file systems of their own, the
// file on a third, so that it must be copied to disk, where it does not fit.
TEST_F(PLPrivateTemporaryDirectoryTest, ACopyThatDoesNotFitIsAClearErrorAndLeavesNoPart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // Each folder becomes a file system apart from the one with the source, and a hard link cannot
    // cross file systems. Root may still lack the right to mount, as in a container, hence the
    // second skip.
    if (!mountTmpfs(path(QStringLiteral("runtime")), QStringLiteral("1m"))
        || !mountTmpfs(path(QStringLiteral("cache")), QStringLiteral("64k"))
        || !mountTmpfs(path(QStringLiteral("tmp")), QStringLiteral("1m")))
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // 512 KiB would fit into the 1 MiB of runtime or tmp but not into the 64 KiB of cache, so the
    // expected error also shows that the copy is not put in a roomier folder instead.
    const QString large = writeFile(path(QStringLiteral("files")), QStringLiteral("large.log"), 512 * 1024);
    const QString small = writeFile(path(QStringLiteral("files")), QStringLiteral("small.log"), 1024);

    const QString failed = run({QStringLiteral("copy"), large});
    EXPECT_EQ(failed,
              QStringLiteral("error: “large.log” could not be copied for the comparison: No space left on device."));
    EXPECT_EQ(filesLeft(), QStringList());

    QProcess *running = start({QStringLiteral("hold"), small});
    const QString copy = firstLine(running);
    EXPECT_TRUE(copy.startsWith(path(QStringLiteral("cache")) + QLatin1Char('/'))) << qPrintable(copy);
    EXPECT_EQ(QFileInfo(copy).size(), 1024);
}

} // namespace
