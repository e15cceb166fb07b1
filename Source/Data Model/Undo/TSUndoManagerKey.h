#pragma once

#include <QHashFunctions>
#include <QList>
#include <QStringList>

#include <memory>

class TSFile;

// The key of one pair of files' undo history: the files' GUIDs, sorted, so
// that a pair and its swap (A/B, B/A) share one history. A plain value;
// in-process only (its hash is Qt's seeded one). Main thread, like the file
// lists that use it.
class TSUndoManagerKey
{
public:
    TSUndoManagerKey() = default;
    // Defined in the data model, beside TSFile.
    static TSUndoManagerKey keyWithFiles(const QList<std::shared_ptr<TSFile>> &files);

    const QStringList &fileGUIDs() const { return m_fileGUIDs; }
    void setFileGUIDs(const QStringList &fileGUIDs) { m_fileGUIDs = fileGUIDs; }

    bool operator==(const TSUndoManagerKey &other) const = default;

private:
    QStringList m_fileGUIDs;
};

inline size_t qHash(const TSUndoManagerKey &key, size_t seed = 0)
{
    return qHashRange(key.fileGUIDs().cbegin(), key.fileGUIDs().cend(), seed);
}
