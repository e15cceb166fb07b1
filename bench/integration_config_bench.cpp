// Configuring git to call tsdiff and removing it again on a 1 MB global
// configuration, beside git itself setting the same eight keys with
// `git config -f` (one process per key, as a user or script would).
#include "TSIntegrationConfigFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of aliases, remotes and URL rewrites, in many sections.
QByteArray integrationBenchLargeConfig()
{
    QByteArray text = "[user]\n\tname = Ada\n\temail = ada@example.org\n";
    // The size is checked only between rounds, so the text ends with a whole section, slightly
    // above 1,048,576 bytes. The number keeps remote and alias names distinct, while the [alias]
    // header itself repeats in every round.
    for (int section = 0; text.size() < 1024 * 1024; ++section) {
        text += "[remote \"origin" + QByteArray::number(section) + "\"]\n";
        text += "\turl = https://example.org/project" + QByteArray::number(section) + ".git\n";
        text += "\tfetch = +refs/heads/*:refs/remotes/origin" + QByteArray::number(section) + "/*\n";
        text += "# a comment about alias " + QByteArray::number(section) + "\n";
        text += "[alias]\n\tlg" + QByteArray::number(section) + " = log --graph --oneline --decorate\n";
    }
    return text;
}

// Replaces whatever the file held. The data is flushed and the file closed when QFile goes out of
// scope, so a caller can hand the path to another reader straight away.
void integrationBenchWrite(const QString &path, const QByteArray &data)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
}

void BM_ConfigureAndRemove(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("gitconfig"));
    const QByteArray original = integrationBenchLargeConfig();
    integrationBenchWrite(path, original);
    // Git takes the file named here as its global configuration in place of the user's own. It is
    // set before the first update and stays set for the rest of the process.
    qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(path));
    for (auto _ : state) {
        PLError error;
        // Configuring and removing make up one iteration, so the reported time covers both, and
        // the next round configures again after a removal.
        TSIntegrationConfigFile(path).updateForConfiguration(QStringLiteral("git-default"), false, &error);
        TSIntegrationConfigFile(path).updateForConfiguration(QStringLiteral("git-default"), true, &error);
    }
    // The size of the generated text, not of the file after the updates.
    state.counters["bytes"] = double(original.size());
}

// Works on a fresh file of its own and names it with -f in every call, so the result does not
// depend on the other benchmark having run first.
void BM_GitConfigSetsTheSameKeys(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("gitconfig"));
    integrationBenchWrite(path, integrationBenchLargeConfig());
    // The commands are raw strings and QProcess starts git without a shell, so $LOCAL, $REMOTE and
    // the quotes reach git unexpanded.
    const QList<QStringList> keys{
        {"difftool.Tessellarium.cmd", R"(tsdiff --partial-changeset --relative-path "$MERGED" -- "$LOCAL" "$REMOTE")"},
        {"mergetool.Tessellarium.cmd",
         R"(tsdiff --merge --output "$MERGED" --base "$BASE" -- "$LOCAL" --snapshot "$REMOTE" --snapshot)"},
        {"mergetool.Tessellarium.trustExitCode", "true"},
        {"diff.tool", "Tessellarium"},
        {"difftool.prompt", "false"},
        {"difftool.trustExitCode", "true"},
        {"merge.tool", "Tessellarium"},
        {"mergetool.prompt", "false"},
    };
    // An iteration starts 15 processes one after the other: 8 that set keys, 2 that remove
    // sections and 5 that unset single keys.
    for (auto _ : state) {
        for (const QStringList &key : keys)
            QProcess::execute(QStringLiteral("git"), {"config", "-f", path, key[0], key[1]});
        // The two section removals take three of the eight keys with them: one cmd under difftool,
        // and cmd and trustExitCode under mergetool.
        QProcess::execute(QStringLiteral("git"), {"config", "-f", path, "--remove-section", "difftool.Tessellarium"});
        QProcess::execute(QStringLiteral("git"), {"config", "-f", path, "--remove-section", "mergetool.Tessellarium"});
        // The other five keys sit in general sections that may hold settings of the user's, so
        // they are unset one by one rather than by section.
        for (const char *key :
             {"diff.tool", "difftool.prompt", "difftool.trustExitCode", "merge.tool", "mergetool.prompt"})
            QProcess::execute(QStringLiteral("git"), {"config", "-f", path, "--unset", key});
    }
}

} // namespace

BENCHMARK(BM_ConfigureAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GitConfigSetsTheSameKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
