/*
 * Works out from a process's arguments and ancestors which version-control tool produced a
 * changeset, which application or command started it, and what label to show. The argument list is
 * the common input: its program name selects the tool, and the tool selects how many leading
 * arguments are dropped before the rest go into the label. The search for the caller climbs the
 * parent processes, trying desktop entries first and plain process names last. Nothing is kept
 * between calls.
 */
#include "TSChangesetInspector.h"

#include "TSChangesetModel.h"
#include "VLProcessInformation.h"
#include "VLStringAdditions.h"

#include <QFile>
#include <QFileInfo>

static const QString EnDashSeparator = QStringLiteral(" \u2013 ");

// Takes a plain number rather than the enum, so a value outside the known tools is accepted and
// reads as "Unknown".
QString TSChangesetInspector::stringForToolType(quint64 toolType)
{
    switch (toolType) {
    case Git:
        return QStringLiteral("Git");
    case Mercurial:
        return QStringLiteral("Mercurial");
    case Subversion:
        return QStringLiteral("Subversion");
    case Bazaar:
        return QStringLiteral("Bazaar");
    case Jujutsu:
        return QStringLiteral("Jujutsu");
    default:
        return QStringLiteral("Unknown");
    }
}

static bool endsWithAny(const QString &text, std::initializer_list<const char *> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const char *suffix) { return text.endsWith(QLatin1String(suffix)); });
}

static bool isGitProgram(const QString &program)
{
    // Matching by suffix lets a full path such as /usr/bin/git count as well as a bare "git".
    return endsWithAny(program, {"git", "git-diff", "git-difftool"});
}

TSChangesetInspector::ToolType TSChangesetInspector::toolForProcessArguments(const QStringList &arguments)
{
    // Guards first() below, which must not be called on an empty list.
    if (arguments.isEmpty())
        return Unknown;
    const QString &program = arguments.first();
    if (isGitProgram(program))
        return Git;
    if (endsWithAny(program, {"svn", "Revlog"}))
        return Subversion;
    if (program.endsWith(QLatin1String("jj")))
        return Jujutsu;
    // Tools that run as Python scripts show the interpreter as the program, so the script in the
    // second argument decides: "python /usr/bin/hg diff" gives Mercurial. value(1) is an empty
    // string when there is no script, which falls through to Unknown.
    if (program.toLower().endsWith(QLatin1String("python"))) {
        const QString script = arguments.value(1);
        if (script.endsWith(QLatin1String("bzr")))
            return Bazaar;
        if (script.endsWith(QLatin1String("hg")))
            return Mercurial;
    }
    return Unknown;
}

// A changeset without process information, or whose process has no arguments, yields an empty
// list, which toolForProcessArguments() turns into Unknown.
static QStringList callerArguments(const TSChangesetModel &changeset)
{
    const auto &process = changeset.associatedProcessInfo();
    return process && process->arguments() ? *process->arguments() : QStringList();
}

TSChangesetInspector::ToolType TSChangesetInspector::toolForChangeset(const TSChangesetModel &changeset)
{
    return toolForProcessArguments(callerArguments(changeset));
}

std::optional<TSChangesetInspector::RunningApplication>
TSChangesetInspector::originatingApplicationForProcess(const std::shared_ptr<VLProcessInformation> &process,
                                                       const TSDesktopApplications &applications)
{
    // Each ancestor is tried with its executable link first and its first argument second, and the
    // nearest match wins. The link target is empty when it cannot be read, for instance for
    // another user's process. Relative names are skipped because they do not say which file was
    // run.
    for (auto ancestor = process; ancestor; ancestor = ancestor->parentProcessInformation()) {
        const QString program
            = QFileInfo(QStringLiteral("/proc/%1/exe").arg(ancestor->processIdentifier())).symLinkTarget();
        const QString fallback = ancestor->arguments() ? ancestor->arguments()->value(0) : QString();
        for (const QString &candidate : {program, fallback}) {
            if (candidate.isEmpty() || !QFileInfo(candidate).isAbsolute())
                continue;
            if (const auto entry = applications.entryForProgram(candidate))
                return RunningApplication{ancestor->processIdentifier(), *entry};
        }
    }
    // Environment variables are inherited by child processes, so this still names the desktop file
    // when no ancestor's program matched an entry.
    const QString launchedFrom
        = process ? process->valueForEnvironmentKey(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE")) : QString();
    if (launchedFrom.isEmpty())
        return std::nullopt;
    const auto entry = TSDesktopApplications::readEntry(launchedFrom);
    if (!entry)
        return std::nullopt;
    // A missing or non-numeric value converts to 0 and is rejected. The process must also still be
    // running, since the inherited variable outlives the application it names.
    const qint32 launchedPID = process->valueForEnvironmentKey(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID")).toInt();
    if (launchedPID <= 0 || !VLProcessInformation(launchedPID).isRunning())
        return std::nullopt;
    return RunningApplication{launchedPID, *entry};
}

static QString programOfProcess(const VLProcessInformation &process)
{
    // Unlike the desktop entry search, the fallback here may be a bare or relative name, because
    // the caller is only described by it and not looked up.
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.processIdentifier())).symLinkTarget();
    if (!program.isEmpty())
        return program;
    return process.arguments() ? process.arguments()->value(0) : QString();
}

// What ps shows for a command: its first argument's file name ("-bash" for
// a login shell is "bash"); the kernel's short name when the arguments
// cannot be read.
static QString commandNameOfProcess(const VLProcessInformation &process)
{
    QString name = process.arguments() ? QFileInfo(process.arguments()->value(0)).fileName() : QString();
    if (name.startsWith(u'-'))
        name.remove(0, 1);
    return name.isEmpty() ? process.processName() : name;
}

bool TSChangesetInspector::isShellProgram(const QString &program, const QString &shellsFile)
{
    // Only file names are compared, so /usr/bin/bash matches a listed /bin/bash. The empty name is
    // refused up front because a blank line in the file also has an empty file name and would
    // match it.
    const QString name = QFileInfo(program).fileName();
    QFile shells(shellsFile);
    if (name.isEmpty() || !shells.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!shells.atEnd()) {
        const QString line = QString::fromUtf8(shells.readLine()).trimmed();
        if (!line.startsWith(u'#') && QFileInfo(line).fileName() == name)
            return true;
    }
    return false;
}

std::optional<TSChangesetInspector::RunningApplication>
TSChangesetInspector::callerOfProcess(const std::shared_ptr<VLProcessInformation> &process,
                                      const TSDesktopApplications &applications)
{
    if (auto application = originatingApplicationForProcess(process, applications))
        return application;
    // git runs git (an alias, difftool's own diff): the caller is above them all.
    std::shared_ptr<VLProcessInformation> caller = process;
    // Climbs past each process recognised as a version-control tool: for bash, then git difftool,
    // then git diff, the caller is bash. A process whose arguments are missing ends the climb and
    // is taken as the caller.
    while (caller && caller->arguments() && toolForProcessArguments(*caller->arguments()) != Unknown)
        caller = caller->parentProcessInformation();
    if (!caller || caller->processName().isEmpty())
        return std::nullopt;
    RunningApplication application;
    application.processIdentifier = caller->processIdentifier();
    application.entry.name = commandNameOfProcess(*caller);
    application.entry.program = programOfProcess(*caller);
    application.isShell = isShellProgram(application.entry.program);
    return application;
}

static QStringList gitRemainingArguments(QStringList arguments)
{
    if (!arguments.isEmpty() && isGitProgram(arguments.first()))
        arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.first() == u"diff")
        arguments.removeFirst();
    // Branch names are shown whole, without their prefix, only if every argument is a branch ref:
    // "refs/heads/main refs/heads/dev" becomes "main" and "dev". In a mixed list the refs stay as
    // they are and hashes are shortened to 8 characters.
    const bool allBranches = std::ranges::all_of(
        arguments, [](const QString &argument) { return argument.contains(QLatin1String("refs/heads/")); });
    QStringList remaining;
    for (const QString &argument : std::as_const(arguments)) {
        remaining.append(allBranches ? QString(argument).remove(QStringLiteral("refs/heads/"))
                                     : stringByShorteningHashRefsToLength(argument, 8));
    }
    return remaining;
}

static QStringList subversionRemainingArguments(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return {QStringLiteral("%1 Changes").arg(QStringLiteral("Subversion"))};
    QStringList remaining;
    // Starts after the program and its subcommand. The external diff option is left out in both
    // spellings; the separate form also skips the argument after it, which is the option's value.
    for (qsizetype index = 2; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == u"--diff-cmd") {
            ++index;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--diff-cmd=")))
            remaining.append(argument);
    }
    return remaining;
}

QStringList TSChangesetInspector::remainingArgumentsForChangeset(const TSChangesetModel &changeset)
{
    const QStringList arguments = callerArguments(changeset);
    switch (toolForProcessArguments(arguments)) {
    case Git:
        return gitRemainingArguments(arguments);
    case Subversion:
        return subversionRemainingArguments(arguments);
    case Mercurial:
    case Bazaar:
        // Drops the interpreter, the script and the subcommand, so "python hg diff a.txt" leaves
        // "a.txt".
        return arguments.mid(3);
    default:
        return arguments;
    }
}

QString TSChangesetInspector::suggestedLabelForChangeset(const TSChangesetModel &changeset,
                                                         const QString &selectedItemName)
{
    // A label set on the changeset wins outright and is returned without the working copy suffix
    // added at the end.
    if (!changeset.label().isEmpty())
        return changeset.label();
    const ToolType tool = toolForChangeset(changeset);
    const QString name = stringForToolType(tool);
    const QStringList remaining = remainingArgumentsForChangeset(changeset);
    QString label;
    if (remaining.isEmpty()) {
        label = QStringLiteral("%1 %2").arg(name, QStringLiteral("Changes"));
    } else if (tool == Jujutsu) {
        label = QStringLiteral("%1: %2").arg(name, remaining.join(u' '));
    } else if (tool != Git) {
        label = QStringLiteral("%1 %2").arg(name, remaining.join(EnDashSeparator));
    } else if (remaining.size() == 2) {
        // With two arguments left, a selected item's name found in either one means they are file
        // paths, not revisions, so they are not shown as a comparison. Otherwise "main" and "dev"
        // give "Git- main vs dev".
        const bool namesSelection = !selectedItemName.isEmpty()
            && (remaining[0].contains(selectedItemName) || remaining[1].contains(selectedItemName));
        label = namesSelection ? QStringLiteral("%1 %2").arg(name, QStringLiteral("Working Copy Changes"))
                               : QStringLiteral("%1- %2 vs %3").arg(name, remaining[0], remaining[1]);
    } else if (remaining.size() == 3 && remaining[0].startsWith(QLatin1String("difftool--helper"))) {
        label = QStringLiteral("git difftool");
    } else if (remaining.size() == 3 && (remaining[0] == u"--staged" || remaining[0] == u"--cached")) {
        label = QStringLiteral("%1 %2").arg(name, QStringLiteral("Staged Changes"));
    } else {
        label = QStringLiteral("%1- %2").arg(name, remaining.join(EnDashSeparator));
    }
    const QString root = changeset.workingCopyRoot();
    if (root.isEmpty())
        return label;
    // Only the last component of the root is shown, so a root of /home/user/project ends the label
    // with "in project".
    return QStringLiteral("%1 in %2").arg(label, QFileInfo(stringByStandardizingPath(root)).fileName());
}
