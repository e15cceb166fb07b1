#pragma once

#include "TSDesktopApplications.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TSChangesetModel;
class VLProcessInformation;

// Reads a changeset's calling process: which version-control tool made it,
// which application it was started from, and what to call it. No state;
// any thread (the labels read only the model's process snapshot).
class TSChangesetInspector
{
public:
    enum ToolType : quint64 { Unknown = 0, Git = 1, Mercurial = 2, Subversion = 3, Bazaar = 4, Jujutsu = 5 };

    // An application of the desktop, found by the process that runs it; or,
    // where no desktop entry names the caller, the calling process with its
    // program's name and no entry file.
    struct RunningApplication
    {
        qint32 processIdentifier = 0;
        TSDesktopApplications::Entry entry;
        // The caller is a shell (its program is listed in /etc/shells): a
        // terminal whose own program no desktop entry starts.
        bool isShell = false;
    };

    static QString stringForToolType(quint64 toolType);
    static ToolType toolForProcessArguments(const QStringList &arguments);
    static ToolType toolForChangeset(const TSChangesetModel &changeset);
    // The nearest process, from the one given upwards, whose program an
    // installed desktop entry starts; else the entry the desktop launched
    // the process from (GIO_LAUNCHED_DESKTOP_FILE); else nothing.
    static std::optional<RunningApplication>
    originatingApplicationForProcess(const std::shared_ptr<VLProcessInformation> &process,
                                     const TSDesktopApplications &applications = TSDesktopApplications());
    // The originating application; else the process that ran the
    // version-control tool (the process itself when it is none), named
    // after its program; nothing without a process.
    static std::optional<RunningApplication> callerOfProcess(const std::shared_ptr<VLProcessInformation> &process,
                                                             const TSDesktopApplications &applications
                                                             = TSDesktopApplications());
    static bool isShellProgram(const QString &program, const QString &shellsFile = QStringLiteral("/etc/shells"));
    static QString suggestedLabelForChangeset(const TSChangesetModel &changeset,
                                              const QString &selectedItemName = QString());
    static QStringList remainingArgumentsForChangeset(const TSChangesetModel &changeset);
};
