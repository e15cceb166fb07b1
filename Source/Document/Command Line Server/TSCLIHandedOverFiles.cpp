/*
 * Checks the paths of a command-line invocation before they are opened and answers a message for
 * the user when they must be refused, or nothing when they may go on. The list is chosen by the
 * kind of invocation, then each path is looked up on disk.
 */
#include "TSCLIHandedOverFiles.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSCLISerializedObject.h"

#include <QFile>

#include <sys/stat.h>

namespace TSCLIHandedOverFiles {

static std::optional<QString> refusalOfList(const TSCLISerializedFileList &list)
{
    std::optional<QString> folder;
    std::optional<QString> file;
    for (const TSCLISerializedFile &entry : list.files()) {
        const QString path = entry.filePath().value_or(QString());
        if (path.isEmpty() || path == TSCLISerializedObject::DevNullPath)
            continue;
        struct stat status
        {
        };
        // A missing file is left to the document, which tells the user as it does for any file.
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // Only the first folder and the first file are kept, to be named in the message.
            // Folders skip the size check.
            folder = folder.value_or(path);
            continue;
        }
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("“%1” is not a regular file or a folder.").arg(path);
        // A file of exactly the limit passes. The shift by 30 turns bytes into the GB shown:
        // 4294967296 would read as 4.
        if (status.st_size > SizeLimit)
            return QStringLiteral("“%1” is larger than %2 GB, the most Tessellarium opens.")
                .arg(path)
                .arg(SizeLimit >> 30);
        file = file.value_or(path);
    }
    // Decided after the loop, so an irregular or oversized file anywhere in the list is reported
    // first.
    if (folder && file)
        return QStringLiteral("“%1” is a folder and “%2” a file: a folder is compared only with folders.")
            .arg(*folder, *file);
    return std::nullopt;
}

std::optional<QString> refusalOf(const TSCLISerializedDiffInvocation &invocation)
{
    const std::optional<TSCLISerializedFileList> &list = invocation.isMerge() ? invocation.merge()->fileList()
        : invocation.isPartialChangeset() ? invocation.partialChangeset()->fileList()
                                          : invocation.fileList();
    // An invocation without a list has nothing to refuse.
    return list ? refusalOfList(*list) : std::nullopt;
}

} // namespace TSCLIHandedOverFiles
