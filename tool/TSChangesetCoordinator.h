#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The list of closed changesets, "ClosedChangesets.plist" (an XML property
// list of strings): the tool checks it before it sends a changeset item and
// records closures for "--mark-changeset-as-closed". Every access takes a
// lock on a file beside the list (shared to read, exclusive to rewrite) and
// the list is replaced whole by a rename, so no reader sees half a list. The
// lock is released before a block runs: a block may wait for the
// application. Made for one operation and dropped; any thread.
class TSChangesetCoordinator
{
public:
    static constexpr char FileName[] = "ClosedChangesets.plist";
    // A list longer than this after cleaning loses its oldest TrimmedCount
    // entries before a new one is appended, so it never exceeds 201 entries.
    static constexpr std::size_t MaximumCount = 200;
    static constexpr std::size_t TrimmedCount = 100;

    // The list under the user's data folder ($XDG_DATA_HOME, else
    // ~/.local/share) in "Tessellarium"; the folder is not made here.
    TSChangesetCoordinator();
    explicit TSChangesetCoordinator(std::string closedChangesetsFilePath);

    const std::string &closedChangesetsFilePath() const { return m_filePath; }

    // Runs the block unless the identifier is listed (an unreadable list
    // counts as empty); nothing at all for nothing. Answers whether it ran.
    bool coordinateSendingChangesetForIdentifier(const std::optional<std::string> &identifier,
                                                 const std::function<void()> &block);
    // Records the identifier as closed when it still means something (a UUID,
    // or a process that still runs), then runs the block, if any.
    void coordinateRemovingChangesetForIdentifier(const std::optional<std::string> &identifier,
                                                  const std::function<void()> &block);
    void coordinateClosingChangesetForIdentifier(const std::optional<std::string> &identifier);

    // Nothing, with the reason, for a missing file or one that is no list of strings.
    std::optional<std::vector<std::string>> readIdentifiers(std::string *error = nullptr) const;
    bool writeIdentifiers(const std::vector<std::string> &identifiers, std::string *error = nullptr) const;

    // A UUID always; a process identifier while a process of that number
    // and start time runs.
    static bool processExistsWithIdentifier(const std::optional<std::string> &identifier);
    static void removeObsoleteIdentifiers(std::vector<std::string> &identifiers);

private:
    std::string m_filePath;
};
