#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QString>

#include <memory>

// What stands for a bookmark here: a record of a file's path and identity
// (device and inode), plus a handle opened on the file (O_PATH: no read or
// write access) that follows the file when it is renamed or moved within its
// file system. Resolving gives the file's current path; when the file the
// handle holds was deleted (an editor's safe save replaces it), the recorded
// path is tried again. Owned by one object; not thread-safe.
class PLFileBookmark
{
public:
    // A bookmark of the file or folder at path; nullptr and an error
    // (NSCocoaErrorDomain 260 for a missing file) when it cannot be opened.
    static std::unique_ptr<PLFileBookmark> create(const QString &path, PLError *error = nullptr);
    ~PLFileBookmark();
    PLFileBookmark(const PLFileBookmark &) = delete;
    PLFileBookmark &operator=(const PLFileBookmark &) = delete;

    // The record, to be kept across runs.
    QByteArray data() const;
    // The path of a record, or empty for data that is no record.
    static QString pathOfData(const QByteArray &data);
    // The record of the file at path; empty, with the error, when it cannot be made.
    static QByteArray dataForPath(const QString &path, PLError *error = nullptr);
    // Where a record's file is now: its recorded path while a file is there;
    // empty and NSCocoaErrorDomain 4 when none is, 259 for data that is no record.
    static QString resolveData(const QByteArray &data, PLError *error = nullptr);

    // The file's current path; empty and NSCocoaErrorDomain 4 when neither
    // the handle's file nor a file at the recorded path exists.
    QString resolve(PLError *error = nullptr);

private:
    PLFileBookmark(int fileDescriptor, QString path, quint64 device, quint64 inode);
    bool reopen(const QString &path);

    int m_fileDescriptor = -1;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
