/*
 * Keeps a list of closed changesets in a file shared between processes, and decides by it whether
 * a changeset is still to be sent. A closure puts the identifier on the list; sending looks it up
 * and runs the caller's block only when it is not there. Access to the list takes a lock, shared
 * for reading and exclusive for a closure's read, change and write, and gives it up before the
 * block runs. The list is parsed by a small strict reader and written whole to a temporary file
 * that then replaces it.
 */
#include "TSChangesetCoordinator.h"

#include "TSCLIProcessInformation.h"
#include "TSChangesetIdentifier.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// flock on a file beside the list: the list itself is replaced by a rename,
// so a lock on it would be lost with the old file.
class ListLock
{
public:
    ListLock(const std::string &listPath, int operation)
    {
        m_descriptor = ::open((listPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A signal can interrupt the wait, so EINTR tries again; other errors end the loop.
        if (m_descriptor >= 0)
            while (::flock(m_descriptor, operation) != 0 && errno == EINTR) { }
    }
    // Closing the descriptor gives up the lock, and O_CLOEXEC keeps a program started meanwhile
    // from holding on to it.
    ~ListLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // A copy would close the same descriptor and end the lock early.
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

private:
    int m_descriptor = -1;
};

std::string defaultFilePath()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (dataHome && *dataHome) {
        folder = dataHome;
    } else {
        const char *home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.local/share";
    }
    return folder + "/Tessellarium/" + TSChangesetCoordinator::FileName;
}

// The small part of XML that a property list of strings uses.
class PropertyListReader
{
public:
    explicit PropertyListReader(std::string text)
        : m_text(std::move(text))
    {
    }

    // Moves through the text once, so a reader serves for one call. Unexpected content gives
    // nothing instead of a partial list.
    std::optional<std::vector<std::string>> strings()
    {
        skipProlog();
        if (!openElement("plist") || !openElement("array"))
            return std::nullopt;
        std::vector<std::string> strings;
        for (;;) {
            skipSpace();
            if (take("</array>"))
                break;
            if (take("<string/>")) {
                strings.emplace_back();
                continue;
            }
            if (!take("<string>"))
                return std::nullopt;
            // Takes the text up to the next closing tag; markup nested in it is refused by
            // unescaped, which accepts no raw "<".
            const size_t end = m_text.find("</string>", m_position);
            if (end == std::string::npos)
                return std::nullopt;
            auto text = unescaped(m_text.substr(m_position, end - m_position));
            if (!text)
                return std::nullopt;
            strings.push_back(std::move(*text));
            m_position = end + std::strlen("</string>");
        }
        skipSpace();
        if (!take("</plist>"))
            return std::nullopt;
        return strings;
    }

private:
    void skipSpace()
    {
        // strchr also finds the NUL that ends its set, so the last test is needed to stop at a NUL
        // byte in the text.
        while (m_position < m_text.size() && std::strchr(" \t\r\n", m_text[m_position]) && m_text[m_position])
            ++m_position;
    }

    // Moves on only after a match, so callers can try one literal after another. The position may
    // equal the size but not pass it, or compare would throw.
    bool take(const char *literal)
    {
        if (m_text.compare(m_position, std::strlen(literal), literal) != 0)
            return false;
        m_position += std::strlen(literal);
        return true;
    }

    // The declaration, comments and the document type, whichever are there.
    void skipProlog()
    {
        for (;;) {
            skipSpace();
            // Comments are tested before "<!", with which they also begin; otherwise a ">" inside
            // a comment would end it.
            const char *end = m_text.compare(m_position, 4, "<!--") == 0 ? "-->"
                : m_text.compare(m_position, 2, "<?") == 0               ? "?>"
                : m_text.compare(m_position, 2, "<!") == 0               ? ">"
                                                                         : nullptr;
            if (!end)
                return;
            const size_t found = m_text.find(end, m_position);
            // An unclosed part moves the position to the end of the text, where openElement finds
            // nothing and the read fails.
            m_position = found == std::string::npos ? m_text.size() : found + std::strlen(end);
        }
    }

    // "<name>" or "<name attributes...>".
    bool openElement(const char *name)
    {
        skipSpace();
        const std::string start = std::string("<") + name;
        if (m_text.compare(m_position, start.size(), start) != 0)
            return false;
        const size_t after = m_position + start.size();
        // The name must end here, so "<plists>" does not pass for "plist".
        if (after >= m_text.size() || (m_text[after] != '>' && m_text[after] != ' '))
            return false;
        const size_t end = m_text.find('>', after);
        // A self-closed element has no closing tag for strings() to find. "<array/>" already fails
        // the test above, "<array />" fails here.
        if (end == std::string::npos || m_text[end - 1] == '/')
            return false;
        m_position = end + 1;
        return true;
    }

    // Decodes in one pass, so the result of an entity is not decoded again. In "a&amp;b" the
    // entity at index 1 gives "&" and the index moves on by 5 to the b. An entity outside the
    // table, numeric ones included, makes the text invalid.
    static std::optional<std::string> unescaped(const std::string &text)
    {
        static const struct
        {
            const char *entity;
            char character;
        } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string result;
        for (size_t index = 0; index < text.size();) {
            if (text[index] == '<')
                return std::nullopt;
            if (text[index] != '&') {
                result += text[index++];
                continue;
            }
            const auto known = std::ranges::find_if(entities, [&](const auto &entry) {
                return text.compare(index, std::strlen(entry.entity), entry.entity) == 0;
            });
            if (known == std::end(entities))
                return std::nullopt;
            result += known->character;
            index += std::strlen(known->entity);
        }
        return result;
    }

    std::string m_text;
    size_t m_position = 0;
};

// Quotes need no escape in element text, so these three are enough for the reader to get the same
// string back.
std::string escaped(const std::string &text)
{
    std::string result;
    for (const char character : text) {
        switch (character) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        default:
            result += character;
        }
    }
    return result;
}

} // namespace

TSChangesetCoordinator::TSChangesetCoordinator()
    : m_filePath(defaultFilePath())
{
}

TSChangesetCoordinator::TSChangesetCoordinator(std::string closedChangesetsFilePath)
    : m_filePath(std::move(closedChangesetsFilePath))
{
}

bool TSChangesetCoordinator::coordinateSendingChangesetForIdentifier(const std::optional<std::string> &identifier,
                                                                     const std::function<void()> &block)
{
    // False means that the block was not run, be it for lack of an identifier or because the
    // changeset is listed as closed.
    if (!identifier)
        return false;
    bool listed = false;
    {
        // The scope ends the lock before the block runs. flock treats two opens of a file as
        // rivals even within one process, so a block that noted a closure under this lock would
        // wait for ever.
        ListLock lock(m_filePath, LOCK_SH);
        // A list that cannot be read counts as empty, so the changeset is sent.
        listed = std::ranges::count(readIdentifiers().value_or(std::vector<std::string>()), *identifier) > 0;
    }
    if (listed)
        return false;
    block();
    return true;
}

void TSChangesetCoordinator::coordinateRemovingChangesetForIdentifier(const std::optional<std::string> &identifier,
                                                                      const std::function<void()> &block)
{
    if (!identifier)
        return;
    // An identifier whose process is gone is not noted, as the next closure would drop it anyway;
    // the block below still runs.
    if (processExistsWithIdentifier(identifier)) {
        // Held from the read to the write; otherwise two closures at once could each write a list
        // that lacks the other's entry.
        ListLock lock(m_filePath, LOCK_EX);
        std::vector<std::string> identifiers = readIdentifiers().value_or(std::vector<std::string>());
        removeObsoleteIdentifiers(identifiers);
        if (std::ranges::count(identifiers, *identifier) == 0)
            identifiers.push_back(*identifier);
        std::string error;
        if (!writeIdentifiers(identifiers, &error))
            syslog(LOG_ERR, "Could not note closure: %s.", error.c_str());
    }
    // coordinateClosingChangesetForIdentifier passes an empty function, and calling one would
    // throw.
    if (block)
        block();
}

void TSChangesetCoordinator::coordinateClosingChangesetForIdentifier(const std::optional<std::string> &identifier)
{
    coordinateRemovingChangesetForIdentifier(identifier, {});
}

std::optional<std::vector<std::string>> TSChangesetCoordinator::readIdentifiers(std::string *error) const
{
    std::ifstream file(m_filePath, std::ios::binary);
    if (!file) {
        if (error)
            *error = m_filePath + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto identifiers
        = PropertyListReader(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()))
              .strings();
    if (!identifiers && error)
        *error = m_filePath + " is not a list of changeset identifiers";
    return identifiers;
}

bool TSChangesetCoordinator::writeIdentifiers(const std::vector<std::string> &identifiers, std::string *error) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n    <array>\n";
    for (const std::string &identifier : identifiers)
        text += "        <string>" + escaped(identifier) + "</string>\n";
    text += "    </array>\n</plist>\n";
    // Lies in the list's own folder so that the rename replaces the list in one step; readers see
    // the old list or the new one.
    const std::string temporary = m_filePath + ".new-" + std::to_string(getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A short write counts as a failure, so a cut-off list does not replace the old one.
    bool written = descriptor >= 0 && ::write(descriptor, text.data(), text.size()) == ssize_t(text.size());
    const int writeError = errno;
    // close stands before written so that it runs for an open descriptor even after a failed
    // write, and an error it reports stops the rename.
    written = descriptor >= 0 && ::close(descriptor) == 0 && written;
    if (written && ::rename(temporary.c_str(), m_filePath.c_str()) == 0)
        return true;
    if (error)
        *error = m_filePath + ": " + std::strerror(descriptor < 0 ? writeError : errno);
    ::unlink(temporary.c_str());
    return false;
}

bool TSChangesetCoordinator::processExistsWithIdentifier(const std::optional<std::string> &identifier)
{
    if (!identifier)
        return false;
    // A UUID names no process to look for, so it counts as existing and leaves the list only by
    // trimming.
    if (TSChangesetIdentifier::identifierRepresentsUUID(*identifier))
        return true;
    // "PID:<pid>-<start>", both whole numbers.
    const std::string components = identifier->substr(4);
    // "PID:123-456" leaves "123-456" with the dash at index 3; strtol must stop exactly there with
    // 123, and "456" is the start.
    const size_t dash = components.find('-');
    if (dash == std::string::npos || components.find('-', dash + 1) != std::string::npos)
        return false;
    char *end = nullptr;
    const long processIdentifier = std::strtol(components.c_str(), &end, 10);
    if (end != components.c_str() + dash || processIdentifier <= 0 || processIdentifier > INT32_MAX)
        return false;
    const std::string startText = components.substr(dash + 1);
    const long long start = std::strtoll(startText.c_str(), &end, 10);
    // strtoll on an empty text also leaves end at the closing NUL, hence the separate test.
    if (startText.empty() || *end != '\0')
        return false;
    const TSCLIProcessInformation process{std::int32_t(processIdentifier)};
    // Systems reuse process numbers, so the start must match as well; a later process with the
    // number 123 does not pass for the one that was named.
    return !process.processName().empty() && process.startSeconds()
        && TSChangesetIdentifier::timestampForSecondsSince1970(*process.startSeconds()) == start;
}

void TSChangesetCoordinator::removeObsoleteIdentifiers(std::vector<std::string> &identifiers)
{
    std::erase_if(identifiers, [](const std::string &identifier) { return !processExistsWithIdentifier(identifier); });
    // Takes the oldest entries from the front. TrimmedCount may be at most MaximumCount + 1, or
    // the range could run past the end.
    if (identifiers.size() > MaximumCount)
        identifiers.erase(identifiers.begin(), identifiers.begin() + TrimmedCount);
}
