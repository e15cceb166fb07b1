#pragma once

#include "PLError.h"

#include <QHash>
#include <QList>

#include <memory>
#include <utility>

class TSFile;

// Which of a document's files have finished loading and which of them
// failed, each with its own error, so that the failures are reported once
// the files shown side by side are all in. Files freed meanwhile no longer
// count. Main thread only.
class TSDocumentLoadReport
{
public:
    using Failure = std::pair<std::shared_ptr<TSFile>, PLError>;

    bool hasFinished(const TSFile *file) const;
    // Records the end of a file not recorded yet; true when at least
    // neededFiles have finished, the moment to report.
    bool recordFinished(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error, qsizetype neededFiles);
    // The failures recorded since the last call, in the order they came.
    QList<Failure> takeFailures();

private:
    QHash<const TSFile *, std::weak_ptr<TSFile>> m_finished;
    // A null error when the file gave none.
    QList<Failure> m_failures;
};
