/*
 * Declares the object that is both the parser's owner and its delegate. One call of
 * interpretArguments creates the parser, which calls back into the parserDidParse methods of this
 * same object, and these leave their results in the exit code, the error and the result text. The
 * accessors are therefore meaningful only after that call has returned. The caller is looked up
 * once and shared by the choice of parser, the request fields and the changeset identifiers.
 */
#pragma once

#include "TSCLIArgumentParser.h"
#include "TSCLIArgumentParserDelegate.h"
#include "TSCLIError.h"
#include "TSCLIInvocationSender.h"
#include "TSCLIProcessInformation.h"
#include "TSCLIRequest.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The tool's interpreter: reads one command line (with the parser, or the
// fixed argument lists of Subversion, Bazaar and Perforce), recognises the
// calling process, copies streams into files, builds the invocation records
// and hands them to the sender. One per run, on the main thread.
class TSCLIInterpreter : public TSCLIArgumentParserDelegate
{
public:
    // Joined with BundleVersion, the short version command answers "7.0.2 (11016)" and a newline.
    static constexpr char ShortVersionString[] = "7.0.2";
    static constexpr char BundleVersion[] = "11016";
    // Also handed to the parser as its only global flag, which is how wasGlobalFlagSet can answer
    // for it before the parse.
    static constexpr char NoStdinFlag[] = "--no-stdin";
    static constexpr char WaitDebuggerFlag[] = "--wait-debugger";
    static constexpr char ResetFileAccessMessage[] = "File access for tsdiff was reset.\n";
    static constexpr char CrashExceptionReason[] = "crash requested with --crash";

    // Keeps a reference to the sender, which must outlive the interpreter.
    explicit TSCLIInterpreter(TSCLIInvocationSender &sender);

    // The result text, or nullopt on failure with the error (which may be absent).
    std::optional<std::string> interpretArguments(const std::vector<std::string> &arguments,
                                                  std::optional<TSCLIError> *error);

    // 0 until something fails. A sender's non-zero code is kept, and any other failure gives 1.
    int exitCode() const { return m_exitCode; }
    // Set when the input was understood but could not be carried out. TSCLIEntryPoint prints the
    // short usage after a failure only when this is empty.
    const std::optional<TSCLIError> &interpretError() const { return m_interpretError; }
    // A set error makes later sends do nothing and turns the run into a failure, even after a
    // successful parse.
    void setInterpretError(std::optional<TSCLIError> error) { m_interpretError = std::move(error); }
    const std::optional<std::string> &resultString() const { return m_resultString; }

    static std::string usageString();
    static std::string shortUsageString();
    static std::string onelineUsageString();
    static std::string versionString();
    std::string debugVersionString();

    // On failure this and fileListWithFiles put the reason into m_interpretError and return
    // nullopt, so calling them changes the outcome of the run.
    std::optional<TSCLIRequestFile> serializedFileWithFile(const TSCLIFileArgument &file);
    std::optional<TSCLIRequestFileList> fileListWithFiles(const std::vector<TSCLIFileArgument> &files,
                                                          const std::optional<std::string> &label,
                                                          const std::optional<std::string> &relativePath);
    TSCLIRequest createInvocationWithParentProcess();
    // Takes Git's NUL-separated name-status records. An empty text, or one that yields no items,
    // sends nothing and is no error.
    void sendPartialChangesetInvocationWithSummary(const std::string &summary, bool forceStatic);

    // TSCLIArgumentParserDelegate
    void parserDidParseHelpCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseShortVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseDebugVersionCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseResetFileAccessCommand(TSCLIArgumentParser *parser) override;
    void parserDidParseCrashCommand(TSCLIArgumentParser *parser) override;
    void parserDidParsePartialChangesetCommandWithUUID(TSCLIArgumentParser *parser,
                                                       const std::optional<std::string> &UUID,
                                                       const std::optional<std::string> &label,
                                                       const std::optional<std::string> &relativePath, bool shouldWait,
                                                       bool forceStatic,
                                                       const std::vector<TSCLIFileArgument> &files) override;
    void parserDidParseMarkChangesetAsClosedCommandWithUUID(TSCLIArgumentParser *parser,
                                                            const std::string &UUID) override;
    void parserDidParseChangesetWithLabel(TSCLIArgumentParser *parser, const std::optional<std::string> &label,
                                          bool shouldWait,
                                          const std::vector<TSCLIFileListArgument> &fileLists) override;
    // Can create an empty file at outputPath, which stays there if the request later fails.
    void parserDidParseMergeCommandWithOutputPath(TSCLIArgumentParser *parser, const std::string &outputPath,
                                                  const std::optional<std::string> &commonBaseFile, bool shouldWait,
                                                  const std::vector<TSCLIFileArgument> &files) override;
    // The only callback that fills m_files, and so the only one whose copies are deleted at the
    // end of the run.
    void parserDidParseDiffCommandWithShouldWait(TSCLIArgumentParser *parser, bool shouldWait,
                                                 const std::optional<std::string> &label,
                                                 const std::vector<TSCLIFileArgument> &files) override;

    // Caller detection. The significant parent is the nearest version-control
    // ancestor, else the immediate parent; found on first use and kept.
    std::shared_ptr<TSCLIProcessInformation> significantParentProcess();
    void setSignificantParentProcess(std::shared_ptr<TSCLIProcessInformation> process);
    static std::shared_ptr<TSCLIProcessInformation>
    findVCSParentProcess(std::shared_ptr<TSCLIProcessInformation> process);
    static void scanParentProcesses();
    static bool processIsVCS(const TSCLIProcessInformation &process);
    static bool processIsGit(const TSCLIProcessInformation &process);
    static bool processIsSubversion(const TSCLIProcessInformation &process);
    static bool processIsPerforceCLI(const TSCLIProcessInformation &process);
    static bool processIsBazaar(const TSCLIProcessInformation &process);
    static bool processIsMercurial(const TSCLIProcessInformation &process);
    static bool processIsGitKraken(const TSCLIProcessInformation &process);
    static bool processIsJetBrains(const TSCLIProcessInformation &process);
    // interpretArguments asks about Git, Subversion, Bazaar and Perforce in that order, and the
    // first match decides how the arguments are read.
    bool parentIsGit();
    bool parentIsSubversion();
    bool parentIsBazaar();
    bool parentIsPerforceCLI();
    bool parentIsGitKraken();
    bool parentIsJetBrains();
    // When true, standard input is not read, even if it is no terminal.
    bool parentCannotHandleStandardInput();

    // The fixed argument lists of Subversion, Bazaar and Perforce (program path
    // first); each answers whether it made its delegate call.
    bool parseSubversionArguments(const std::vector<std::string> &arguments);
    // The only one of the three that can hand back a parse error. When another one answers false
    // without setting m_interpretError, the run fails with no error text and the short usage is
    // printed.
    bool parseBazaarArguments(const std::vector<std::string> &arguments, std::optional<TSCLIError> *error);
    bool parsePerforceArguments(const std::vector<std::string> &arguments);

    // Copies of streams, each in a new private folder, marked deleteOnExit.
    std::optional<TSCLIFileArgument> tempFileFromFileDescriptor(int fileDescriptor);
    std::optional<std::string> readFileDescriptorPathIntoTempFile(int fileDescriptor);
    std::optional<TSCLIFileArgument> tempFileFromFileDescriptorPath(const std::string &path);
    std::vector<TSCLIFileArgument> readFileDescriptorPathsIntoTempFiles(const std::vector<TSCLIFileArgument> &files);

    // A stream is copied up to this many bytes; a longer one fails the run
    // with the bound in its message rather than fill the runtime folder.
    static constexpr std::int64_t StreamCopyLimit = std::int64_t(256) * 1024 * 1024;
    // The limit is divided back into megabytes, so 268435456 bytes reads as "256 MB" and the text
    // follows any change of the constant.
    static std::string streamTooLongMessage()
    {
        return "it is longer than " + std::to_string(StreamCopyLimit / (1024 * 1024)) + " MB, the most tsdiff takes";
    }
    // Puts the common opening before a reason, such as the text of streamTooLongMessage.
    static std::string streamCopyErrorMessage(const std::string &reason)
    {
        return "tsdiff: the input could not be copied: " + reason;
    }

private:
    // Called only for callers without a branch of their own, and before the parse. A failure is
    // left in m_interpretError, which then prevents the parse.
    void readStandardInputForParser(const std::vector<std::string> &arguments);
    // Returns without an error when there is nothing to summarise or Git cannot be run again.
    void runGitChangesetSummary(const std::vector<std::string> &arguments);
    void sendUncoordinated(const TSCLIRequest &invocation);
    void sendCoordinated(const TSCLIRequest &invocation);
    void applyOutcome(const TSCLIInvocationSender::Outcome &outcome);
    void removeFilesMarkedForDeletion();

    TSCLIInvocationSender &m_sender;
    int m_exitCode = 0;
    // The shared failure flag of the run, cleared at the start of interpretArguments. The parser's
    // own errors are not stored here but handed out through the error argument.
    std::optional<TSCLIError> m_interpretError;
    std::optional<std::string> m_resultString;
    // Holds a pointer back to this object as its delegate, and is replaced on each call of
    // interpretArguments.
    std::unique_ptr<TSCLIArgumentParser> m_parser;
    // Empty unless a diff command got as far as having files. It can mix the user's files with
    // copies; only those marked deleteOnExit are removed.
    std::optional<std::vector<TSCLIFileArgument>> m_files;
    std::shared_ptr<TSCLIProcessInformation> m_significantParentProcess;
    // Tells "not searched yet" from "searched and none found", since the pointer above is null in
    // both cases.
    bool m_didFindSignificantParent = false;
};
