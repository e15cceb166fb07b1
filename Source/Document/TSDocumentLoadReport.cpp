/*
 * Tracks finished files by address, each with a weak reference that shows whether the file still
 * exists, and gathers failures until they are taken.
 */
#include "TSDocumentLoadReport.h"

#include "TSFile.h"

bool TSDocumentLoadReport::hasFinished(const TSFile *file) const
{
    const auto found = m_finished.constFind(file);
    // A new file can receive a freed file's address, so an expired entry under the same key does
    // not count as finished.
    return found != m_finished.constEnd() && !found->expired();
}

bool TSDocumentLoadReport::recordFinished(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error,
                                          qsizetype neededFiles)
{
    // Entries of freed files no longer count.
    m_finished.removeIf([](const auto &entry) { return entry.value().expired(); });
    m_finished.insert(file.get(), file);
    if (failed)
        m_failures.append({file, error});
    return m_finished.size() >= neededFiles;
}

QList<TSDocumentLoadReport::Failure> TSDocumentLoadReport::takeFailures()
{
    return std::exchange(m_failures, {});
}
