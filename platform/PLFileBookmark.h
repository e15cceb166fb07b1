#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QString>

#include <memory>

// What stands for a bookmark here: a record of a file's path and identity
// (device and inode). It holds no descriptor, so that thousands of bookmarked
// files cost none of the process's descriptor limit. Resolving gives the
// file's current path: the recorded path while it still names the file, else
// the name the file was renamed to within its folder; when the file itself is
// gone (an editor's safe save replaced it), whatever now sits at the recorded
// path. Owned by one object; not thread-safe.
class PLFileBookmark
{
public:
    // A bookmark of the file or folder at path; nullptr and an error
    // (NSCocoaErrorDomain 260 for a missing file) when it cannot be opened.
    static std::unique_ptr<PLFileBookmark> create(const QString &path, PLError *error = nullptr);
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
    PLFileBookmark(QString path, quint64 device, quint64 inode);
    bool reopen(const QString &path);
    QString renamedPathInFolder() const;

    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
