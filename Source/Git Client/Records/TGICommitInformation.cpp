/*
 * Turns a commit into a CBOR map with text keys and back. There is one writer, which toCbor also
 * goes through, but there are two readers: fromCbor takes a decoded map and readCbor a stream.
 * Absent fields are left out on writing and keep their null, invalid or zero state on reading. A
 * new field therefore needs a key here and a line in writeCbor, fromCbor and readCbor alike, or
 * the two readers will disagree.
 */
#include "TGICommitInformation.h"

#include "TGIRecordCoding.h"

#include <QCborArray>
#include <QHash>

using namespace TGIRecordCoding;

// The writer and both readers share these names. A record that spells one differently still
// decodes, but that field stays absent, since unknown keys are passed over.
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
static void writeDate(TGICborWriter &writer, QLatin1String key, const QDateTime &date)
{
    // An invalid date leaves out key and value together. The epoch itself is a valid date and is
    // written as 0, so it stays distinct from an absent one.
    if (date.isValid()) {
        writer.append(key);
        writer.append(date.toSecsSinceEpoch());
    }
}

static QDateTime date(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    // The date comes back in UTC; the signature's own offset is kept in the separate time zone
    // field.
    return value.isInteger() ? QDateTime::fromSecsSinceEpoch(value.toInteger(), Qt::UTC) : QDateTime();
}

// A time zone travels as its offset from UTC in seconds, which is all Git records.
static void writeTimeZone(TGICborWriter &writer, QLatin1String key, const QTimeZone &zone, const QDateTime &at)
{
    if (zone.isValid()) {
        writer.append(key);
        // The offset of a zone with daylight saving depends on the moment: Berlin gives 3600 for a
        // January commit and 7200 for a July one. Hence the commit's own date is used, and the
        // current time only when there is none. The reader gets a fixed offset back, not the named
        // zone.
        writer.append(qint64(zone.offsetFromUtc(at.isValid() ? at : QDateTime::currentDateTimeUtc())));
    }
}

QTimeZone TGICommitInformation::timeZoneWithOffset(int offsetSeconds)
{
    // One table per thread needs no lock. It keeps an entry for each distinct offset until the
    // thread ends.
    thread_local QHash<int, QTimeZone> zones;
    auto zone = zones.constFind(offsetSeconds);
    if (zone == zones.cend())
        zone = zones.insert(offsetSeconds, QTimeZone(offsetSeconds));
    return *zone;
}

static QTimeZone timeZone(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    return value.isInteger() ? TGICommitInformation::timeZoneWithOffset(int(value.toInteger())) : QTimeZone();
}

void TGICommitInformation::writeCbor(TGICborWriter &writer) const
{
    // The map's length is left unstated because the number of entries depends on which fields are
    // present. Each key must be followed by exactly one value, or the reader would take values for
    // keys.
    writer.startMap();
    writeString(writer, kCommitHash, commitHash);
    writeString(writer, kFirstParentHash, firstParentHash);
    writer.append(kParentHashes);
    // The count is written before the items, so exactly that many must follow. A root commit
    // writes an empty array rather than leaving the key out.
    writer.startArray(parentHashes.size());
    for (const QString &parent : parentHashes)
        writer.append(parent);
    writeString(writer, kAuthorName, authorName);
    writeString(writer, kAuthorEmail, authorEmail);
    writeDate(writer, kAuthorDate, authorDate);
    writeTimeZone(writer, kAuthorTimeZone, authorTimeZone, authorDate);
    writeString(writer, kCommitterName, committerName);
    writeString(writer, kCommitterEmail, committerEmail);
    writeDate(writer, kCommitterDate, committerDate);
    writeTimeZone(writer, kCommitterTimeZone, committerTimeZone, committerDate);
    writer.append(kMessageEncoding);
    // The writer takes signed integers; both readers cast back to unsigned, which restores the
    // same bits.
    writer.append(qint64(messageEncoding));
    writeString(writer, kMessage, message);
    writeString(writer, kSummary, summary);
    writeString(writer, kBody, body);
    writer.endMap();
}

QCborMap TGICommitInformation::toCbor() const
{
    // Encodes to bytes and decodes them again, which costs more than writeCbor but keeps the
    // layout defined in one place.
    return mapWrittenBy([this](TGICborWriter &writer) { writeCbor(writer); });
}

TGICommitInformation TGICommitInformation::fromCbor(const QCborMap &map)
{
    TGICommitInformation commit;
    commit.commitHash = string(map, kCommitHash);
    commit.firstParentHash = string(map, kFirstParentHash);
    for (const QCborValue &parent : map.value(kParentHashes).toArray()) {
        // Elements that are no text are dropped, and the remaining parents keep their order.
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
    // An absent key gives 0, the unknown encoding.
    commit.messageEncoding = quint64(map.value(kMessageEncoding).toInteger(0));
    commit.message = string(map, kMessage);
    commit.summary = string(map, kSummary);
    commit.body = string(map, kBody);
    return commit;
}

static QDateTime readDate(QCborStreamReader &reader)
{
    // readInteger moves past the value even when it is no integer, so the stream then stands on
    // the next key.
    const std::optional<qint64> seconds = readInteger(reader);
    return seconds ? QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC) : QDateTime();
}

static QTimeZone readTimeZone(QCborStreamReader &reader)
{
    const std::optional<qint64> offset = readInteger(reader);
    return offset ? TGICommitInformation::timeZoneWithOffset(int(*offset)) : QTimeZone();
}

TGICommitInformation TGICommitInformation::readCbor(QCborStreamReader &reader)
{
    TGICommitInformation commit;
    // Keys may come in any order. Each branch must consume exactly one value, including the last
    // one, which skips an unknown key's value; otherwise the next key would be read from the wrong
    // place. When the stream breaks off, the fields read so far are kept, and the error stays in
    // the reader.
    readMap(reader, [&commit](QLatin1String key, QCborStreamReader &value) {
        if (key == kCommitHash)
            commit.commitHash = readText(value);
        else if (key == kFirstParentHash)
            commit.firstParentHash = readText(value);
        else if (key == kParentHashes)
            readArray(value, [&commit](QCborStreamReader &parent) {
                // Null stands for an element that is no text and for an empty text; neither
                // becomes a parent.
                if (const QString hash = readText(parent); !hash.isNull())
                    commit.parentHashes.append(hash);
            });
        else if (key == kAuthorName)
            commit.authorName = readText(value);
        else if (key == kAuthorEmail)
            commit.authorEmail = readText(value);
        else if (key == kAuthorDate)
            commit.authorDate = readDate(value);
        else if (key == kAuthorTimeZone)
            commit.authorTimeZone = readTimeZone(value);
        else if (key == kCommitterName)
            commit.committerName = readText(value);
        else if (key == kCommitterEmail)
            commit.committerEmail = readText(value);
        else if (key == kCommitterDate)
            commit.committerDate = readDate(value);
        else if (key == kCommitterTimeZone)
            commit.committerTimeZone = readTimeZone(value);
        else if (key == kMessageEncoding)
            commit.messageEncoding = quint64(readInteger(value).value_or(0));
        else if (key == kMessage)
            commit.message = readText(value);
        else if (key == kSummary)
            commit.summary = readText(value);
        else if (key == kBody)
            commit.body = readText(value);
        else
            value.next();
    });
    return commit;
}

size_t qHash(const TGICommitInformation &commit, size_t seed)
{
    // Uses the commit hash alone, as operator== does: equal commits must hash equally, so another
    // field here would break lookups in hash containers.
    return qHash(commit.commitHash, seed);
}
