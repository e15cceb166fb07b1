// A full refresh of the text editor helper over 15 editors, each with a
// desktop entry and a stub launcher that prints its version (so every check
// runs `which` and the launcher), beside a shell script that runs the same
// `which` and version queries one after another. run_editor_refresh.sh
// prints the ratio.
#include "PLUserDefaults.h"
#include "TSLTextEditorHelper.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Compares the helper's refresh with a sequential shell script over the same stub editors, all
// kept in one temporary home. main() points the environment at that home before the application
// exists; each benchmark then writes the stubs into it, outside its timed loop. Both report an
// error instead of a time when a check fails, so a broken setup can't pass for a fast one.
static constexpr int EditorCount = 15;

// Made on the first call and removed at exit, so the paths main() puts in the environment are the
// ones the stubs are written to.
static QTemporaryDir &benchHome()
{
    static QTemporaryDir home;
    return home;
}

// Truncating lets a benchmark function that is entered again rewrite the same stubs. The execute
// permission is what makes `which` accept them.
static void writeExecutable(const QString &path, const QByteArray &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The stubs, their desktop entries, the table and the shell script of the same checks.
static TSLHelperAppTable makeEditorStubs(QString *script)
{
    const QString root = benchHome().path();
    const QString bin = root + QStringLiteral("/home/.local/bin");
    QDir().mkpath(bin);
    QDir().mkpath(root + QStringLiteral("/data/applications"));
    QVariantMap apps;
    // With set -e the first failing lookup or grep ends the script with a nonzero status, which
    // the shell benchmark checks.
    QString checks = QStringLiteral("#!/bin/sh\nset -e\n");
    for (int index = 0; index < EditorCount; ++index) {
        const QString name = QStringLiteral("bench-editor-%1").arg(index);
        // Editor 3 prints "bench-editor-3 2.3", from which the reply pattern captures 2.3; editor
        // 0 prints 2.0, exactly the minimum version.
        writeExecutable(bin + u'/' + name,
                        "#!/bin/sh\necho \"" + name.toUtf8() + " 2." + QByteArray::number(index) + "\"\n");
        QFile entry(root + QStringLiteral("/data/applications/org.bench.Editor%1.desktop").arg(index));
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + name.toUtf8() + " %F\n");
        const QVariantMap integration{
            {QStringLiteral("Command"), name},
            {QStringLiteral("CheckQuery"), QStringLiteral("--version")},
            {QStringLiteral("CheckReplyPattern"), QStringLiteral("bench-editor-\\d+ ([0-9.]+)")},
            {QStringLiteral("MinVersion"), QStringLiteral("2.0")}};
        // The key equals the desktop entry's file name without its suffix.
        apps.insert(
            QStringLiteral("org.bench.Editor%1").arg(index),
            QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("Integrations"), QVariantList{integration}}});
        checks
            += QStringLiteral(
                   "launcher=$(/usr/bin/which %1)\n\"$launcher\" --version | grep -iqE 'bench-editor-[0-9]+ [0-9.]+'\n")
                   .arg(name);
    }
    *script = root + QStringLiteral("/checks.sh");
    writeExecutable(*script, checks.toUtf8());
    return TSLHelperAppTable(apps);
}

static void BM_EditorHelperFullRefresh(benchmark::State &state)
{
    QString script;
    const TSLHelperAppTable table = makeEditorStubs(&script);
    PLUserDefaults defaults(benchHome().filePath(QStringLiteral("settings.ini")));
    TSLTextEditorHelper helper(table, defaults);
    for (auto _ : state) {
        helper.applicationDidResignActive();
        QEventLoop loop;
        // The completion has to arrive while exec() runs: a quit() before it has no effect, and
        // exec() would then go on waiting.
        helper.refreshAllAvailableAppsWithCompletion([&loop] { loop.quit(); });
        loop.exec();
        if (helper.cachedApps().size() != EditorCount
            || helper.cachedApps().first().state() != TSLHelperAppStateAvailable)
            state.SkipWithError("the stubs were not all found usable");
    }
}
// Wall-clock time, because the work happens in child processes while this thread mostly waits.
BENCHMARK(BM_EditorHelperFullRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ShellChecksOneAfterAnother(benchmark::State &state)
{
    QString script;
    makeEditorStubs(&script);
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {script});
        // -1 lifts the default limit of 30 seconds.
        shell.waitForFinished(-1);
        if (shell.exitCode() != 0)
            state.SkipWithError("the shell checks failed");
    }
}
BENCHMARK(BM_ShellChecksOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The stubs are found through this home's desktop entries and ~/.local/bin.
    const QString root = benchHome().path();
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    // Nothing creates this folder, so desktop entries installed on the system stay out of the
    // search.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/none")));
    // The stubs' folder goes first; the old PATH stays behind it because the script still needs
    // grep.
    qputenv("PATH", QFile::encodeName(root + QStringLiteral("/home/.local/bin:")) + qgetenv("PATH"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
