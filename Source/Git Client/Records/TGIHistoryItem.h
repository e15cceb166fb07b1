#pragma once

#include "TGICommitInformation.h"

#include <QCborMap>
#include <QString>

class QCborStreamReader;
class TGICborWriter;

// One file in one commit: an entry of a file's history or of a commit's list
// of changes. Change types are Git's delta kinds (0 unchanged, 1 added,
// 2 deleted, 3 modified, 4 renamed, 5 copied, 6 ignored, 7 untracked,
// 8 type changed, 9 unreadable, 10 conflicted) and -1 for "no change
// recorded". Decoding never fails. A plain value.
struct TGIHistoryItem
{
    static constexpr qint64 NoChangeRecorded = -1;

    TGICommitInformation commitInformation;
    QString relativePath;
    // The path before a rename in that commit; null otherwise.
    QString relativePathBeforeRename;
    qint64 changeType = 0;

    // One CBOR map, written straight to the bytes: a history's thousands of records skip
    // building a map each. toCbor is the same map as a value.
    void writeCbor(TGICborWriter &writer) const;
    QCborMap toCbor() const;
    static TGIHistoryItem fromCbor(const QCborMap &map);
    // The same item as fromCbor gives, read straight from the stream; moves past the value.
    static TGIHistoryItem readCbor(QCborStreamReader &reader);

    bool operator==(const TGIHistoryItem &other) const
    {
        return commitInformation.commitHash == other.commitInformation.commitHash && relativePath == other.relativePath
            && relativePathBeforeRename == other.relativePathBeforeRename && changeType == other.changeType;
    }
};
