/*
 * Turns a finished parse into an action: the method called tells the command, and its parameters
 * carry the options and files already parsed. The parser's delegate pointer starts out null, so
 * setDelegate has to come before parseWithError for a command to have a receiver.
 */
#pragma once

#include "TSCLIFileArgument.h"
#include "TSCLIFileListArgument.h"

#include <string>
#include <vector>

#include <optional>

class TSCLIArgumentParser;

// Receives the one command the parser found. The version-control argument
// forms call the partial-changeset and merge methods with a null parser.
class TSCLIArgumentParserDelegate
{
public:
    virtual ~TSCLIArgumentParserDelegate() = default;

    virtual void parserDidParseHelpCommand(TSCLIArgumentParser *parser) = 0;
    virtual void parserDidParseVersionCommand(TSCLIArgumentParser *parser) = 0;
    virtual void parserDidParseShortVersionCommand(TSCLIArgumentParser *parser) = 0;
    virtual void parserDidParseDebugVersionCommand(TSCLIArgumentParser *parser) = 0;
    virtual void parserDidParseResetFileAccessCommand(TSCLIArgumentParser *parser) = 0;
    virtual void parserDidParseCrashCommand(TSCLIArgumentParser *parser) = 0;
    // An absent UUID, label or relative path arrives as nullopt, which keeps an option left out
    // apart from an empty value. The parser may be null here, so an implementation has to check it
    // before asking for stdinTempFile or a global flag.
    virtual void
    parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *parser, const std::optional<std::string> &UUID,
                                                  const std::optional<std::string> &label,
                                                  const std::optional<std::string> &relativePath, bool shouldWait,
                                                  bool forceStatic, const std::vector<TSCLIFileArgument> &files)
        = 0;
    // The identifier is a plain string, not an optional one: the command cannot be delivered
    // without it.
    virtual void parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *parser,
                                                                    const std::string &UUID)
        = 0;
    virtual void parserDidParseChangesetWithLabel(TSCLIArgumentParser *parser, const std::optional<std::string> &label,
                                                  bool shouldWait, const std::vector<TSCLIFileListArgument> &fileLists)
        = 0;
    // The output path is required, while a merge without a common base passes nullopt for that
    // file.
    virtual void parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *parser, const std::string &outputPath,
                                                          const std::optional<std::string> &commonBaseFile,
                                                          bool shouldWait, const std::vector<TSCLIFileArgument> &files)
        = 0;
    // The order of the files matters: a copy of standard input that no argument claimed comes
    // first.
    virtual void parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *parser, bool shouldWait,
                                                         const std::optional<std::string> &label,
                                                         const std::vector<TSCLIFileArgument> &files)
        = 0;
};
