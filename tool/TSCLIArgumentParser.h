#pragma once

#include "TSCLIArgumentParserDelegate.h"
#include "TSCLIError.h"
#include "TSCLIFileArgument.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The tool's command-line grammar: a recursive-descent parser with one token
// of look-ahead that turns the arguments into exactly one command and hands it
// to its delegate once the whole list has parsed. One parser per run; the
// cursor only moves forward. Main thread.
class TSCLIArgumentParser
{
public:
    static inline const QString UnexpectedArgumentFormat = QStringLiteral("unexpected argument: %1");
    static inline const QString OnlyOneOfFormat = QStringLiteral("Only one of %1 may be specified.");
    static inline const QString ExpectsArgumentFormat = QStringLiteral("%1 expects an argument");
    static inline const QString MergeRequiresOutputMessage = QStringLiteral("merges require that a valid --output path be specified.");

    // The raw arguments, program path first. Arguments in globalFlags that come
    // before the first "--" are taken out of the token list and remembered.
    TSCLIArgumentParser(const QStringList &arguments, const QSet<QString> &globalFlags = {});

    bool wasGlobalFlagSet(const QString &flag) const { return m_globalFlagsSet.contains(flag); }

    // Parses the whole list; on success makes one delegate call and answers
    // true. On failure answers false with the parse error, which may be absent.
    bool parseWithError(std::optional<TSCLIError> *error);

    const QStringList &arguments() const { return m_arguments; }
    const QString &programPath() const { return m_programPath; }
    const std::optional<TSCLIFileArgument> &stdinTempFile() const { return m_stdinTempFile; }
    // The copy of standard input, taken by the first "-", "/dev/stdin" or
    // "/dev/fd/0" file, else put first in the diff command's files.
    void setStdinTempFile(std::optional<TSCLIFileArgument> file) { m_stdinTempFile = std::move(file); }
    TSCLIArgumentParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSCLIArgumentParserDelegate *delegate) { m_delegate = delegate; }

    static const QStringList &waitExclusiveOptions();
    static const QStringList &snapshotExclusiveOptions();
    static const QStringList &fileStatusExclusiveOptions();

private:
    enum class Outcome { NoMatch, Failed, Parsed };
    using Command = std::function<void()>;
    using Block = std::function<void(const QString &token, bool &success)>;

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
    bool parseLabel(std::optional<QString> &label);
    bool parseWait(bool &wait);
    bool parseWaitDebugger();
    bool parseRelativePath(std::optional<QString> &relativePath);
    bool parseStatic(bool &forceStatic);
    bool parseUUID(std::optional<QString> &UUID);
    bool parseOutputPath(std::optional<QString> &outputPath);
    bool parseCommonBaseFile(std::optional<QString> &commonBaseFile);
    bool parseDiffFlag();
    bool parseFileDelimiter();

    // Files.
    void parseFiles(QList<TSCLIFileArgument> &files);
    bool parseFile(TSCLIFileArgument &file);
    void parseFileOptionsIntoIsTemporary(std::optional<bool> &isTemporary);
    bool parseIsTemporary(std::optional<bool> &isTemporary);
    bool parseFileListWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right);
    bool parseFileStatusAndFileWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right);
    Outcome parseFileListWithRelativePath(std::optional<QString> &relativePath, TSCLIFileArgument &left, TSCLIFileArgument &right);
    bool consumeStdInTmpFileIntoFile(const QString &path, TSCLIFileArgument &file);

    // Primitives: every match goes through consumeString.
    bool consumeString(const std::optional<QString> &string, const QStringList *exclusiveOptions, const Block &block);
    bool consumeOption(const QString &option);
    bool consumeOption(const QString &option, const QStringList &exclusiveOptions, const Block &block = {});
    bool consumeStringWithBlock(const Block &block);
    bool expectStringWithReason(const QString &reason, const Block &block);
    bool consumeOptionExpectingArgument(const QString &option, const QStringList &exclusiveOptions,
                                        std::optional<QString> &argument);
    bool isSuccessful() const { return !m_parseError.has_value(); }
    void recordError(const QString &message) { m_parseError = TSCLIError(message); }

    QStringList m_arguments;
    qsizetype m_cursor = 1;
    std::optional<TSCLIFileArgument> m_stdinTempFile;
    QString m_programPath;
    TSCLIArgumentParserDelegate *m_delegate = nullptr;
    QSet<QString> m_globalFlagsSet;
    std::optional<TSCLIError> m_parseError;
    QSet<QString> m_parsedOptions;
};
