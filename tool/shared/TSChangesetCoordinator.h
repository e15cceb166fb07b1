#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class VLProcessInformation;

// The list of closed changesets, "ClosedChangesets.plist", shared by the tool
// and the application: the tool checks it before it sends a changeset item
// and records closures for "--mark-changeset-as-closed"; the application
// records a changeset document's closure. Every access takes a lock on a
// file beside the list (shared to read, exclusive to rewrite) and the list is
// replaced whole by a rename, so neither side sees half a list. The lock is
// released before a block runs: a block may wait for the other program,
// which may itself be waiting to record a closure. Made for one operation and
// dropped; any thread.
class TSChangesetCoordinator
{
public:
    static inline const QString FileName = QStringLiteral("ClosedChangesets.plist");
    static inline const QString PIDKey = QStringLiteral("TSChangesetIdentifierPIDKey");
    static inline const QString StartTimeKey = QStringLiteral("TSChangesetIdentifierStartTimeKey");
    // A list longer than this after cleaning loses its oldest TrimmedCount
    // entries before a new one is appended, so it never exceeds 201 entries.
    static constexpr qsizetype MaximumCount = 200;
    static constexpr qsizetype TrimmedCount = 100;

    // The list under the user's data folder ($XDG_DATA_HOME, else
    // ~/.local/share) in "Tessellarium"; the folder is not made here.
    TSChangesetCoordinator();
    explicit TSChangesetCoordinator(QString closedChangesetsFilePath);

    const QString &closedChangesetsFilePath() const { return m_filePath; }

    // Runs the block unless the identifier is listed (an unreadable list
    // counts as empty); nothing at all for nullopt. Answers whether it ran.
    bool coordinateSendingChangesetForIdentifier(const std::optional<QString> &identifier, const std::function<void()> &block);
    // Records the identifier as closed when it still means something (a UUID,
    // or a process that still runs), then runs the block, if any.
    void coordinateRemovingChangesetForIdentifier(const std::optional<QString> &identifier, const std::function<void()> &block);
    void coordinateClosingChangesetForIdentifier(const std::optional<QString> &identifier);

    // nullopt, with the reason, for a missing file or one that is no list of strings.
    std::optional<QStringList> readIdentifiers(QString *error = nullptr) const;
    bool writeIdentifiers(const QStringList &identifiers, QString *error = nullptr) const;

    static std::optional<QHash<QString, QString>> componentsOfIdentifier(const QString &identifier);
    static std::shared_ptr<VLProcessInformation> processInformationForRunningProcessWithIdentifier(const QString &identifier);
    static bool processExistsWithIdentifier(const std::optional<QString> &identifier);
    static void removeObsoleteIdentifiers(QStringList &identifiers);

private:
    QString m_filePath;
};
