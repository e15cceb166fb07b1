/*
 * Makes the application's commit record from undecoded pieces of a commit. fromCommit() collects
 * views from a libgit2 commit and passes them to fromParts(), which does the decoding for both
 * ways of reading, so that they cannot drift apart. The views are not owned here: what they point
 * to must live until fromParts() returns, after which the record holds its own strings. A view
 * with a null data pointer means an absent value, which is different from an empty one.
 */
#include "TGICommitRecord.h"

#include <unicode/ucnv.h>

#include <QVarLengthArray>

#include <cstring>
#include <vector>

namespace TGICommitRecord {

QString hashOf(const git_oid *oid)
{
    // One character more than the digits, for the closing NUL.
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, oid);
    return QString::fromLatin1(text);
}

// Folds only ASCII letters of the first argument; the second must already be in lower case or
// nothing matches.
static bool equalIgnoringCase(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if ((character >= 'A' && character <= 'Z' ? char(character - 'A' + 'a') : character) != lowerCase[index])
            return false;
    }
    return true;
}

// The string-encoding numbers the record carries for the encodings a commit
// usually names; any other encoding reads as 0 (unknown) once converted.
static quint64 encodingNumber(std::string_view name)
{
    if (name.empty() || equalIgnoringCase(name, "utf-8") || equalIgnoringCase(name, "utf8"))
        return 4;
    if (equalIgnoringCase(name, "iso-8859-1") || equalIgnoringCase(name, "latin1")
        || equalIgnoringCase(name, "latin-1"))
        return 5;
    return 0;
}

// Gives a null string for absent bytes. UTF-8 goes straight to Qt and other encodings through ICU;
// an encoding ICU does not know, or a failed conversion, is read as UTF-8, so a commit always gets
// some text.
static QString decoded(std::string_view bytes, std::string_view encoding)
{
    if (bytes.data() == nullptr)
        return QString();
    if (encodingNumber(encoding) == 4)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    UErrorCode status = U_ZERO_ERROR;
    // ICU wants a NUL-terminated name, which a view into the commit's text does not offer.
    UConverter *converter = ucnv_open(std::string(encoding).c_str(), &status);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const int32_t length = int32_t(bytes.size());
    // Two UTF-16 units for each byte and one for the end: 10 bytes get 21. Should that be too
    // little, ICU reports a failure and the UTF-8 reading below is used.
    std::vector<UChar> text(size_t(length) * 2 + 1);
    const int32_t written = ucnv_toUChars(converter, text.data(), int32_t(text.size()), bytes.data(), length, &status);
    // Closed before the status is tested, so both returns release the converter.
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString(reinterpret_cast<const QChar *>(text.data()), written);
}

static void readSignature(const Signature &signature, std::string_view encoding, QString &name, QString &email,
                          QDateTime &date, QTimeZone &zone)
{
    // Without a signature the record's fields keep their defaults, rather than showing a date in
    // 1970.
    if (signature.name.data() == nullptr)
        return;
    name = decoded(signature.name, encoding);
    email = decoded(signature.email, encoding);
    date = QDateTime::fromSecsSinceEpoch(signature.time, Qt::UTC);
    // Minutes become seconds: 60 for "+0100" gives 3600. The date itself stays in UTC, with the
    // zone kept beside it.
    zone = TGICommitInformation::timeZoneWithOffset(signature.offsetMinutes * 60);
}

TGICommitInformation fromParts(const Parts &parts)
{
    TGICommitInformation record;
    const std::string_view encoding = parts.encoding.empty() ? std::string_view("UTF-8") : parts.encoding;
    record.commitHash = hashOf(parts.id);
    record.parentHashes.reserve(qsizetype(parts.parentIds.size()));
    for (const git_oid &parent : parts.parentIds)
        record.parentHashes.append(hashOf(&parent));
    // constFirst() must not be called on an empty list, which a root commit has.
    if (!parts.parentIds.empty())
        record.firstParentHash = record.parentHashes.constFirst();
    readSignature(parts.author, encoding, record.authorName, record.authorEmail, record.authorDate,
                  record.authorTimeZone);
    readSignature(parts.committer, encoding, record.committerName, record.committerEmail, record.committerDate,
                  record.committerTimeZone);
    record.messageEncoding = encodingNumber(encoding);
    record.message = decoded(parts.message, encoding);
    // "Fix\n\nDetails\n" has its first line feed at 3: the summary is "Fix", and the rest from 4
    // is trimmed to "Details". A message starting with a blank line would get an empty summary,
    // hence the rule on Parts::message.
    const qsizetype lineEnd = record.message.indexOf(QLatin1Char('\n'));
    record.summary = lineEnd < 0 ? record.message : record.message.left(lineEnd);
    record.body = lineEnd < 0 ? QString(QLatin1String("")) : record.message.mid(lineEnd + 1).trimmed();
    return record;
}

static std::string_view viewOf(const char *text)
{
    // Building a string_view from a null pointer is undefined, and libgit2 gives null for a commit
    // that names no encoding.
    return text ? std::string_view(text) : std::string_view();
}

static Signature signatureOf(const git_signature *signature)
{
    if (!signature)
        return {};
    return {viewOf(signature->name), viewOf(signature->email), signature->when.time, signature->when.offset};
}

TGICommitInformation fromCommit(const git_commit *commit)
{
    const unsigned parentCount = git_commit_parentcount(commit);
    QVarLengthArray<git_oid, 2> parents;
    for (unsigned index = 0; index < parentCount; ++index)
        parents.append(*git_commit_parent_id(commit, index));
    Parts parts;
    parts.id = git_commit_id(commit);
    // The span is taken after the last append, since growing the array can move its storage. The
    // array must stay alive through fromParts().
    parts.parentIds = std::span<const git_oid>(parents.constData(), size_t(parents.size()));
    parts.author = signatureOf(git_commit_author(commit));
    parts.committer = signatureOf(git_commit_committer(commit));
    parts.encoding = viewOf(git_commit_message_encoding(commit));
    parts.message = viewOf(git_commit_message(commit));
    return fromParts(parts);
}

} // namespace TGICommitRecord
