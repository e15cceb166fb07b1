#pragma once

#include "TSCLIArgumentParserDelegate.h"
#include "TSCLIError.h"
#include "TSCLIFileArgument.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The tool's command-line grammar: a recursive-descent parser with one token
// of look-ahead that turns the arguments into exactly one command and hands it
// to its delegate once the whole list has parsed. One parser per run; the
// cursor only moves forward. Main thread.
class TSCLIArgumentParser
{
public:
    static std::string unexpectedArgumentMessage(const std::string &argument)
    {
        return "unexpected argument: " + argument;
    }
    static std::string onlyOneOfMessage(const std::string &options)
    {
        return "Only one of " + options + " may be specified.";
    }
    static std::string expectsArgumentMessage(const std::string &option) { return option + " expects an argument"; }
    static inline const std::string MergeRequiresOutputMessage
        = "merges require that a valid --output path be specified.";

    // The raw arguments, program path first. Arguments in globalFlags that come
    // before the first "--" are taken out of the token list and remembered.
    TSCLIArgumentParser(const std::vector<std::string> &arguments, const std::set<std::string> &globalFlags = {});

    bool wasGlobalFlagSet(const std::string &flag) const { return m_globalFlagsSet.contains(flag); }

    // Parses the whole list; on success makes one delegate call and answers
    // true. On failure answers false with the parse error, which may be absent.
    bool parseWithError(std::optional<TSCLIError> *error);

    const std::vector<std::string> &arguments() const { return m_arguments; }
    const std::string &programPath() const { return m_programPath; }
    const std::optional<TSCLIFileArgument> &stdinTempFile() const { return m_stdinTempFile; }
    // The copy of standard input, taken by the first "-", "/dev/stdin" or
    // "/dev/fd/0" file, else put first in the diff command's files.
    void setStdinTempFile(std::optional<TSCLIFileArgument> file) { m_stdinTempFile = std::move(file); }
    TSCLIArgumentParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSCLIArgumentParserDelegate *delegate) { m_delegate = delegate; }

    static const std::vector<std::string> &waitExclusiveOptions();
    static const std::vector<std::string> &snapshotExclusiveOptions();
    static const std::vector<std::string> &fileStatusExclusiveOptions();

private:
    enum class Outcome { NoMatch, Failed, Parsed };
    using Command = std::function<void()>;
    using Block = std::function<void(const std::string &token, bool &success)>;

    // Commands, tried in this order; the first whose token matches decides.
    Outcome parseVersion(Command &command);
    Outcome parseShortVersion(Command &command);
    Outcome parseDebugVersion(Command &command);
    Outcome parseHelp(Command &command);
    Outcome parseResetFileAccess(Command &command);
    Outcome parseCrash(Command &command);
    Outcome parsePartialChangeset(Command &command);
    Outcome parseMarkChangesetAsClosed(Command &command);
    Outcome parseChangeset(Command &command);
    Outcome parseMerge(Command &command);
    Outcome parseDiff(Command &command);

    // Options.
    bool parseLabel(std::optional<std::string> &label);
    bool parseWait(bool &wait);
    bool parseWaitDebugger();
    bool parseRelativePath(std::optional<std::string> &relativePath);
    bool parseStatic(bool &forceStatic);
    bool parseUUID(std::optional<std::string> &UUID);
    bool parseOutputPath(std::optional<std::string> &outputPath);
    bool parseCommonBaseFile(std::optional<std::string> &commonBaseFile);
    bool parseDiffFlag();
    bool parseFileDelimiter();

    // Files.
    void parseFiles(std::vector<TSCLIFileArgument> &files);
    bool parseFile(TSCLIFileArgument &file);
    void parseFileOptionsIntoIsTemporary(std::optional<bool> &isTemporary);
    bool parseIsTemporary(std::optional<bool> &isTemporary);
    bool parseFileListWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right);
    bool parseFileStatusAndFileWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right);
    Outcome parseFileListWithRelativePath(std::optional<std::string> &relativePath, TSCLIFileArgument &left,
                                          TSCLIFileArgument &right);
    bool consumeStdInTmpFileIntoFile(const std::string &path, TSCLIFileArgument &file);

    // Primitives: every match goes through consumeString.
    bool consumeString(const std::optional<std::string> &string, const std::vector<std::string> *exclusiveOptions,
                       const Block &block);
    bool consumeOption(const std::string &option);
    bool consumeOption(const std::string &option, const std::vector<std::string> &exclusiveOptions,
                       const Block &block = {});
    bool consumeStringWithBlock(const Block &block);
    bool expectStringWithReason(const std::string &reason, const Block &block);
    bool consumeOptionExpectingArgument(const std::string &option, const std::vector<std::string> &exclusiveOptions,
                                        std::optional<std::string> &argument);
    bool isSuccessful() const { return !m_parseError.has_value(); }
    void recordError(const std::string &message) { m_parseError = TSCLIError(message); }

    std::vector<std::string> m_arguments;
    size_t m_cursor = 1;
    std::optional<TSCLIFileArgument> m_stdinTempFile;
    std::string m_programPath;
    TSCLIArgumentParserDelegate *m_delegate = nullptr;
    std::set<std::string> m_globalFlagsSet;
    std::optional<TSCLIError> m_parseError;
    std::set<std::string> m_parsedOptions;
};
