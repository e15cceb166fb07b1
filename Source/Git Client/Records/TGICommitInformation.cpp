#include "TGICommitInformation.h"

#include "TGIRecordCoding.h"

#include <QCborArray>

using namespace TGIRecordCoding;

static const QLatin1String kCommitHash("commitHash");
static const QLatin1String kFirstParentHash("firstParentHash");
static const QLatin1String kParentHashes("parentHashes");
static const QLatin1String kAuthorName("authorName");
static const QLatin1String kAuthorEmail("authorEmail");
static const QLatin1String kAuthorDate("authorDate");
static const QLatin1String kAuthorTimeZone("authorTimeZone");
static const QLatin1String kCommitterName("committerName");
static const QLatin1String kCommitterEmail("committerEmail");
static const QLatin1String kCommitterDate("committerDate");
static const QLatin1String kCommitterTimeZone("committerTimeZone");
static const QLatin1String kMessageEncoding("messageEncoding");
static const QLatin1String kMessage("message");
static const QLatin1String kSummary("summary");
static const QLatin1String kBody("body");

static constexpr qsizetype kShortHashLength = 8;

QString TGICommitInformation::shortHash() const
{
    return commitHash.size() > kShortHashLength ? commitHash.left(kShortHashLength) : commitHash;
}

// Dates travel as whole seconds since the epoch: Git keeps no finer time.
static void insertDate(QCborMap &map, QLatin1String key, const QDateTime &date)
{
    if (date.isValid())
        map.insert(key, date.toSecsSinceEpoch());
}

static QDateTime date(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    return value.isInteger() ? QDateTime::fromSecsSinceEpoch(value.toInteger(), Qt::UTC) : QDateTime();
}

// A time zone travels as its offset from UTC in seconds, which is all Git records.
static void insertTimeZone(QCborMap &map, QLatin1String key, const QTimeZone &zone, const QDateTime &at)
{
    if (zone.isValid())
        map.insert(key, zone.offsetFromUtc(at.isValid() ? at : QDateTime::currentDateTimeUtc()));
}

static QTimeZone timeZone(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    return value.isInteger() ? QTimeZone(int(value.toInteger())) : QTimeZone();
}

QCborMap TGICommitInformation::toCbor() const
{
    QCborMap map;
    insertString(map, kCommitHash, commitHash);
    insertString(map, kFirstParentHash, firstParentHash);
    map.insert(kParentHashes, QCborArray::fromStringList(parentHashes));
    insertString(map, kAuthorName, authorName);
    insertString(map, kAuthorEmail, authorEmail);
    insertDate(map, kAuthorDate, authorDate);
    insertTimeZone(map, kAuthorTimeZone, authorTimeZone, authorDate);
    insertString(map, kCommitterName, committerName);
    insertString(map, kCommitterEmail, committerEmail);
    insertDate(map, kCommitterDate, committerDate);
    insertTimeZone(map, kCommitterTimeZone, committerTimeZone, committerDate);
    map.insert(kMessageEncoding, qint64(messageEncoding));
    insertString(map, kMessage, message);
    insertString(map, kSummary, summary);
    insertString(map, kBody, body);
    return map;
}

TGICommitInformation TGICommitInformation::fromCbor(const QCborMap &map)
{
    TGICommitInformation commit;
    commit.commitHash = string(map, kCommitHash);
    commit.firstParentHash = string(map, kFirstParentHash);
    for (const QCborValue &parent : map.value(kParentHashes).toArray()) {
        if (parent.isString())
            commit.parentHashes.append(parent.toString());
    }
    commit.authorName = string(map, kAuthorName);
    commit.authorEmail = string(map, kAuthorEmail);
    commit.authorDate = date(map, kAuthorDate);
    commit.authorTimeZone = timeZone(map, kAuthorTimeZone);
    commit.committerName = string(map, kCommitterName);
    commit.committerEmail = string(map, kCommitterEmail);
    commit.committerDate = date(map, kCommitterDate);
    commit.committerTimeZone = timeZone(map, kCommitterTimeZone);
    commit.messageEncoding = quint64(map.value(kMessageEncoding).toInteger(0));
    commit.message = string(map, kMessage);
    commit.summary = string(map, kSummary);
    commit.body = string(map, kBody);
    return commit;
}

size_t qHash(const TGICommitInformation &commit, size_t seed)
{
    return qHash(commit.commitHash, seed);
}
