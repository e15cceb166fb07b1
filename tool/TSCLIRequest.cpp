/*
 * Builds the records that tsdiff sends to the application and turns them into nested CBOR maps.
 * Paths enter as TSCLIRequestFile values, which take a canonical path while the file exists;
 * withRelativePath gathers them into a list, resolves those canonical paths and refuses
 * duplicates, and recursiveContents does so for each pair found in two folders. Git summaries go
 * through summaryItem and addFile without a look at the disk. Encoding runs from the outer record
 * inwards, each toCbor calling those of the records it holds. Failures come back as an empty
 * optional, with a text if the caller passed a string for it.
 */
#include "TSCLIRequest.h"

#include "TSCLINativeName.h"
#include "TSCLIProcessInformation.h"
#include "TSCLIProcessName.h"
#include "TSGitNameStatus.h"
#include "TSLDebugLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kClassKey[] = "$class";
constexpr char kDevNullPath[] = "/dev/null";

// Starts a record's map with the class key already in it, so a toCbor adds only its own fields.
TSCLICborValue archive(const char *className)
{
    TSCLICborValue map = TSCLICborValue::map();
    map.insert(kClassKey, TSCLICborValue::text(className));
    return map;
}

// An absent value leaves no key, while a present but empty string still gets one, so the two stay
// distinct. The text goes through wireText because names are held as raw system bytes, and CBOR
// text has to be UTF-8.
void encodeText(TSCLICborValue &map, const char *key, const std::optional<std::string> &value)
{
    if (value)
        map.insert(key, TSCLICborValue::text(TSCLINativeName::wireText(*value)));
}

void encodeBool(TSCLICborValue &map, const char *key, const std::optional<bool> &value)
{
    if (value)
        map.insert(key, TSCLICborValue::boolean(*value));
}

template <typename T> void encodeRecord(TSCLICborValue &map, const char *key, const std::optional<T> &value)
{
    if (value)
        map.insert(key, value->toCbor());
}

// An empty vector still gives an array, so a list without files is written as an empty array and
// not as a missing key.
template <typename T> TSCLICborValue encodeRecords(const std::vector<T> &records)
{
    TSCLICborValue array = TSCLICborValue::array();
    for (const T &record : records)
        array.append(record.toCbor());
    return array;
}

// The path with every link and "." or ".." resolved; empty when nothing is there.
std::string canonicalPath(const std::string &path)
{
    // realpath may fill up to PATH_MAX bytes of a buffer it is given, so the array must not be
    // made smaller.
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// stat follows links, so a link whose target is gone counts as missing.
bool exists(const std::string &path)
{
    struct stat status;
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

// Also true for "." and "..", which readdir returns and which would otherwise make collectFiles
// recurse without end.
bool isHidden(const char *name)
{
    return name[0] == '.';
}

// Relative paths of the regular, non-hidden files below a folder, in hidden
// folders neither; links to files count, links to folders are not followed.
void collectFiles(const std::string &folder, const std::string &prefix, std::set<std::string> &paths)
{
    DIR *directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        if (isHidden(entry->d_name))
            continue;
        const std::string path = folder + '/' + entry->d_name;
        // lstat looks at the entry itself and decides on recursion, so a link to a folder, which
        // could lead back up the tree, is not entered. stat then looks through a link, so a link
        // to a regular file is listed under its own name, while sockets, pipes and broken links
        // drop out.
        struct stat link, target;
        if (::lstat(path.c_str(), &link) != 0)
            continue;
        if (S_ISDIR(link.st_mode))
            collectFiles(path, prefix + entry->d_name + '/', paths);
        else if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
            paths.insert(prefix + entry->d_name);
    }
    ::closedir(directory);
}

// Gives an empty set for a plain file, a missing path and a folder without visible files alike;
// recursiveContents relies on that to fall back to a single pair. The folder itself may be a link,
// as the walk begins at its canonical path.
std::set<std::string> relativeFilePaths(const std::string &folder)
{
    std::set<std::string> paths;
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return paths;
    collectFiles(canonicalPath(folder), std::string(), paths);
    return paths;
}

// The tool's own folder is used only when the parent's cannot be had; the result is empty when
// both fail.
std::string workingDirectoryOfParent()
{
    const auto parent = TSCLIProcessInformation(getppid());
    std::string directory = parent.workingDirectory();
    if (directory.empty()) {
        char current[PATH_MAX];
        directory = ::getcwd(current, sizeof current) ? current : "";
    }
    return directory;
}

// Other letters, such as git's "M" for a modified file, fall to Changed.
TSCLIRequestFileList::Status statusOfGitStatus(char status)
{
    switch (status) {
    case 'R':
        return TSCLIRequestFileList::Moved;
    case 'C':
        return TSCLIRequestFileList::Copied;
    case 'D':
        return TSCLIRequestFileList::Removed;
    case 'A':
        return TSCLIRequestFileList::Added;
    default:
        return TSCLIRequestFileList::Changed;
    }
}

} // namespace

// Rebuilds the path from the components it keeps, without looking at the disk, so links are not
// resolved. "/a/./b/../c/" keeps a, skips ".", adds b, takes b back at "..", adds c and ignores
// the empty last part, giving "/a/c". An empty path stays empty, while one that cancels out, such
// as "a/..", becomes ".".
std::string TSCLICleanPath(const std::string &path)
{
    if (path.empty())
        return path;
    const bool absolute = path.front() == '/';
    std::vector<std::string> components;
    size_t start = 0;
    // The bound is inclusive because start may equal the size, as after a trailing slash; find
    // then gives npos, min turns it into the size, the component is empty and the next start ends
    // the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string component = path.substr(start, end - start);
        if (component == "..") {
            // A ".." with nothing before it to cancel stays, and a second one must not cancel the
            // first, so "../../x" is unchanged.
            if (!components.empty() && components.back() != "..")
                components.pop_back();
            else
                components.push_back(component);
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string clean = absolute ? "/" : "";
    for (size_t index = 0; index < components.size(); ++index)
        clean += (index ? "/" : "") + components[index];
    return clean.empty() ? "." : clean;
}

std::optional<TSCLIRequestFile> TSCLIRequestFile::expected(const std::string &path, std::optional<bool> temporary,
                                                           std::optional<bool> deletedOnExit, std::string *error)
{
    if (!exists(path)) {
        if (error)
            *error = std::string(TSCLIProcessName()) + ": \"" + path + "\": No such file or directory";
        return std::nullopt;
    }
    // The path stays as given, and its canonical form goes into the bookmark for resolveBookmark
    // to use later.
    return TSCLIRequestFile{path, temporary, deletedOnExit, canonicalPath(path)};
}

std::optional<TSCLIRequestFile> TSCLIRequestFile::changesetItem(const std::string &path, std::optional<bool> temporary,
                                                                std::optional<bool> deletedOnExit, std::string *error)
{
    if (!exists(path))
        return TSCLIRequestFile{std::string(kDevNullPath), std::nullopt, std::nullopt, std::nullopt};
    return expected(path, temporary, deletedOnExit, error);
}

TSCLIRequestFile TSCLIRequestFile::summaryItem(const std::string &path)
{
    // The flags are false and not unset, so toCbor writes both keys.
    return TSCLIRequestFile{TSCLINativeName::readableText(path), false, false, std::nullopt};
}

void TSCLIRequestFile::resolveBookmark()
{
    if (!bookmark)
        return;
    // Only an absolute bookmark is looked up; a relative one would depend on the tool's current
    // folder.
    std::string resolved = bookmark->starts_with('/') ? canonicalPath(*bookmark) : std::string();
    if (!resolved.empty() && !TSCLINativeName::isUTF8(resolved))
        resolved = TSCLINativeName::aliasForNativePath(resolved);
    if (resolved.empty()) {
        // With the path cleared, toCbor leaves out "filePath", and withRelativePath keeps the file
        // in its list but skips the duplicate check for it.
        filePath.reset();
        TSLDebugLog("Failed to create file url from bookmark with error : " + TSCLINativeName::wireText(*bookmark));
        return;
    }
    filePath = TSCLICleanPath(resolved);
}

TSCLICborValue TSCLIRequestFile::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedFile");
    encodeText(map, "filePath", filePath);
    encodeBool(map, "temporary", temporary);
    encodeBool(map, "deletedOnExit", deletedOnExit);
    // Sent as bytes and not as text, since a canonical path need not be UTF-8 and is passed on
    // here unconverted.
    if (bookmark)
        map.insert("URLBookmarkData", TSCLICborValue::bytes(*bookmark));
    return map;
}

// The order of calls matters, as the status is read off what is already in the list. When the left
// side of a pair is missing the list is still empty and becomes Added; when the right side is
// missing the left one is already in it and the list becomes Removed. An ordinary file leaves the
// status alone.
void TSCLIRequestFileList::addFile(const std::optional<TSCLIRequestFile> &file)
{
    if (!file || file->filePath == kDevNullPath) {
        status = files.empty() ? Added : Removed;
        return;
    }
    files.push_back(*file);
}

std::optional<TSCLIRequestFileList>
TSCLIRequestFileList::withRelativePath(const std::optional<std::string> &relativePath,
                                       const std::vector<TSCLIRequestFile> &files, std::string *error,
                                       bool pairMayBeOneFile)
{
    TSCLIRequestFileList list;
    list.relativePath = relativePath;
    std::set<std::string> seen;
    for (const TSCLIRequestFile &file : files) {
        const size_t count = list.files.size();
        list.addFile(file);
        // addFile may append nothing; without this check back() would give the file before, or be
        // called on an empty vector.
        if (list.files.size() == count)
            continue;
        TSCLIRequestFile &resolved = list.files.back();
        resolved.resolveBookmark();
        if (!resolved.filePath)
            continue;
        const std::string standardized = TSCLICleanPath(*resolved.filePath);
        // Resolved paths are compared, so two names that reach one file through a link are
        // duplicates too. The exception counts the files passed in, not those appended.
        if (seen.contains(standardized) && !(pairMayBeOneFile && files.size() == 2)) {
            if (error)
                *error = std::string(TSCLIProcessName()) + ": " + standardized
                    + ": cannot use duplicate files within the same file list";
            return std::nullopt;
        }
        seen.insert(standardized);
    }
    return list;
}

// For the directory "/work" and the paths "/tmp/a" and "/work/src/b.c", the first does not match
// and the second gives "src/b.c".
std::optional<std::string> TSCLIRequestFileList::relativePathForCurrentDirectory(const std::string &directory,
                                                                                 const std::vector<std::string> &paths)
{
    if (directory.empty())
        return std::nullopt;
    const std::string folder = TSCLICleanPath(directory);
    for (const std::string &path : paths) {
        const std::string standardized = TSCLICleanPath(path);
        // The slash keeps "/workshop/x" from counting as below "/work", and the size check rules
        // out the folder itself.
        if (standardized.starts_with(folder) && standardized.size() > folder.size()
            && standardized[folder.size()] == '/')
            return standardized.substr(folder.size() + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<TSCLIRequestFileList>>
TSCLIRequestFileList::recursiveContents(const std::string &left, std::optional<bool> leftTemporary,
                                        std::optional<bool> leftDeletedOnExit, const std::string &right,
                                        std::optional<bool> rightTemporary, std::optional<bool> rightDeletedOnExit,
                                        const std::optional<std::string> &relativePath, std::string *error)
{
    const std::string leftPath = TSCLICleanPath(left);
    const std::string rightPath = TSCLICleanPath(right);
    const std::set<std::string> leftItems = relativeFilePaths(leftPath);
    const std::set<std::string> rightItems = relativeFilePaths(rightPath);
    // Makes the list for one pair. A file found on one side only ends up as a single entry marked
    // added or removed, through the "/dev/null" item.
    const auto pairList = [&](const std::string &leftFile, const std::string &rightFile,
                              const std::optional<std::string> &itemPath) -> std::optional<TSCLIRequestFileList> {
        const auto leftItem = TSCLIRequestFile::changesetItem(leftFile, leftTemporary, leftDeletedOnExit, error);
        if (!leftItem)
            return std::nullopt;
        const auto rightItem = TSCLIRequestFile::changesetItem(rightFile, rightTemporary, rightDeletedOnExit, error);
        if (!rightItem)
            return std::nullopt;
        return withRelativePath(itemPath, {*leftItem, *rightItem}, error);
    };
    std::vector<TSCLIRequestFileList> lists;
    // With no items on one side the two paths themselves become the pair, and a relative path that
    // was not given is worked out from the parent's folder, trying the left path first.
    if (leftItems.empty() || rightItems.empty()) {
        const std::optional<std::string> itemPath = relativePath
            ? relativePath
            : relativePathForCurrentDirectory(workingDirectoryOfParent(), {leftPath, rightPath});
        auto list = pairList(leftPath, rightPath, itemPath);
        if (!list)
            return std::nullopt;
        lists.push_back(std::move(*list));
        return lists;
    }
    // The set keeps the union sorted and free of repeats: a and b on the left with b and c on the
    // right give a, b, c. Then a is marked removed, c added, and b stays a changed pair.
    std::set<std::string> items = leftItems;
    items.insert(rightItems.begin(), rightItems.end());
    for (const std::string &item : items) {
        auto list
            = pairList(leftPath + '/' + item, rightPath + '/' + item, relativePath ? *relativePath + '/' + item : item);
        if (!list)
            return std::nullopt;
        lists.push_back(std::move(*list));
    }
    return lists;
}

TSCLICborValue TSCLIRequestFileList::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedFileList");
    // Files and status are written even when the vector is empty or the status is 0.
    map.insert("files", encodeRecords(files));
    map.insert("status", TSCLICborValue::integer(status));
    encodeText(map, "relativePath", relativePath);
    encodeText(map, "label", label);
    return map;
}

TSCLICborValue TSCLIRequestChangeset::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedChangeset");
    map.insert("fileLists", encodeRecords(fileLists));
    encodeText(map, "label", label);
    return map;
}

TSCLIRequestChangesetSummary TSCLIRequestChangesetSummary::fromGitSummaryRecords(const std::string &records)
{
    TSCLIRequestChangesetSummary summary;
    for (const TSGitNameStatusRecord &record : TSGitNameStatusRecords(records)) {
        TSCLIRequestFileList list;
        // The status comes from git's letter, and addFile leaves it alone for ordinary paths. For
        // two paths the old one goes in first, so their position tells them apart.
        list.status = statusOfGitStatus(record.status);
        if (record.hasTwoPaths())
            list.addFile(TSCLIRequestFile::summaryItem(record.oldPath));
        list.addFile(TSCLIRequestFile::summaryItem(record.path));
        summary.fileLists.push_back(std::move(list));
    }
    return summary;
}

TSCLICborValue TSCLIRequestChangesetSummary::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedChangesetSummary");
    map.insert("fileLists", encodeRecords(fileLists));
    encodeText(map, "UUIDForProcess", UUIDForProcess);
    return map;
}

TSCLICborValue TSCLIRequestPartialChangeset::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedPartialChangeset");
    encodeRecord(map, "fileList", fileList);
    encodeText(map, "UUID", UUID);
    encodeText(map, "UUIDForProcess", UUIDForProcess);
    encodeText(map, "label", label);
    // An absent number gets no key, so a 0 that was set remains distinct from none.
    if (gitPairNumber)
        map.insert("gitPairNumber", TSCLICborValue::integer(*gitPairNumber));
    return map;
}

TSCLICborValue TSCLIRequestMerge::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedMerge");
    encodeRecord(map, "fileList", fileList);
    encodeRecord(map, "outputFile", outputFile);
    encodeRecord(map, "baseFile", baseFile);
    encodeText(map, "label", label);
    return map;
}

// Unset payloads leave no key, so the keys present show which kind of request it is.
// waitForTabClose and parentPID have no absent state and are written each time.
TSCLICborValue TSCLIRequest::toCbor() const
{
    TSCLICborValue map = archive("TSCLISerializedDiffInvocation");
    encodeRecord(map, "fileList", fileList);
    encodeRecord(map, "changeset", changeset);
    encodeRecord(map, "partialChangeset", partialChangeset);
    encodeRecord(map, "changesetSummary", changesetSummary);
    encodeRecord(map, "merge", merge);
    map.insert("waitForTabClose", TSCLICborValue::boolean(waitForTabClose));
    encodeBool(map, "forceStatic", forceStatic);
    map.insert("parentPID", TSCLICborValue::integer(parentPID));
    // Not done through encodeText, because this name goes through readableText and not wireText.
    if (parentProcessName)
        map.insert("parentProcessName", TSCLICborValue::text(TSCLINativeName::readableText(*parentProcessName)));
    return map;
}
