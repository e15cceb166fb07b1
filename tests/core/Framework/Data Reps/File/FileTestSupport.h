#pragma once

#include "PLError.h"
#include "TSFileSystemItemRep.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <sys/types.h>

// Liveness bound for waits on hashing threads: a fault fails a test instead of
// hanging it. Nothing is asserted about how long anything takes.
inline constexpr std::chrono::seconds kGenerousDeadline{60};

// The ignore patterns that the test programs' settings hold at start-up.
inline const QStringList kStartupIgnoredNames = {QStringLiteral("\\.startup-ignored$")};

// Keeps the class-wide scan settings of TSFileSystemItemRep for the length of
// a test and puts them back afterwards, so that every test starts from the
// settings read at start-up.
class ScanSettingsGuard
{
public:
    ScanSettingsGuard();
    ~ScanSettingsGuard();

private:
    bool m_scanHiddenFiles;
    QStringList m_ignoredNames;
};

// A folder tree made by the test in a temporary folder of its own.
class FolderFixture
{
public:
    FolderFixture();

    QByteArray nativePath(const QString &relativePath = QString()) const;
    QUrl url(const QString &relativePath = QString()) const;

    void writeFile(const QString &relativePath, const QByteArray &content) const;
    // A file named by the file system's bytes, which need not be UTF-8.
    void writeFileByName(const QByteArray &relativeName, const QByteArray &content) const;
    void makeFolder(const QString &relativePath) const;
    void makeSymbolicLink(const QByteArray &target, const QString &relativePath) const;
    // A named pipe (S_IFIFO), socket (S_IFSOCK) or device (S_IFCHR, S_IFBLK:
    // only the administrator may make one); false when it could not be made.
    bool makeSpecialEntry(const QString &relativePath, unsigned fileType, dev_t device = 0) const;
    void remove(const QString &relativePath) const;
    // Sets the modification date that many milliseconds after the file's
    // creation (its birth time, or now when the file system keeps none).
    void setModifiedAfterCreation(const QString &relativePath, qint64 milliseconds) const;

    // The root item of the folder (cached, like the importer asks for it).
    std::shared_ptr<TSFileSystemItemRep> root() const;

private:
    QTemporaryDir m_directory;
};

// What a hash completed with.
struct HashResult
{
    quint64 hash = 0;
    PLError error;
};

// Calls calculateHashWithGranularity and waits for its completion; a missing
// completion fails the test.
HashResult hashItem(const std::shared_ptr<TSFileSystemItemRep> &item, FileSystemItemRepHashGranularity granularity,
                    std::atomic<bool> *stop = nullptr);

// The child of a listed item by relative path below its base folder; null when absent.
std::shared_ptr<TSFileSystemItemRep> findItem(const std::shared_ptr<TSFileSystemItemRep> &root,
                                              const QString &relativePath);
