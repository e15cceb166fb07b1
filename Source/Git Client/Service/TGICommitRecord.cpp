#include "TGICommitRecord.h"

#include <unicode/ucnv.h>

#include <vector>

namespace TGICommitRecord {

QString hashOf(const git_oid *oid)
{
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, oid);
    return QString::fromLatin1(text);
}

// The string-encoding numbers the record carries for the encodings a commit
// usually names; any other encoding reads as 0 (unknown) once converted.
static quint64 encodingNumber(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    if (lower.isEmpty() || lower == "utf-8" || lower == "utf8")
        return 4;
    if (lower == "iso-8859-1" || lower == "latin1" || lower == "latin-1")
        return 5;
    return 0;
}

static QString decoded(const char *bytes, const char *encoding)
{
    if (!bytes)
        return QString();
    if (encodingNumber(encoding) == 4)
        return QString::fromUtf8(bytes);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(encoding, &status);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes);
    const int32_t length = int32_t(qstrlen(bytes));
    std::vector<UChar> text(size_t(length) * 2 + 1);
    const int32_t written = ucnv_toUChars(converter, text.data(), int32_t(text.size()), bytes, length, &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar *>(text.data()), written);
}

static void readSignature(const git_signature *signature, const char *encoding, QString &name, QString &email,
                          QDateTime &date, QTimeZone &zone)
{
    if (!signature)
        return;
    name = decoded(signature->name, encoding);
    email = decoded(signature->email, encoding);
    date = QDateTime::fromSecsSinceEpoch(signature->when.time, Qt::UTC);
    zone = TGICommitInformation::timeZoneWithOffset(signature->when.offset * 60);
}

TGICommitInformation fromCommit(const git_commit *commit)
{
    TGICommitInformation record;
    const char *encoding = git_commit_message_encoding(commit);
    if (!encoding)
        encoding = "UTF-8";
    record.commitHash = hashOf(git_commit_id(commit));
    const unsigned parentCount = git_commit_parentcount(commit);
    for (unsigned index = 0; index < parentCount; ++index)
        record.parentHashes.append(hashOf(git_commit_parent_id(commit, index)));
    if (parentCount > 0)
        record.firstParentHash = record.parentHashes.constFirst();
    readSignature(git_commit_author(commit), encoding, record.authorName, record.authorEmail, record.authorDate,
                  record.authorTimeZone);
    readSignature(git_commit_committer(commit), encoding, record.committerName, record.committerEmail,
                  record.committerDate, record.committerTimeZone);
    record.messageEncoding = encodingNumber(encoding);
    record.message = decoded(git_commit_message(commit), encoding);
    const qsizetype lineEnd = record.message.indexOf(QLatin1Char('\n'));
    record.summary = lineEnd < 0 ? record.message : record.message.left(lineEnd);
    record.body = lineEnd < 0 ? QString(QLatin1String("")) : record.message.mid(lineEnd + 1).trimmed();
    return record;
}

} // namespace TGICommitRecord
