/*
 * Turns one history item into what the table shows and searches: dates, filter matches and a debug
 * text. Most answers depend on whether there is a commit; without one the entry stands for a file
 * on disk. Both date strings go through date(), and the filter searches those strings, so a commit
 * can be found by its date as displayed.
 */
#include "TSLGitHistoryTableEntry.h"

#include "TSLGitCommit.h"
#include "TSLGitHistoryRowText.h"

#include <QFileInfo>
#include <QStringList>
#include <QtDebug>

std::shared_ptr<TSLGitHistoryTableEntry>
TSLGitHistoryTableEntry::entryWithHistoryItem(const TSLGitHistoryItem &historyItem)
{
    return std::make_shared<TSLGitHistoryTableEntry>(historyItem);
}

QDateTime TSLGitHistoryTableEntry::date() const
{
    if (commit())
        return TSLGitHistoryRowText::dateForCommit(*commit());
    // The file is asked on each call and nothing is cached, so the date follows later saves. A
    // missing file is logged and gives an invalid date, which the date strings turn into empty
    // text.
    const QFileInfo file(fileURL().toLocalFile());
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    if (!modified.isValid()) {
        qCritical().noquote() << QStringLiteral("Error retrieving modification date of file at URL %1 (%2)")
                                     .arg(fileURL().toString(),
                                          file.exists() ? QStringLiteral("unreadable date")
                                                        : QStringLiteral("no such file"));
    }
    return modified;
}

QString TSLGitHistoryTableEntry::fullDateString() const
{
    const QDateTime date = this->date();
    return date.isValid() ? TSLGitCommit::cFullDateFormatter().stringFromDate(date) : QString();
}

QString TSLGitHistoryTableEntry::shortDateString() const
{
    const QDateTime date = this->date();
    return date.isValid() ? TSLGitCommit::cShortDateFormatter().stringFromDate(date) : QString();
}

// Ignores case by lowering both sides: "MAIN" finds "src/Main.cpp". The path before a rename
// counts as well.
bool TSLGitHistoryTableEntry::matchesFilterString(const QString &filter) const
{
    const QString needle = filter.toLower();
    // An empty filter matches nothing here, so a caller that wants the full list for it must not
    // ask.
    if (needle.isEmpty())
        return false;
    const auto contains = [&needle](const QString &candidate) { return candidate.toLower().contains(needle); };
    if (!m_historyItem.relativePath().isEmpty() && contains(m_historyItem.relativePath()))
        return true;
    if (!m_historyItem.relativePathBeforeRename().isEmpty() && contains(m_historyItem.relativePathBeforeRename()))
        return true;
    // Without a commit only the paths are searched, not the file's date.
    if (!commit())
        return false;
    return contains(TSLGitHistoryRowText::filterTextForCommit(*commit())) || contains(shortDateString())
        || contains(fullDateString());
}

QString TSLGitHistoryTableEntry::spotString() const
{
    switch (m_selectionSpot) {
    case 1:
        return QStringLiteral("A");
    case 2:
        return QStringLiteral("B");
    default:
        return QStringLiteral("N/A");
    }
}

QString TSLGitHistoryTableEntry::description() const
{
    QString name;
    if (commit())
        name = commit()->shortHash();
    else
        name = m_historyItem.relativePath().isEmpty() ? fileURL().path() : m_historyItem.relativePath();
    // The address tells apart two entries made for the same item.
    return QStringLiteral("%1 - Spot %2 (0x%3)").arg(name, spotString()).arg(quintptr(this), 0, 16);
}

// Depends on the item alone, so moving an entry between A and B leaves its hash unchanged.
size_t qHash(const TSLGitHistoryTableEntry &entry, size_t seed)
{
    return entry.historyItem().hash() ^ seed;
}
