#pragma once

#include "PLError.h"
#include "TGCDifftoolConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;
class TSChangesetDocument;
class TSDocument;

// Opens a changeset through git: finds the git program (the resource script
// find_git.sh, run with the login shell's search path), runs `git difftool`
// with this build's tsdiff as its tool so that every changed file reaches
// the application and lands in one changeset document, and turns git's end
// into an outcome: the document that opened, or an error of
// "TSLGitCLIErrorDomain". Each run keeps its own status and output; the last*
// properties follow the newest run. One shared instance; main thread (the
// completion runs there too).
class TGCCommandLine : public QObject
{
    Q_OBJECT

public:
    static inline const QString ErrorDomain = QStringLiteral("TSLGitCLIErrorDomain");
    static constexpr qint64 NoDifferencesErrorCode = 256;
    static constexpr qint64 GitNotFoundErrorCode = 257;
    static inline const QString TerminationStatusKey = QStringLiteral("TerminationStatus");
    static inline const QString TerminationReasonKey = QStringLiteral("TerminationReason");
    static inline const QString FailureReasonKey = QStringLiteral("NSLocalizedFailureReason");
    static inline const QString NoDifferencesFound = QStringLiteral("No differences found.");
    static inline const QString MissingDirectories = QStringLiteral("Missing directory URLs for no-index comparison.");
    static inline const QString ExternalDiffDied = QStringLiteral("fatal: external diff died");
    static inline const QString RevisionRefused = QStringLiteral("A revision may not begin with “-”: %1");
    static inline const QString FindGitScriptName = QStringLiteral("find_git.sh");
    static inline const QString ToolName = QStringLiteral("TSLInternal");
    // The termination reasons of a finished git.
    enum TerminationReason : qint64 { Exited = 1, UncaughtSignal = 2 };

    using Completion = std::function<void(TSChangesetDocument *document, const std::optional<PLError> &error)>;

    static TGCCommandLine &standardGitCLI();
    TGCCommandLine(const QString &gitExecutablePath, const QString &tsdiffPath, const QString &findGitScriptPath);
    ~TGCCommandLine() override;

    // The git the script prints; none when it finds none or cannot run.
    static std::optional<QString> requestGitPath(const QString &findGitScriptPath = defaultFindGitScriptPath());
    static bool isGitInstalled(const QString &findGitScriptPath = defaultFindGitScriptPath());
    // This build's tsdiff beside the running program; null when there is none.
    static QString requestTsdiffPath();
    static QString defaultFindGitScriptPath();

    // The arguments after the git program; none, with the error, when the
    // configuration cannot be run safely or lacks a folder.
    static std::optional<QStringList> argumentsForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                                const QString &tsdiffPath, PLError *error);
    // The difftool command git hands to its shell: the tool's path quoted so
    // that the shell runs no part of it.
    static QString difftoolCommandForToolPath(const QString &tsdiffPath);

    // True when git was started. The completion runs exactly once: before
    // this returns when git was not started, else when git has ended.
    bool launchGitDifftoolWithConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                            TSDocument *parentDocument, Completion completion);

    const QString &gitExecutablePath() const { return m_gitExecutablePath; }
    const QString &tsdiffPath() const { return m_tsdiffPath; }
    bool isRunningDifftool() const { return m_runningDifftool; }
    qint32 lastTaskTerminationStatus() const { return m_lastTaskTerminationStatus; }
    qint64 lastTaskTerminationReason() const { return m_lastTaskTerminationReason; }
    const std::optional<QString> &lastTaskOutput() const { return m_lastTaskOutput; }
    const std::optional<QString> &lastTaskErrorOutput() const { return m_lastTaskErrorOutput; }

private:
    struct Run;
    bool launchTask(const QString &gitPath, const TGCDifftoolConfiguration::Pointer &configuration,
                    const QStringList &arguments, TSDocument *parentDocument, Completion completion);
    void taskDidEnd(const std::shared_ptr<Run> &run);

    QString m_gitExecutablePath;
    QString m_tsdiffPath;
    QString m_findGitScriptPath;
    bool m_runningDifftool = false;
    QPointer<QProcess> m_difftoolTask;
    qint32 m_lastTaskTerminationStatus = 0;
    qint64 m_lastTaskTerminationReason = 0;
    std::optional<QString> m_lastTaskOutput;
    std::optional<QString> m_lastTaskErrorOutput;
};
