#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class QCborStreamReader;
class TGICborWriter;

// One commit as the Git service reads it. Every field may be absent (a null
// string, an invalid date or time zone): decoding never fails, and users
// check what they need. Equal when the hashes are equal. A plain value.
struct TGICommitInformation
{
    QString commitHash;
    // Null for a root commit.
    QString firstParentHash;
    QStringList parentHashes;
    QString authorName;
    QString authorEmail;
    QDateTime authorDate;
    QTimeZone authorTimeZone;
    QString committerName;
    QString committerEmail;
    QDateTime committerDate;
    QTimeZone committerTimeZone;
    // A string-encoding number: 4 UTF-8, 5 ISO Latin 1, 0 unknown.
    quint64 messageEncoding = 0;
    QString message;
    // The message's first line.
    QString summary;
    // The message after the summary.
    QString body;

    // The first 8 characters of the hash when it is longer, else the whole hash (null without one).
    QString shortHash() const;

    // One CBOR map, written straight to the bytes: a history's thousands of records skip
    // building a map each. toCbor is the same map as a value.
    void writeCbor(TGICborWriter &writer) const;
    QCborMap toCbor() const;
    static TGICommitInformation fromCbor(const QCborMap &map);
    // The same record as fromCbor gives, read straight from the stream: a history's thousands
    // of records skip building a value each. Moves past the value the reader stands on.
    static TGICommitInformation readCbor(QCborStreamReader &reader);
    // The zone of a signature's offset from UTC in seconds. A history's commits share a few
    // offsets: each thread makes a zone once per offset instead of once per signature.
    static QTimeZone timeZoneWithOffset(int offsetSeconds);

    bool operator==(const TGICommitInformation &other) const { return commitHash == other.commitHash; }
};

size_t qHash(const TGICommitInformation &commit, size_t seed = 0);
