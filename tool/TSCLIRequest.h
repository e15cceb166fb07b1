#pragma once

#include "TSCLICbor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// tsdiff's side of the records it sends the application: it builds them and
// encodes them, the application decodes them into its own (the
// TSCLISerialized* classes) and a test holds the two to the same bytes. Each
// record is a CBOR map that names its class under "$class"; an absent
// optional field has no key at all. Names are held in the system's bytes.
// Plain values.

// A comparison's file: the path as given and its canonical path (the
// "bookmark"), taken while the file exists.
struct TSCLIRequestFile
{
    std::optional<std::string> filePath;
    std::optional<bool> temporary;
    std::optional<bool> deletedOnExit;
    std::optional<std::string> bookmark;

    // Nothing, with "<name>: "<path>": No such file or directory", when nothing exists at the path.
    static std::optional<TSCLIRequestFile> expected(const std::string &path, std::optional<bool> temporary,
                                                    std::optional<bool> deletedOnExit, std::string *error);
    // As above, but a missing file becomes a file whose only field is "/dev/null".
    static std::optional<TSCLIRequestFile> changesetItem(const std::string &path, std::optional<bool> temporary,
                                                         std::optional<bool> deletedOnExit, std::string *error);
    // A path from git's summary: not temporary, not deleted, no bookmark; it
    // travels as shown (U+FFFD for each byte that is not UTF-8).
    static TSCLIRequestFile summaryItem(const std::string &path);

    // Points the path at the file the bookmark names (through an alias for a
    // name that is not UTF-8); a bookmark that names nothing leaves no path.
    void resolveBookmark();
    TSCLICborValue toCbor() const;
};

struct TSCLIRequestFileList
{
    enum Status : std::int64_t { Changed = 0, Added = 1, Removed = 2, Moved = 3, Copied = 4 };

    std::vector<TSCLIRequestFile> files;
    std::int64_t status = Changed;
    std::optional<std::string> relativePath;
    std::optional<std::string> label;

    // Appends the file; a missing file or one at "/dev/null" is not appended
    // but marks the list added (still empty) or removed (one file in it).
    void addFile(const std::optional<TSCLIRequestFile> &file);
    // Resolves each file; fails with "<name>: <path>: cannot use duplicate
    // files within the same file list" as soon as a file repeats one before
    // it, unless the two sides of a pair may be one file: git hands over the
    // work tree's file as both sides of a change that leaves the content as
    // it is (a change of mode).
    static std::optional<TSCLIRequestFileList> withRelativePath(const std::optional<std::string> &relativePath,
                                                                const std::vector<TSCLIRequestFile> &files,
                                                                std::string *error, bool pairMayBeOneFile = false);
    // The first path below the directory, relative to it.
    static std::optional<std::string> relativePathForCurrentDirectory(const std::string &directory,
                                                                      const std::vector<std::string> &paths);
    // The file lists of one changeset item: one per relative path of the union
    // of two folders' regular, non-hidden files, sorted; or one list of the two
    // sides when either is a file or a folder is empty.
    static std::optional<std::vector<TSCLIRequestFileList>>
    recursiveContents(const std::string &left, std::optional<bool> leftTemporary, std::optional<bool> leftDeletedOnExit,
                      const std::string &right, std::optional<bool> rightTemporary,
                      std::optional<bool> rightDeletedOnExit, const std::optional<std::string> &relativePath,
                      std::string *error);
    TSCLICborValue toCbor() const;
};

struct TSCLIRequestChangeset
{
    std::vector<TSCLIRequestFileList> fileLists;
    std::optional<std::string> label;
    TSCLICborValue toCbor() const;
};

struct TSCLIRequestChangesetSummary
{
    std::vector<TSCLIRequestFileList> fileLists;
    std::optional<std::string> UUIDForProcess;

    // One file list per record of "git diff --name-status -z": a status, then
    // one path, or two (old and new) for a rename or a copy, each ended by a
    // NUL and taken as the file system's bytes (never quoted). "R" is moved,
    // "C" copied, "D" removed, "A" added, anything else changed.
    static TSCLIRequestChangesetSummary fromGitSummaryRecords(const std::string &records);
    TSCLICborValue toCbor() const;
};

struct TSCLIRequestPartialChangeset
{
    std::optional<TSCLIRequestFileList> fileList;
    std::optional<std::string> UUID;
    std::optional<std::string> UUIDForProcess;
    std::optional<std::string> label;
    std::optional<std::int64_t> gitPairNumber;
    TSCLICborValue toCbor() const;
};

struct TSCLIRequestMerge
{
    std::optional<TSCLIRequestFileList> fileList;
    std::optional<TSCLIRequestFile> outputFile;
    std::optional<TSCLIRequestFile> baseFile;
    std::optional<std::string> label;
    TSCLICborValue toCbor() const;
};

// One request: exactly one payload and the facts about the caller.
struct TSCLIRequest
{
    bool waitForTabClose = false;
    std::int32_t parentPID = 0;
    std::optional<std::string> parentProcessName;
    std::optional<bool> forceStatic;
    std::optional<TSCLIRequestFileList> fileList;
    std::optional<TSCLIRequestChangeset> changeset;
    std::optional<TSCLIRequestChangesetSummary> changesetSummary;
    std::optional<TSCLIRequestPartialChangeset> partialChangeset;
    std::optional<TSCLIRequestMerge> merge;

    bool isMerge() const { return merge.has_value(); }
    TSCLICborValue toCbor() const;
};

// QDir::cleanPath's rules on bytes: no empty or "." components, ".." taken
// back where it can be, no trailing slash.
std::string TSCLICleanPath(const std::string &path);
