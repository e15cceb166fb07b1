/*
 * Turns one object-database entry into a commit's ids, time and record, first by slicing its raw
 * text and, where that text is not in the strict form, through libgit2's parsed commit. read()
 * runs readText(), which takes the header lines in their fixed order through PlainCommitText, and
 * turns to fromCommit() on a refusal. A result therefore holds either m_text, which the views in
 * m_parts point into, or m_commit, and record() chooses its way by testing m_commit. Names, emails
 * and messages stay undecoded until record() hands them on.
 */
#include "TGICommitObject.h"

#include <array>
#include <cstring>

namespace {

// Reads a commit's text line by line as git writes it, and refuses anything
// else: the caller then leaves the text to libgit2, whose reading of unusual
// text (repeated authors, odd time zones, NULs in a name) the record keeps.
class PlainCommitText
{
public:
    // Keeps a view only, so the text must outlive the reader and the pieces it hands out.
    explicit PlainCommitText(std::string_view text)
        : m_text(text)
    {
    }

    bool startsWith(std::string_view prefix) const { return m_text.substr(0, prefix.size()) == prefix; }

    // The line after the prefix, without its line feed; none when the text has no such whole line.
    std::optional<std::string_view> line(std::string_view prefix)
    {
        if (!startsWith(prefix))
            return std::nullopt;
        const size_t end = m_text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view value = m_text.substr(prefix.size(), end - prefix.size());
        // The text moves on only after a whole line matched; a refusal leaves the reader where it
        // stood.
        m_text.remove_prefix(end + 1);
        return value;
    }

    // What follows the header's closing blank line, up to a NUL; empty without that line.
    std::string_view messageAfterHeader(std::string_view &encoding)
    {
        while (!m_text.empty()) {
            if (m_text.front() == '\n') {
                std::string_view message = m_text.substr(1);
                // Without a NUL, find() gives npos, the largest size_t, and min() keeps the whole
                // message.
                message = message.substr(0, std::min(message.size(), message.find('\0')));
                while (!message.empty() && message.front() == '\n')
                    message.remove_prefix(1);
                return message;
            }
            const size_t end = std::min(m_text.size(), m_text.find('\n'));
            // Nine is the length of the prefix. A later encoding line replaces an earlier one;
            // other header lines are passed over.
            if (startsWith("encoding "))
                encoding = m_text.substr(9, end - 9);
            // A last line without a line feed has end equal to the size, and end + 1 would take
            // remove_prefix() out of range.
            m_text.remove_prefix(std::min(m_text.size(), end + 1));
        }
        return std::string_view("", 0);
    }

private:
    std::string_view m_text;
};

// Lower-case digits only, as git writes ids; libgit2 reads any other.
constexpr std::array<signed char, 256> hexadecimalDigits = [] {
    std::array<signed char, 256> digits{};
    // The negative value marks a byte that is no digit; readId() finds it by its sign.
    digits.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        digits['0' + digit] = static_cast<signed char>(digit);
    for (int digit = 0; digit < 6; ++digit)
        digits['a' + digit] = static_cast<signed char>(10 + digit);
    return digits;
}();

} // namespace

// Joins two digits into each byte: "a3" gives 10 << 4 | 3 = 163. A single -1 makes the gathered
// value negative for good, so one test after the loop is enough. The id is overwritten even when
// the answer is false and must not be used then.
bool TGICommitObject::readId(std::string_view text, git_oid &id)
{
    if (text.size() != GIT_OID_HEXSZ)
        return false;
    int invalid = 0;
    for (size_t index = 0; index < GIT_OID_RAWSZ; ++index) {
        const int high = hexadecimalDigits[static_cast<unsigned char>(text[2 * index])];
        const int low = hexadecimalDigits[static_cast<unsigned char>(text[2 * index + 1])];
        invalid |= high | low;
        id.id[index] = static_cast<unsigned char>(high << 4 | low);
    }
    return invalid >= 0;
}

namespace {

bool isSpace(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Digits only, and fewer than can overflow.
std::optional<long long> number(std::string_view digits)
{
    // Eighteen nines are still below the largest long long, about 9.22e18, so the loop needs no
    // overflow check.
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

// "Name <email> 1600000000 +0100": the name before the last '<', the email up
// to the last '>', each trimmed, then the time and a zone of at most 14 hours.
std::optional<TGICommitRecord::Signature> readSignature(std::string_view line)
{
    const size_t emailStart = line.rfind('<');
    const size_t emailEnd = line.rfind('>');
    if (emailStart == std::string_view::npos || emailEnd == std::string_view::npos || emailEnd <= emailStart)
        return std::nullopt;
    const std::string_view when = line.substr(emailEnd + 1);
    // Eight characters are the least that fit: a space, one digit, a space and a five-character
    // zone. This also keeps the subtractions below from wrapping around.
    if (when.size() < 8 || when.front() != ' ')
        return std::nullopt;
    // For " 1600000000 +0100", 17 characters long, the zone starts at 12, the time is the ten
    // digits from 1, and the space between them is at 11.
    const size_t zoneStart = when.size() - 5;
    const std::optional<long long> time = number(when.substr(1, zoneStart - 2));
    const std::optional<long long> zone = number(when.substr(zoneStart + 1));
    const char sign = when[zoneStart];
    if (!time || !zone || when[zoneStart - 1] != ' ' || (sign != '+' && sign != '-') || *zone / 100 > 14
        || *zone % 100 > 59)
        return std::nullopt;
    // The zone's digits are hours and minutes, not a count: "-0530" reads as 530, gives 5 * 60 +
    // 30 = 330 and is returned as -330.
    const int offsetMinutes = int(*zone / 100 * 60 + *zone % 100);
    return TGICommitRecord::Signature{trimmed(line.substr(0, emailStart)),
                                      trimmed(line.substr(emailStart + 1, emailEnd - emailStart - 1)),
                                      git_time_t(*time), sign == '-' ? -offsetMinutes : offsetMinutes};
}

} // namespace

// May set the tree and some parents before it refuses, so after false the object has to be
// dropped, as read() does.
bool TGICommitObject::readText(std::string_view text)
{
    // A NUL matters here only in the header; one in the message just ends it. Without a blank line
    // headerEnd is npos and the whole text is checked.
    const size_t headerEnd = text.find("\n\n");
    if (text.substr(0, headerEnd).find('\0') != std::string_view::npos)
        return false;
    PlainCommitText reader(text);
    const std::optional<std::string_view> tree = reader.line("tree ");
    if (!tree || !readId(*tree, m_treeId))
        return false;
    while (reader.startsWith("parent ")) {
        const std::optional<std::string_view> parent = reader.line("parent ");
        git_oid parentId;
        if (!parent || !readId(*parent, parentId))
            return false;
        m_parentIds.append(parentId);
    }
    const std::optional<std::string_view> author = reader.line("author ");
    // A second author line is left to libgit2, which decides which one counts.
    if (!author || reader.startsWith("author "))
        return false;
    const std::optional<std::string_view> committer = reader.line("committer ");
    if (!committer)
        return false;
    const std::optional<TGICommitRecord::Signature> authorSignature = readSignature(*author);
    const std::optional<TGICommitRecord::Signature> committerSignature = readSignature(*committer);
    if (!authorSignature || !committerSignature)
        return false;
    m_parts.author = *authorSignature;
    m_parts.committer = *committerSignature;
    m_parts.message = reader.messageAfterHeader(m_parts.encoding);
    return true;
}

std::optional<TGICommitObject> TGICommitObject::read(git_odb *database, git_repository *repository, const git_oid &id)
{
    git_odb_object *text = nullptr;
    if (git_odb_read(&text, database, &id) != 0)
        return std::nullopt;
    // Owned before the type is tested, so that the return for a tree, blob or tag frees it too.
    TGIGitOdbObjectHandle ownedText(text);
    if (git_odb_object_type(text) != GIT_OBJECT_COMMIT)
        return std::nullopt;
    TGICommitObject commit;
    git_oid_cpy(&commit.m_id, &id);
    if (commit.readText({static_cast<const char *>(git_odb_object_data(text)), git_odb_object_size(text)})) {
        // The views in m_parts point into this object's data. Moving the handle passes on the
        // pointer and leaves the bytes in place, so they stay valid.
        commit.m_text = std::move(ownedText);
        return commit;
    }
    git_commit *parsed = nullptr;
    if (git_commit_lookup(&parsed, repository, &id) != 0)
        return std::nullopt;
    // The temporary handle lives until the return expression is done, by which time fromCommit()
    // holds its own reference.
    return fromCommit(TGIGitCommitHandle(parsed).get());
}

std::optional<TGICommitObject> TGICommitObject::fromCommit(const git_commit *commit)
{
    git_object *copy = nullptr;
    // Takes a reference of its own, so the caller still has to free the commit it passed.
    if (!commit || git_object_dup(&copy, reinterpret_cast<git_object *>(const_cast<git_commit *>(commit))) != 0)
        return std::nullopt;
    TGICommitObject object;
    object.m_commit.reset(reinterpret_cast<git_commit *>(copy));
    git_oid_cpy(&object.m_id, git_commit_id(commit));
    git_oid_cpy(&object.m_treeId, git_commit_tree_id(commit));
    const unsigned parentCount = git_commit_parentcount(commit);
    for (unsigned index = 0; index < parentCount; ++index)
        object.m_parentIds.append(*git_commit_parent_id(commit, index));
    // Only time() reads m_parts in this form; record() goes to m_commit for the rest.
    object.m_parts.committer.time = git_commit_time(commit);
    return object;
}

std::optional<git_oid> TGICommitObject::plainTreeId(std::string_view text)
{
    git_oid treeId;
    // The size test comes first: with 5 characters of prefix and 40 of id, the line feed is at
    // index 45, so at least 46 bytes are needed.
    if (text.size() <= 5 + GIT_OID_HEXSZ || text.substr(0, 5) != "tree " || text[5 + GIT_OID_HEXSZ] != '\n'
        || !readId(text.substr(5, GIT_OID_HEXSZ), treeId))
        return std::nullopt;
    return treeId;
}

TGICommitInformation TGICommitObject::record() const
{
    if (m_commit)
        return TGICommitRecord::fromCommit(m_commit.get());
    // The id and the parents are filled into a copy at each call, because pointers to this
    // object's own members, kept in m_parts, would dangle once the object is moved.
    TGICommitRecord::Parts parts = m_parts;
    parts.id = &m_id;
    parts.parentIds = parentIds();
    return TGICommitRecord::fromParts(parts);
}
