/*
 * Builds throwaway folder trees on disk and runs the item and hash calls on them for the tests.
 * Relative paths pass through nativePath, so entries land below the fixture's temporary folder,
 * and url and root turn the same paths into what the item class takes. hashItem turns a hash that
 * reports through a callback into a plain call that returns once the callback has run. Failures
 * are raised as test expectations inside these helpers, so callers check few results themselves.
 */
#include "FileTestSupport.h"

#include "TSCoreAdditions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ScanSettingsGuard::ScanSettingsGuard()
    : m_scanHiddenFiles(TSFileSystemItemRep::scanHiddenFiles())
    , m_ignoredNames(TSFileSystemItemRep::ignoredNames())
{
}

ScanSettingsGuard::~ScanSettingsGuard()
{
    TSFileSystemItemRep::setScanHiddenFiles(m_scanHiddenFiles);
    TSFileSystemItemRep::setIgnoredNames(m_ignoredNames);
}

FolderFixture::FolderFixture()
{
    // A constructor cannot use ASSERT_TRUE, which returns from the function, so a missing
    // temporary folder is only recorded here and the test goes on.
    EXPECT_TRUE(m_directory.isValid());
}

QByteArray FolderFixture::nativePath(const QString &relativePath) const
{
    // An empty relative path gives the base without a trailing slash, so root and url name the
    // folder itself.
    const QByteArray base = QFile::encodeName(m_directory.path());
    return relativePath.isEmpty() ? base : base + '/' + relativePath.toUtf8();
}

QUrl FolderFixture::url(const QString &relativePath) const
{
    return TSFileURLWithNativePath(nativePath(relativePath));
}

void FolderFixture::writeFile(const QString &relativePath, const QByteArray &content) const
{
    QFile file(QString::fromUtf8(nativePath(relativePath)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relativePath.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

void FolderFixture::writeFileByName(const QByteArray &relativeName, const QByteArray &content) const
{
    // O_EXCL makes a name that already exists a failure, where writeFile would truncate the file
    // and replace its content.
    const int descriptor = ::open((nativePath() + '/' + relativeName).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, content.constData(), size_t(content.size())), content.size());
    ::close(descriptor);
}

void FolderFixture::makeFolder(const QString &relativePath) const
{
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(nativePath(relativePath))));
}

void FolderFixture::makeSymbolicLink(const QByteArray &target, const QString &relativePath) const
{
    ASSERT_EQ(::symlink(target.constData(), nativePath(relativePath).constData()), 0);
}

bool FolderFixture::makeSpecialEntry(const QString &relativePath, unsigned fileType, dev_t device) const
{
    return ::mknod(nativePath(relativePath).constData(), fileType | 0644, device) == 0;
}

void FolderFixture::remove(const QString &relativePath) const
{
    const QString path = QString::fromUtf8(nativePath(relativePath));
    if (QFileInfo(path).isDir())
        ASSERT_TRUE(QDir(path).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(path));
}

void FolderFixture::setModifiedAfterCreation(const QString &relativePath, qint64 milliseconds) const
{
    const QByteArray path = nativePath(relativePath);
    struct statx status;
    ASSERT_EQ(::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &status), 0);
    struct timespec created;
    // The file system reports in stx_mask whether it filled in the birth time; without that bit
    // stx_btime must not be read.
    if (status.stx_mask & STATX_BTIME)
        created = {time_t(status.stx_btime.tv_sec), long(status.stx_btime.tv_nsec)};
    else
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &created), 0);
    // The sum is split again because tv_nsec must stay below one second: 900000000 ns plus 200 ms
    // gives 1100000000, which becomes one more second and 100000000 ns.
    const qint64 nanoseconds = qint64(created.tv_nsec) + milliseconds * 1000000;
    const struct timespec modified
        = {time_t(created.tv_sec + nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const struct timespec times[2] = {modified, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

std::shared_ptr<TSFileSystemItemRep> FolderFixture::root() const
{
    return TSFileSystemItemRep::itemRepWithURL(url(), url(), true, true);
}

HashResult hashItem(const std::shared_ptr<TSFileSystemItemRep> &item, FileSystemItemRepHashGranularity granularity,
                    std::atomic<bool> *stop)
{
    auto result = std::make_shared<HashResult>();
    // The callback shares ownership of the result and the semaphore, so a completion that arrives
    // after the deadline still writes to live memory.
    auto completed = std::make_shared<std::binary_semaphore>(0);
    item->calculateHashWithGranularity(granularity, nullptr, stop,
                                       [result, completed](quint64 hash, const PLError &error) {
                                           result->hash = hash;
                                           result->error = error;
                                           completed->release();
                                       });
    EXPECT_TRUE(completed->try_acquire_for(kGenerousDeadline)) << "the hash never completed";
    return *result;
}

std::shared_ptr<TSFileSystemItemRep> findItem(const std::shared_ptr<TSFileSystemItemRep> &root,
                                              const QString &relativePath)
{
    for (const auto &item : root->flatContents()) {
        if (item->relativePath() == relativePath)
            return item;
    }
    return nullptr;
}
