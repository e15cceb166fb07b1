// The checks of one editor: where its launcher is and whether its version
// will do, each run waited for on the calling (worker) thread.
#include "TSLTextEditorHelper.h"

#include "TSLTaskLaunchEnvironment.h"
#include "TSRegularExpression.h"
#include "VLObjectAdditions.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <cerrno>

// A launcher that never answers must not leave the picker loading for good.
static constexpr int EditorCheckTimeoutMilliseconds = 10000;
static const QString EditorCheckWhichProgram = QStringLiteral("/usr/bin/which");

namespace {

// When startError is set, the other fields keep their defaults, and 0 with reason 1 reads like a
// clean exit, so callers test startError before anything else.
struct EditorCheckRun
{
    std::optional<PLError> startError;
    int exitStatus = 0;
    // 1 for an exit, 2 for a signal, as the launch reasons are counted.
    int terminationReason = 1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Blocks the calling thread through QProcess's own waits, so no event loop is needed. A time-out
// is reported through startError as well, which leaves callers one failure path for a run that
// gave no usable result.
EditorCheckRun runEditorCheckProgram(const QString &program, const QStringList &arguments)
{
    EditorCheckRun run;
    QProcess process;
    process.setProcessEnvironment(TSL_defaultTessellariumTaskLaunchEnvironment());
    // A program that reads its standard input meets end of file at once instead of waiting for
    // text nobody will type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(EditorCheckTimeoutMilliseconds)) {
        // ENOENT is used whatever kept the program from starting; the actual cause is only in the
        // errorString part of the description.
        run.startError = PLError(PLError::POSIXDomain, ENOENT,
                                 {{PLError::LocalizedDescriptionKey,
                                   QStringLiteral("%1 could not be started: %2").arg(program, process.errorString())}});
        return run;
    }
    if (!process.waitForFinished(EditorCheckTimeoutMilliseconds)) {
        process.kill();
        // Gives the killed process up to a second to end, so that the QProcess is not normally
        // destroyed while its child still runs.
        process.waitForFinished(1000);
        run.startError = PLError(PLError::POSIXDomain, ETIMEDOUT,
                                 {{PLError::LocalizedDescriptionKey,
                                   QStringLiteral("%1 did not finish within %2 seconds.")
                                       .arg(program)
                                       .arg(EditorCheckTimeoutMilliseconds / 1000)}});
        return run;
    }
    // QProcess's exit code means nothing after a crash, so 1 stands in for it and keeps the status
    // from looking like success.
    run.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
    run.terminationReason = process.exitStatus() == QProcess::NormalExit ? 1 : 2;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

QString editorCheckUTF8OrNotAvailable(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when the result is converted to a QString, so this must stay a
    // QString and hasError may be asked only afterwards.
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QStringLiteral("N/A") : text;
}

} // namespace

PLError TSLTextEditorHelper::editorError(qint64 code, const QString &description)
{
    return PLError(ErrorDomain, code, {{PLError::LocalizedDescriptionKey, description}});
}

QUrl TSLTextEditorHelper::URLForCommandPathInBundle(const QString &commandPathInBundle,
                                                    const QString &applicationFolder)
{
    // An empty folder would make QDir stand for the working directory, and the launcher would be
    // sought there.
    if (commandPathInBundle.isEmpty() || applicationFolder.isEmpty())
        return {};
    const QFileInfo launcher(QDir(applicationFolder).filePath(commandPathInBundle));
    return launcher.isFile() && launcher.isExecutable() ? QUrl::fromLocalFile(launcher.absoluteFilePath()) : QUrl();
}

// Errors keep their origin: a `which` that cannot start or times out passes on its POSIX error, a
// failed search gives code 4, and output that is no absolute path gives code 3.
TSLTextEditorHelper::CommandSearch TSLTextEditorHelper::URLForCommand(const QString &command)
{
    const EditorCheckRun run = runEditorCheckProgram(EditorCheckWhichProgram, {command});
    if (run.startError)
        return {{}, run.startError};
    if (run.exitStatus != 0 || run.terminationReason != 1) {
        return {{},
                editorError(4,
                            QStringLiteral("Command %1 not found. Status: %2, Reason: %3 Error: '%4'")
                                .arg(command)
                                .arg(run.exitStatus)
                                .arg(run.terminationReason)
                                .arg(editorCheckUTF8OrNotAvailable(run.standardError)))};
    }
    // `which` ends its answer with a newline, which would otherwise become part of the file name.
    const QString path = QString::fromUtf8(run.standardOutput).trimmed();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {{}, editorError(3, QStringLiteral("Command %1 not found. Output: %2").arg(command, path))};
    return {QUrl::fromLocalFile(path), std::nullopt};
}

// The runs of digits of a version, each without its leading zeros.
static QStringList editorVersionDigitRuns(const QString &version)
{
    QStringList runs;
    QString run;
    // The added space ends a run that reaches the end of the text, so "1.10" yields its "10"
    // without a second flush after the loop.
    for (const QChar character : version + u' ') {
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0 to 9, which
        // the text comparison in versionIsLower relies on.
        if (character.isDigit() && character.unicode() < 128) {
            run.append(character);
        } else if (!run.isEmpty()) {
            // versionIsLower takes a longer run for a larger number, so "007" must become "7"; the
            // last digit stays, so "000" becomes "0" and not an empty run.
            while (run.size() > 1 && run.front() == u'0')
                run.remove(0, 1);
            runs.append(run);
            run.clear();
        }
    }
    return runs;
}

bool TSLTextEditorHelper::versionIsLower(const QString &version, const QString &minimum)
{
    const QStringList found = editorVersionDigitRuns(version);
    const QStringList wanted = editorVersionDigitRuns(minimum);
    // The shorter version is filled up with zeros, so "1.10" and "1.10.0" are equal, and a text
    // without digits counts as 0. For "2.8" against "2.10.1" the first runs agree, then "8" is
    // shorter than "10" and the version is lower.
    for (qsizetype index = 0; index < std::max(found.size(), wanted.size()); ++index) {
        const QString a = index < found.size() ? found[index] : QStringLiteral("0");
        const QString b = index < wanted.size() ? wanted[index] : QStringLiteral("0");
        // Numbers of any length: the longer run is the larger, else the text decides.
        if (a.size() != b.size())
            return a.size() < b.size();
        if (a != b)
            return a < b;
    }
    return false;
}

// Passes only when the launcher exits with 0, its reply matches the pattern and the version is not
// below the minimum. Failures before the version comparison give CheckFailed, so
// IncompatibleVersion always means that a version was read and found too low.
TSLTextEditorHelper::VersionCheck TSLTextEditorHelper::runCheckCommand(const QUrl &launcher, const QString &query,
                                                                       const QString &expectedReplyPattern,
                                                                       const QString &minVersion)
{
    const QString launcherName = QFileInfo(launcher.toLocalFile()).fileName();
    // The query goes over as one argument; spaces in it do not split it.
    const EditorCheckRun run = runEditorCheckProgram(launcher.toLocalFile(), {query});
    if (run.startError)
        return {TSLHelperAppStateCheckFailed, run.startError};
    if (run.exitStatus != 0 || run.terminationReason != 1) {
        return {TSLHelperAppStateCheckFailed,
                editorError(7,
                            QStringLiteral("The %1 command failed with status %2: %3")
                                .arg(launcherName)
                                .arg(run.exitStatus)
                                .arg(QString::fromUtf8(run.standardError)))};
    }
    const QString reply = QString::fromUtf8(run.standardOutput).trimmed();
    PLError error;
    const auto pattern = TSRegularExpression::make(
        expectedReplyPattern, TSRegularExpression::CaseInsensitive | TSRegularExpression::DotMatchesLineSeparators,
        &error);
    if (!pattern)
        return {TSLHelperAppStateCheckFailed, error};
    const std::optional<QStringList> match = pattern->firstMatchWithGroups(reply, &error);
    if (!match)
        return {TSLHelperAppStateCheckFailed, error};
    // An empty list means the pattern ran without matching, as opposed to the missing value above,
    // which carries the expression's own error.
    if (match->isEmpty()) {
        return {TSLHelperAppStateCheckFailed,
                editorError(6, QStringLiteral("Unexpected output for %1: \"%2\"").arg(launcherName, reply))};
    }
    if (!minVersion.isEmpty()) {
        // A capture group lets the pattern single out the version. If it captures "2.8" from
        // "Editor 2.8 build 31", a minimum of "2.10" gives IncompatibleVersion; without a group
        // the whole matched text is compared, including any other digits in it.
        const QString version = match->size() > 1 ? match->at(1) : match->at(0);
        if (versionIsLower(version, minVersion)) {
            return {TSLHelperAppStateIncompatibleVersion,
                    editorError(5,
                                QStringLiteral("The %1 version %2 is lower than the required minimum version %3.")
                                    .arg(launcherName, version, minVersion))};
        }
    }
    return {TSLHelperAppStateAvailable, std::nullopt};
}

bool TSLTextEditorHelper::integrationFlag(const QVariantMap &integration, const QString &key)
{
    // Only a true boolean or a non-zero number counts, never a text.
    const QVariant value = integration.value(key);
    // The type is tested because toBool alone would take a text such as "yes" for true. A missing
    // key gives an invalid QVariant, whose toBool is false, so an absent flag is off.
    return (value.typeId() == QMetaType::Bool || VLVariantIsNumber(value)) && value.toBool();
}

// Goes through three stages and stops at the first that settles the state: the application must be
// located, a launcher found, and the launcher accepted by flag or by its reply. No member is
// changed, so the result reaches a cache only through the caller.
TSLTextEditorHelper::CheckResult TSLTextEditorHelper::checkAvailabilityOfAppIDNow(const QString &bundleID) const
{
    const std::optional<QString> program = m_apps.locateApplication(bundleID);
    if (!program)
        return {TSLHelperAppStateAppNotInstalled,
                {},
                editorError(1, QStringLiteral("App with BundleID %1 not found").arg(bundleID))};

    const QVariantMap integration = integrationForBundleID(bundleID);
    const QString command = integration.value(QStringLiteral("Command")).toString();
    const QString integrationName = integration.value(QStringLiteral("Name")).toString();
    QUrl launcher;
    std::optional<PLError> searchError;
    // The sources are tried from the most specific to the most general: a fixed CommandPath, taken
    // as it stands, then a path relative to the folder of the located program, and last a `which`
    // search, the only one that starts a process.
    if (const QString commandPath = integration.value(QStringLiteral("CommandPath")).toString();
        !commandPath.isEmpty()) {
        launcher = QUrl::fromLocalFile(commandPath);
    } else if (const QUrl inBundle
               = URLForCommandPathInBundle(integration.value(QStringLiteral("CommandPathInBundle")).toString(),
                                           QFileInfo(*program).absolutePath());
               !inBundle.isEmpty()) {
        launcher = inBundle;
    } else if (!command.isEmpty()) {
        const CommandSearch search = URLForCommand(command);
        launcher = search.url;
        searchError = search.error;
    }
    if (launcher.isEmpty()) {
        // The search's own error says more than the general one, which serves when there was no
        // Command to search for.
        return {TSLHelperAppStateToolNotInstalled,
                {},
                searchError
                    ? searchError
                    : editorError(2, QStringLiteral("Command %1 for %2 not found").arg(command, integrationName))};
    }

    // Comes before the query, so a built-in editor is accepted without its launcher being run.
    if (integrationFlag(integration, QStringLiteral("Built-In")))
        return {TSLHelperAppStateAvailable, launcher, std::nullopt};
    const QString query = integration.value(QStringLiteral("CheckQuery")).toString();
    const QString replyPattern = integration.value(QStringLiteral("CheckReplyPattern")).toString();
    // The presence of the keys decides, not their content, and both are needed; an entry that has
    // them is queried even if it also sets SkipCheck.
    if (integration.contains(QStringLiteral("CheckQuery"))
        && integration.contains(QStringLiteral("CheckReplyPattern"))) {
        const VersionCheck check = runCheckCommand(launcher, query, replyPattern,
                                                   integration.value(QStringLiteral("MinVersion")).toString());
        // The launcher is returned even when the check failed or the version is too low, so a
        // filled commandURL alone does not mean the editor is usable; the state must be read too.
        return {check.state, launcher, check.error};
    }
    if (integrationFlag(integration, QStringLiteral("SkipCheck")))
        return {TSLHelperAppStateAvailable, launcher, std::nullopt};
    // A launcher was found, but the entry offers no way to accept it, so it is reported like a
    // missing one, with an empty URL.
    return {TSLHelperAppStateToolNotInstalled,
            {},
            editorError(2, QStringLiteral("No check available for command %1 of %2").arg(command, integrationName))};
}

QStringList TSLTextEditorHelper::prepareArguments(const QStringList &templates, const QUrl &file, quint64 line,
                                                  quint64 column, quint64 length)
{
    // {column} is passed on unchanged while the start and end forms count one higher: column 4
    // with length 3 gives 4, 5 and 8.
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("{file}"), file.toLocalFile()},
        {QStringLiteral("{line}"), QString::number(line)},
        {QStringLiteral("{column}"), QString::number(column)},
        {QStringLiteral("{length}"), QString::number(length)},
        {QStringLiteral("{column_start}"), QString::number(column + 1)},
        {QStringLiteral("{column_end}"), QString::number(length > 0 ? column + length + 1 : column)},
    };
    QStringList arguments;
    for (const QString &argumentTemplate : templates) {
        QString argument;
        qsizetype position = 0;
        while (position < argumentTemplate.size()) {
            bool replaced = false;
            if (argumentTemplate[position] == u'{') {
                for (const auto &[placeholder, value] : values) {
                    // Each placeholder includes its closing brace, so "{column}" cannot match the
                    // beginning of "{column_start}" and the order of the table does not matter.
                    if (QStringView(argumentTemplate).sliced(position).startsWith(placeholder)) {
                        argument += value;
                        position += placeholder.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                argument += argumentTemplate[position++];
        }
        // Each template stays a single argument, so spaces in the file's path need no quoting.
        arguments.append(argument);
    }
    return arguments;
}
