#include "TGCDirDiffNameStatus.h"

#include "TGCDiffCLIArgumentParser.h"
#include "TSGitNameStatus.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

// git has already run the same diff for the folders; this is a bound for a
// git that hangs, not for a slow one.
static constexpr int NameStatusTimeoutMilliseconds = 60000;

// git's own options whose value is the next argument, which may read "difftool".
static const QStringList GitOptionsWithValue{QStringLiteral("-C"),          QStringLiteral("-c"),
                                             QStringLiteral("--git-dir"),   QStringLiteral("--work-tree"),
                                             QStringLiteral("--namespace"), QStringLiteral("--config-env")};

QStringList TGCDirDiffNameStatus::nameStatusArguments(const QStringList &difftoolCommandLine)
{
    QStringList gitOptions, diffArguments;
    bool difftool = false, paths = false;
    for (qsizetype index = 1; index < difftoolCommandLine.size(); ++index) {
        const QString &argument = difftoolCommandLine.at(index);
        if (!difftool) {
            if (argument == u"difftool") {
                difftool = true;
            } else if (GitOptionsWithValue.contains(argument)) {
                if (argument != u"-C")
                    gitOptions << argument << difftoolCommandLine.value(index + 1);
                ++index;
            } else {
                gitOptions.append(argument);
            }
        } else if (paths) {
            diffArguments.append(argument);
        } else if (TGCDiffCLIArgumentParser::isDifftoolOwnOption(argument)) {
            if (TGCDiffCLIArgumentParser::difftoolOptionTakesValue(argument))
                ++index;
        } else {
            paths = argument == u"--";
            diffArguments.append(argument);
        }
    }
    if (!difftool)
        return {};
    return gitOptions + QStringList{QStringLiteral("diff"), QStringLiteral("--name-status"), QStringLiteral("-z")}
    + diffArguments;
}

QList<TGCDirDiffNameStatus::Entry> TGCDirDiffNameStatus::entriesOfRecords(const QByteArray &records)
{
    QList<Entry> entries;
    for (const TSGitNameStatusRecord &record : TSGitNameStatusRecords(records.toStdString()))
        entries.append({QChar::fromLatin1(record.status), QFile::decodeName(QByteArray::fromStdString(record.oldPath)),
                        QFile::decodeName(QByteArray::fromStdString(record.path))});
    return entries;
}

// The git the user ran: its own path, else found on its own PATH (an empty
// entry there would be whatever folder this process is in).
static QString programOfProcess(const VLProcessInformation &process, const QString &program)
{
    if (QDir::isAbsolutePath(program))
        return program;
    if (program.contains(u'/'))
        return QString();
    return QStandardPaths::findExecutable(
        program, process.valueForEnvironmentKey(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
}

QList<TGCDirDiffNameStatus::Entry> TGCDirDiffNameStatus::entriesForHelper(const VLProcessInformation &helper)
{
    const std::shared_ptr<VLProcessInformation> git = TGCDiffCLIArgumentParser::difftoolCommandOfHelper(helper);
    if (!git || !git->arguments() || git->arguments()->isEmpty() || !git->environment())
        return {};
    const QStringList arguments = nameStatusArguments(*git->arguments());
    const QString program = programOfProcess(*git, git->arguments()->first());
    if (arguments.isEmpty() || program.isEmpty())
        return {};
    QProcessEnvironment environment;
    for (const auto &[key, value] : git->environment()->asKeyValueRange())
        environment.insert(key, value);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // git works from the top of the work tree and tells its helper where the
    // user was, which the run's paths are relative to.
    process.setWorkingDirectory(
        QDir(git->currentDirectory()).filePath(helper.valueForEnvironmentKey(QStringLiteral("GIT_PREFIX"))));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(NameStatusTimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return entriesOfRecords(process.readAllStandardOutput());
}
