/*
 * Reads one Git configuration file on construction, then answers questions and makes edits from
 * that snapshot. The value lists of valueSectionDictFor feed the check, the install and, for
 * unmarked files, the removal; updateForConfiguration builds new contents from them and writes
 * only when the bytes differ. The error and the contents are read together: a missing file has
 * both an error and empty contents, any other read failure has the error alone, which blocks
 * updates. The snapshot is not refreshed after a write, so construct a new object to see the new
 * state.
 */
#include "TSIntegrationConfigFile.h"

#include "TSIntegrationConfigSectionHeader.h"
#include "TSIntegrationFileAccess.h"
#include "TSIntegrationHome.h"
#include "VLErrorAdditions.h"

#include <QDir>
#include <QtDebug>

namespace {

const QString kConfigFileToolName = QStringLiteral("Tessellarium");
const QString kConfigFileDiffHeader = QStringLiteral("[diff]");
const QString kConfigFileMergeHeader = QStringLiteral("[merge]");
const QString kConfigFileDifftoolHeader = QStringLiteral("[difftool]");
const QString kConfigFileMergetoolHeader = QStringLiteral("[mergetool]");
const QString kConfigFileOurDifftoolHeader = QStringLiteral("[difftool \"Tessellarium\"]");
const QString kConfigFileOurMergetoolHeader = QStringLiteral("[mergetool \"Tessellarium\"]");

PLError configFileEncodingError()
{
    return PLError(PLError::CocoaDomain, TSIntegrationConfigFile::InapplicableEncodingCode);
}

// Whether a section like header holds "tool = Tessellarium" anywhere.
bool configFileNamesOurTool(const TSIntegrationConfigFileContents &contents, const QString &header)
{
    // The header must be one that parses, since the result is dereferenced in the scan; the
    // callers pass the constants above.
    const std::optional<TSIntegrationConfigSectionHeader> wanted = TSIntegrationConfigSectionHeader::parse(header);
    bool inSection = false;
    bool found = false;
    contents.enumerateSections(
        [&](const TSIntegrationConfigFileContents::SectionLine &line) {
            const auto current = TSIntegrationConfigSectionHeader::parse(line.name);
            // A header that does not parse also ends the section before it, so the keys below it
            // are not counted as belonging to the wanted one.
            inSection = current && wanted->matches(*current);
            return false;
        },
        [&](const TSIntegrationConfigFileContents::KeyValueLine &line) {
            // The key is compared without case, as git does, but the value exactly. Our mark is
            // taken off first, so "tool = Tessellarium # set by Tessellarium" matches and "tool =
            // tessellarium" does not.
            found = inSection && line.key.trimmed().compare(QLatin1String("tool"), Qt::CaseInsensitive) == 0
                && TSIntegrationConfigFileContents::valueWithoutOwnLineMark(line.value) == kConfigFileToolName;
            return found;
        });
    return found;
}

QString configFileKeptNotice(const QString &filePath, const QStringList &kept)
{
    if (kept.isEmpty())
        return {};
    return QStringLiteral("Your own settings in “%1” were kept as comments behind “%2”; removing the Git integration "
                          "puts them back:\n%3")
        .arg(filePath, TSIntegrationConfigFileContents::KeptLinePrefix.trimmed(), kept.join(u'\n'));
}

} // namespace

std::optional<TSIntegrationConfigFile> TSIntegrationConfigFile::globalGitConfigFile()
{
    // The variable wins even when its file cannot be read; the error is then found in the returned
    // object.
    if (const QString configGlobal = qEnvironmentVariable("GIT_CONFIG_GLOBAL"); !configGlobal.isEmpty())
        return TSIntegrationConfigFile(configGlobal);
    const QString home = TSIntegrationHomePath();
    if (home.isEmpty())
        return std::nullopt;
    // Constructing a candidate reads it, so its error tells whether it is usable. When neither
    // file exists the home one is returned with empty contents, and an install then creates
    // ~/.gitconfig.
    TSIntegrationConfigFile homeFile(QDir(home).filePath(QStringLiteral(".gitconfig")));
    if (!homeFile.error())
        return homeFile;
    TSIntegrationConfigFile xdgFile(QDir(TSIntegrationConfigHomePath()).filePath(QStringLiteral("git/config")));
    if (!xdgFile.error())
        return xdgFile;
    return homeFile;
}

TSIntegrationConfigFile::TSIntegrationConfigFile(QString filePath)
    : m_filePath(std::move(filePath))
{
    loadFileContents();
}

void TSIntegrationConfigFile::loadFileContents()
{
    PLError error;
    if (std::optional<QByteArray> data = TSIntegrationFileAccess::readFile(m_filePath, &error)) {
        m_originalContents = TSIntegrationConfigFileContents(std::move(*data));
        return;
    }
    // The error is kept for a missing file too, although its contents count as empty:
    // updateForConfiguration needs it to tell a file it creates from an empty one that was already
    // there.
    m_error = error;
    if (VL_isNoSuchFileError(error))
        m_originalContents = TSIntegrationConfigFileContents();
}

// The quotes inside the commands are escaped because git drops bare quotes when it reads a value,
// and the shell must still see them around paths with blanks.
TSIntegrationConfigValues TSIntegrationConfigFile::valueSectionDictFor(const QString &tool)
{
    // Lines naming our tool, or in the sections named after it, are ours
    // whoever wrote them; the prompt and exit code settings are common ones.
    TSIntegrationConfigValues values{
        {kConfigFileOurDifftoolHeader,
         {{QStringLiteral("cmd"),
           QStringLiteral(R"(tsdiff --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\")")}},
         true},
        {kConfigFileOurMergetoolHeader,
         {{QStringLiteral("cmd"),
           QStringLiteral(
               R"(tsdiff --merge --output \"$MERGED\" --base \"$BASE\" -- \"$LOCAL\" --snapshot \"$REMOTE\" --snapshot)")},
          {QStringLiteral("trustExitCode"), QStringLiteral("true")}},
         true},
    };
    // "git-normal" only defines the named tools; "git-default" goes on to select them through
    // diff.tool and merge.tool.
    if (tool == QLatin1String("git-normal"))
        return values;
    if (tool != QLatin1String("git-default"))
        return {};
    values.append({kConfigFileDiffHeader, {{QStringLiteral("tool"), kConfigFileToolName}}, true});
    values.append({kConfigFileDifftoolHeader,
                   {{QStringLiteral("prompt"), QStringLiteral("false")},
                    {QStringLiteral("trustExitCode"), QStringLiteral("true")}}});
    values.append({kConfigFileMergeHeader, {{QStringLiteral("tool"), kConfigFileToolName}}, true});
    values.append({kConfigFileMergetoolHeader, {{QStringLiteral("prompt"), QStringLiteral("false")}}});
    return values;
}

QList<TSIntegrationConfigClearedKey>
TSIntegrationConfigFile::valueSectionDictForRemovalFor(const QString &tool,
                                                       const TSIntegrationConfigFileContents &contents)
{
    // Both configurations are cleared alike, so removing "git-normal" also takes out a default
    // that names our tool.
    if (tool != QLatin1String("git-normal") && tool != QLatin1String("git-default"))
        return {};
    // Without the named tool a default naming it would be broken.
    QList<TSIntegrationConfigClearedKey> cleared{{kConfigFileDiffHeader, QStringLiteral("tool"), kConfigFileToolName},
                                                 {kConfigFileMergeHeader, QStringLiteral("tool"), kConfigFileToolName}};
    // In a marked file the remaining lines of ours are found by their mark, so only defaults that
    // may have been written without it need listing.
    if (contents.containsOwnLines())
        return cleared;
    // An older version marked none of its lines: what it wrote goes.
    for (const TSIntegrationConfigSectionValues &section : valueSectionDictFor(QStringLiteral("git-normal"))) {
        // No expected value means the key is cleared whatever it holds, unlike the two tool
        // entries above, which go only when they name Tessellarium.
        for (const auto &entry : section.values)
            cleared.append({section.header, entry.first, std::nullopt});
    }
    // These settings apply to whichever tool is selected, so they are cleared only when the
    // default is ours; with another default they belong to the user. Diff and merge are judged
    // separately.
    if (configFileNamesOurTool(contents, kConfigFileDiffHeader)) {
        cleared.append({kConfigFileDifftoolHeader, QStringLiteral("prompt"), std::nullopt});
        cleared.append({kConfigFileDifftoolHeader, QStringLiteral("trustExitCode"), std::nullopt});
    }
    if (configFileNamesOurTool(contents, kConfigFileMergeHeader))
        cleared.append({kConfigFileMergetoolHeader, QStringLiteral("prompt"), std::nullopt});
    return cleared;
}

bool TSIntegrationConfigFile::isConfiguredFor(const QString &tool) const
{
    return !m_error && m_originalContents && m_originalContents->containsValuesInSections(valueSectionDictFor(tool));
}

bool TSIntegrationConfigFile::updateForConfiguration(const QString &tool, bool remove, PLError *error, QString *notice)
{
    // Cleared before anything can return, so a caller never sees the notice of an earlier call.
    if (notice)
        notice->clear();
    // No contents means the file exists but could not be read. Stopping here keeps it from being
    // overwritten by an edit that started from nothing.
    if (!m_originalContents) {
        if (error && m_error)
            *error = *m_error;
        return false;
    }
    const TSIntegrationConfigFileContents &original = *m_originalContents;
    std::optional<TSIntegrationConfigFileContents> updated;
    if (remove) {
        // Emptied sections are dropped only when the file carries no mark at all, because there no
        // header can be recognised as ours by its own mark.
        updated = original.fileContentsByRemovingOwnLines(valueSectionDictForRemovalFor(tool, original),
                                                          !original.containsOwnLines());
        if (!updated) {
            qWarning("%s, clearing out values did fail for %s", Q_FUNC_INFO, qUtf8Printable(tool));
            if (error)
                *error = configFileEncodingError();
            return false;
        }
        // A file we made goes again unless the user wrote into it since.
        if (updated->string().startsWith(TSIntegrationConfigFileContents::MadeFileLine)) {
            // With "# file made by Tessellarium" alone the rest is empty and the file is deleted.
            // If "[user]" follows on the next line, only the first line is dropped and the rest is
            // written back.
            const qsizetype newline = updated->string().indexOf(u'\n');
            const QString rest = newline < 0 ? QString() : updated->string().mid(newline + 1);
            if (rest.isEmpty())
                return TSIntegrationFileAccess::removeFile(m_filePath, error);
            updated = updated->fileContentsForString(rest);
        }
    } else {
        const TSIntegrationConfigValues wanted = valueSectionDictFor(tool);
        if (original.containsValuesInSections(wanted))
            return false;
        updated = original.fileContentsByEnsuringValuesInSections(wanted);
        // Put first only when the file did not exist, so a later removal may delete it. An empty
        // file that was already there has no error and does not get this line.
        if (updated && m_error && VL_isNoSuchFileError(*m_error))
            updated = updated->fileContentsForString(TSIntegrationConfigFileContents::MadeFileLine + u'\n'
                                                     + updated->string());
        // Adding never takes bytes away; a much shorter result means the
        // edit went wrong, and the user's file is worth more than our lines.
        const qsizetype lost = updated ? original.data().size() - updated->data().size() : 0;
        // A rewritten line of ours may be shorter than before, so a small loss passes: 300 bytes
        // becoming 285 loses 15 and goes on, 300 becoming 270 loses 30 and is refused. Growth
        // gives a negative number.
        if (lost > 20) {
            qWarning("%s, updated data is significantly shorter (%ld bytes) than the one without our config, abort!",
                     Q_FUNC_INFO, long(lost));
            if (error)
                *error = configFileEncodingError();
            return false;
        }
        if (notice && updated) {
            const QStringList before = original.keptLines();
            // One copy is taken out for each line kept earlier, so duplicates count: with "tool =
            // x" kept once before and twice now, the notice lists it once.
            QStringList newlyKept = updated->keptLines();
            for (const QString &line : before)
                newlyKept.removeOne(line);
            *notice = configFileKeptNotice(m_filePath, newlyKept);
        }
    }
    // Unchanged bytes are not written again, which leaves the file untouched on disk.
    if (!updated || *updated == original)
        return false;
    return updateFileWithData(updated->data(), error);
}

bool TSIntegrationConfigFile::updateFileWithData(const QByteArray &data, PLError *error)
{
    return TSIntegrationFileAccess::replaceFile(m_filePath, data, error);
}
