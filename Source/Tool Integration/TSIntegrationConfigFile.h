#pragma once

#include "PLError.h"
#include "TSIntegrationConfigFileContents.h"

#include <QString>

#include <optional>

// The user's global Git configuration file and the Git tool configurations
// ("git-normal", "git-default") that make git call tsdiff: checking, adding
// and removing them with the smallest edit. A file that exists but cannot be
// read is never written. Main thread or any one thread at a time.
class TSIntegrationConfigFile
{
public:
    // The error this class raises itself, with the file-writing code for an
    // inapplicable encoding: the text cannot be encoded in the file's encoding.
    static constexpr qint64 InapplicableEncodingCode = 517;

    // $GIT_CONFIG_GLOBAL when set; else ~/.gitconfig when it reads, else
    // the XDG git/config when it reads, else ~/.gitconfig with its error.
    // None without a home folder.
    static std::optional<TSIntegrationConfigFile> globalGitConfigFile();
    // Reads the file at once.
    explicit TSIntegrationConfigFile(QString filePath);

    const QString &filePath() const { return m_filePath; }
    const std::optional<PLError> &error() const { return m_error; }
    // Empty for a missing file; none when reading failed otherwise.
    const std::optional<TSIntegrationConfigFileContents> &originalContents() const { return m_originalContents; }

    // What a tool's configuration writes; empty for a tool without one.
    static TSIntegrationConfigValues valueSectionDictFor(const QString &tool);
    // What removing a Git tool takes out of these contents beside the lines
    // carrying our mark: diff.tool / merge.tool where they name
    // Tessellarium; in a file of an older version, which marked nothing,
    // also our two tool sections whole and the prompt and exit code
    // settings that go with a default naming Tessellarium.
    static QList<TSIntegrationConfigClearedKey>
    valueSectionDictForRemovalFor(const QString &tool, const TSIntegrationConfigFileContents &contents);

    bool isConfiguredFor(const QString &tool) const;
    // True when the file was written; false without an error when there was
    // nothing to do, false with the error when it failed. Removing puts
    // back every line of the user's that installing kept, and deletes a
    // file that installing made when nothing else was written into it since
    // (a link to it stays). notice, when
    // given, gets the user's lines this install kept as comments; empty
    // otherwise.
    bool updateForConfiguration(const QString &tool, bool remove, PLError *error, QString *notice = nullptr);
    bool updateFileWithData(const QByteArray &data, PLError *error);

private:
    void loadFileContents();

    QString m_filePath;
    std::optional<PLError> m_error;
    std::optional<TSIntegrationConfigFileContents> m_originalContents;
};
