/*
 * Indexes desktop entries by the resolved path of the program each one starts, so that a running
 * program can be traced back to its entry. The constructor scans the folders once and fills the
 * hash; entryForProgram only looks in that hash, so entries installed later are not seen. Stored
 * keys and looked-up paths both go through canonicalProgram, which makes them comparable.
 * entryForDesktopIdentifier bypasses the index and reads the disk at each call.
 */
#include "TSDesktopApplications.h"

#include "TSLDesktopApplications.h"

#include <QDirIterator>
#include <QFileInfo>

TSDesktopApplications::TSDesktopApplications()
    : TSDesktopApplications(TSLDesktopApplications::applicationFolders())
{
}

TSDesktopApplications::TSDesktopApplications(const QStringList &applicationFolders)
{
    // An earlier folder wins, as the desktop's own lookup does.
    for (const QString &folder : applicationFolders) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const std::optional<Entry> entry = readEntry(files.next());
            // Within one folder the order is whatever QDirIterator yields, so which of two entries
            // for one program is kept is not fixed there.
            if (entry && !m_entriesByProgram.contains(entry->program))
                m_entriesByProgram.insert(entry->program, *entry);
        }
    }
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::entryForDesktopIdentifier(const QString &identifier)
{
    // With slashes refused, the path built below stays directly in the folder.
    if (identifier.isEmpty() || identifier.contains(u'/'))
        return std::nullopt;
    for (const QString &folder : TSLDesktopApplications::applicationFolders()) {
        const QString path = folder + u'/' + identifier + QStringLiteral(".desktop");
        // The first file that exists decides, even when readEntry then refuses it: a hidden entry
        // in the user's folder masks a system one.
        if (QFileInfo::exists(path))
            return readEntry(path);
    }
    return std::nullopt;
}

QString TSDesktopApplications::Entry::desktopIdentifier() const
{
    const QString fileName = QFileInfo(desktopFilePath).fileName();
    return fileName.endsWith(QLatin1String(".desktop")) ? fileName.chopped(8) : fileName;
}

static QString canonicalProgram(const QString &program)
{
    // The canonical path is empty for a missing file; keeping the given path stops all missing
    // programs from sharing one empty key.
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::entryForProgram(const QString &program) const
{
    const auto found = m_entriesByProgram.constFind(canonicalProgram(program));
    return found == m_entriesByProgram.constEnd() ? std::nullopt : std::optional<Entry>(*found);
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::readEntry(const QString &desktopFilePath)
{
    const std::optional<TSLDesktopApplication> application
        = TSLDesktopApplications::readEntry(desktopFilePath, QFileInfo(desktopFilePath).fileName());
    if (!application)
        return std::nullopt;
    const QString program = TSLDesktopApplications::programOfApplication(*application);
    if (program.isEmpty())
        return std::nullopt;
    return Entry{desktopFilePath, application->name, canonicalProgram(program), application->icon};
}
