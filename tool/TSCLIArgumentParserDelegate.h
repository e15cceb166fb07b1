#pragma once

#include "TSCLIFileArgument.h"
#include "TSCLIFileListArgument.h"

#include <QList>
#include <QString>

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
    virtual void parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *parser, const std::optional<QString> &UUID,
                                                               const std::optional<QString> &label,
                                                               const std::optional<QString> &relativePath, bool shouldWait,
                                                               bool forceStatic, const QList<TSCLIFileArgument> &files) = 0;
    virtual void parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *parser, const QString &UUID) = 0;
    virtual void parserDidParseChangesetWithLabel(TSCLIArgumentParser *parser, const std::optional<QString> &label,
                                                  bool shouldWait, const QList<TSCLIFileListArgument> &fileLists) = 0;
    virtual void parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *parser, const QString &outputPath,
                                                          const std::optional<QString> &commonBaseFile, bool shouldWait,
                                                          const QList<TSCLIFileArgument> &files) = 0;
    virtual void parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *parser, bool shouldWait,
                                                         const std::optional<QString> &label,
                                                         const QList<TSCLIFileArgument> &files) = 0;
};
