#include "FileTestSupport.h"

#include "TSCoreAdditions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ScanSettingsGuard::ScanSettingsGuard()
    : m_scanHiddenFiles(TSFileSystemItemRep::scanHiddenFiles()), m_ignoredNames(TSFileSystemItemRep::ignoredNames())
{
}

ScanSettingsGuard::~ScanSettingsGuard()
{
    TSFileSystemItemRep::setScanHiddenFiles(m_scanHiddenFiles);
    TSFileSystemItemRep::setIgnoredNames(m_ignoredNames);
}

FolderFixture::FolderFixture()
{
    EXPECT_TRUE(m_directory.isValid());
}

QByteArray FolderFixture::nativePath(const QString &relativePath) const
{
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

void FolderFixture::makeFolder(const QString &relativePath) const
{
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(nativePath(relativePath))));
}

void FolderFixture::makeSymbolicLink(const QByteArray &target, const QString &relativePath) const
{
    ASSERT_EQ(::symlink(target.constData(), nativePath(relativePath).constData()), 0);
}

void FolderFixture::remove(const QString &relativePath) const
{
    const QString path = QString::fromUtf8(nativePath(relativePath));
    if (QFileInfo(path).isDir())
        ASSERT_TRUE(QDir(path).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(path));
}

void FolderFixture::setModifiedSecondsAfterCreation(const QString &relativePath, int seconds) const
{
    const QByteArray path = nativePath(relativePath);
    struct statx status;
    ASSERT_EQ(::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &status), 0);
    const qint64 created = (status.stx_mask & STATX_BTIME) ? qint64(status.stx_btime.tv_sec) : qint64(::time(nullptr));
    const struct timespec times[2] = {{created + seconds, 0}, {created + seconds, 0}};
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
    auto completed = std::make_shared<std::binary_semaphore>(0);
    item->calculateHashWithGranularity(granularity, nullptr, stop, [result, completed](quint64 hash, const PLError &error) {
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
