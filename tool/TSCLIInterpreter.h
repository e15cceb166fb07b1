#pragma once

#include "TSCLIArgumentParser.h"
#include "TSCLIArgumentParserDelegate.h"
#include "TSCLIError.h"
#include "TSCLIInvocationSender.h"
#include "TSCLISerializedDiffInvocation.h"
#include "VLProcessInformation.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// The tool's interpreter: reads one command line (with the parser, or the
// fixed argument lists of Subversion, Bazaar and Perforce), recognises the
// calling process, copies streams into files, builds the invocation records
// and hands them to the sender. One per run, on the main thread.
class TSCLIInterpreter : public TSCLIArgumentParserDelegate
{
public:
    static inline const QString ShortVersionString = QStringLiteral("7.0.2");
    static inline const QString BundleVersion = QStringLiteral("11016");
    static inline const QString NoStdinFlag = QStringLiteral("--no-stdin");
    static inline const QString WaitDebuggerFlag = QStringLiteral("--wait-debugger");
    static inline const QString ResetFileAccessMessage = QStringLiteral("File access for tsdiff was reset.\n");
    static inline const QString CrashExceptionReason = QStringLiteral("crash requested with --crash");

    explicit TSCLIInterpreter(TSCLIInvocationSender &sender);

    // The result text, or nullopt on failure with the error (which may be absent).
    std::optional<QString> interpretArguments(const QStringList &arguments, std::optional<TSCLIError> *error);

    int exitCode() const { return m_exitCode; }
    const std::optional<TSCLIError> &interpretError() const { return m_interpretError; }
    void setInterpretError(std::optional<TSCLIError> error) { m_interpretError = std::move(error); }
    const std::optional<QString> &resultString() const { return m_resultString; }

    static QString usageString();
    static QString shortUsageString();
    static QString onelineUsageString();
    static QString versionString();
    QString debugVersionString();
    static TSCLIError errorWithLocalizedDescription(const QString &description) { return TSCLIError(description); }

    std::optional<TSCLISerializedFile> serializedFileWithFile(const TSCLIFileArgument &file);
    std::optional<TSCLISerializedFileList> fileListWithFiles(const QList<TSCLIFileArgument> &files,
                                                             const std::optional<QString> &label,
                                                             const std::optional<QString> &relativePath);
    TSCLISerializedDiffInvocation createInvocationWithParentProcess();
    void sendPartialChangesetInvocationWithSummary(const QByteArray &summary, bool forceStatic);

    // TSCLIArgumentParserDelegate
    void parserDidParseHelpCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseShortVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseDebugVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseResetFileAccessCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseCrashCommand(TSCLIArgumentParser *parser) override;
    void parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *parser, const std::optional<QString> &UUID,
                                                       const std::optional<QString> &label,
                                                       const std::optional<QString> &relativePath, bool shouldWait,
                                                       bool forceStatic, const QList<TSCLIFileArgument> &files) override;
    void parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *parser, const QString &UUID) override;
    void parserDidParseChangesetWithLabel(TSCLIArgumentParser *parser, const std::optional<QString> &label, bool shouldWait,
                                          const QList<TSCLIFileListArgument> &fileLists) override;
    void parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *parser, const QString &outputPath,
                                                  const std::optional<QString> &commonBaseFile, bool shouldWait,
                                                  const QList<TSCLIFileArgument> &files) override;
    void parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *parser, bool shouldWait,
                                                 const std::optional<QString> &label,
                                                 const QList<TSCLIFileArgument> &files) override;

    // Caller detection. The significant parent is the nearest version-control
    // ancestor, else the immediate parent; found on first use and kept.
    std::shared_ptr<VLProcessInformation> significantParentProcess();
    void setSignificantParentProcess(std::shared_ptr<VLProcessInformation> process);
    static std::shared_ptr<VLProcessInformation> findVCSParentProcess(std::shared_ptr<VLProcessInformation> process);
    static void scanParentProcesses();
    static bool processIsVCS(const VLProcessInformation &process);
    static bool processIsGit(const VLProcessInformation &process);
    static bool processIsSubversion(const VLProcessInformation &process);
    static bool processIsPerforceCLI(const VLProcessInformation &process);
    static bool processIsBazaar(const VLProcessInformation &process);
    static bool processIsMercurial(const VLProcessInformation &process);
    static bool processIsGitKraken(const VLProcessInformation &process);
    static bool processIsJetBrains(const VLProcessInformation &process);
    bool parentIsGit();
    bool parentIsSubversion();
    bool parentIsBazaar();
    bool parentIsPerforceCLI();
    bool parentIsGitKraken();
    bool parentIsJetBrains();
    bool parentCannotHandleStandardInput();

    // The fixed argument lists of Subversion, Bazaar and Perforce (program path
    // first); each answers whether it made its delegate call.
    bool parseSubversionArguments(const QStringList &arguments);
    bool parseBazaarArguments(const QStringList &arguments, std::optional<TSCLIError> *error);
    bool parsePerforceArguments(const QStringList &arguments);

    // Copies of streams, each in a new private folder, marked deleteOnExit.
    std::optional<TSCLIFileArgument> tempFileFromFileDescriptor(int fileDescriptor);
    std::optional<QString> readFileDescriptorPathIntoTempFile(int fileDescriptor);
    std::optional<TSCLIFileArgument> tempFileFromFileDescriptorPath(const QString &path);
    QList<TSCLIFileArgument> readFileDescriptorPathsIntoTempFiles(const QList<TSCLIFileArgument> &files);

    // A stream is copied up to this many bytes; a longer one fails the run
    // with the bound in its message rather than fill the runtime folder.
    static constexpr qint64 StreamCopyLimit = qint64(256) * 1024 * 1024;
    inline static const QString StreamTooLongFormat = QStringLiteral("it is longer than %1 MB, the most tsdiff takes");
    inline static const QString StreamCopyErrorFormat = QStringLiteral("tsdiff: the input could not be copied: %1");

private:
    void readStandardInputForParser(const QStringList &arguments);
    void runGitChangesetSummary(const QStringList &arguments);
    void sendUncoordinated(const TSCLISerializedDiffInvocation &invocation);
    void sendCoordinated(const TSCLISerializedDiffInvocation &invocation);
    void applyOutcome(const TSCLIInvocationSender::Outcome &outcome);
    void removeFilesMarkedForDeletion();

    TSCLIInvocationSender &m_sender;
    int m_exitCode = 0;
    std::optional<TSCLIError> m_interpretError;
    std::optional<QString> m_resultString;
    std::unique_ptr<TSCLIArgumentParser> m_parser;
    std::optional<QList<TSCLIFileArgument>> m_files;
    std::shared_ptr<VLProcessInformation> m_significantParentProcess;
    bool m_didFindSignificantParent = false;
};
