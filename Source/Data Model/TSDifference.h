#pragma once

#include "TSAsyncObject.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class TSDifferenceGeneratorPluginDescriptor;
class TSFile;
class TSProcessingRequest;
class TSProcessingTask;

// The comparison of file A with file B, with an optional base file (three
// ways) and merged file, under a dictionary of difference options. Its data,
// per data type, is what the table's difference generator makes of the data
// of A, B and base of that type: asking for it makes the files load, and the
// generator starts once all inputs are there. Made by the file list for the
// compared pair; owned through std::shared_ptr; main thread only.
class TSDifference : public TSAsyncObject
{
    Q_OBJECT

public:
    // A and B must be given; base and merged may be null.
    static std::shared_ptr<TSDifference> make(const std::shared_ptr<TSFile> &fileA,
                                              const std::shared_ptr<TSFile> &fileB,
                                              const std::shared_ptr<TSFile> &baseFile,
                                              const std::shared_ptr<TSFile> &mergedFile,
                                              const QVariantMap &differenceOptions);

    const std::shared_ptr<TSFile> &fileA() const { return m_fileA; }
    const std::shared_ptr<TSFile> &fileB() const { return m_fileB; }
    const std::shared_ptr<TSFile> &baseFile() const { return m_baseFile; }
    const std::shared_ptr<TSFile> &mergedFile() const { return m_mergedFile; }
    const QVariantMap &differenceOptions() const { return m_differenceOptions; }
    void setDifferenceOptions(const QVariantMap &options) { m_differenceOptions = options; }

    // The cached difference of the data type, or null after starting the
    // generator (inputs complete) or scheduling it (inputs still loading).
    // A data type without generator starts nothing.
    QVariant requestDataForDataType(const QString &dataType) override;
    // The file is A or B (by the files' equality); base and merged do not count.
    bool containsComparisonFile(const TSFile *file) const;

    // Stops watching the files, then leaves the requests and drops the cached data.
    void cleanUp() override;
    // Leaves the requests and drops the cached data, but keeps watching the files.
    void flushCache() { TSAsyncObject::cleanUp(); }
    void cancelAllOutstandingTasks();

    // Identity; the hash is hash(A) ^ (hash(B) + 1), so two differences of the same files share it.
    size_t hash() const override;

    // The option values in the dictionary's order, booleans as YES and NO, joined by ", ".
    QString shortOptionsDescription() const;
    QString description() const;

    // The data types whose file data this difference watches, each once.
    const QStringList &observationListForTSFileDataTypes() const { return m_observationList; }

private:
    TSDifference() = default;

    QList<std::shared_ptr<TSFile>> inputFiles() const;
    // The data of A, B and base of the type, after asking each file; empty when one is missing.
    std::optional<QVariantList> completeInputsForDataType(const QString &dataType);
    void observeFilesForDataType(const QString &dataType);
    void fileDataDidChange(const QString &dataType);
    void startDifference(const QString &dataType, const TSDifferenceGeneratorPluginDescriptor &generator,
                         const QVariantList &fileData);

    std::shared_ptr<TSFile> m_fileA;
    std::shared_ptr<TSFile> m_fileB;
    std::shared_ptr<TSFile> m_baseFile;
    std::shared_ptr<TSFile> m_mergedFile;
    QVariantMap m_differenceOptions;
    // Input data type, then difference data type, to the generators waiting for inputs.
    QHash<QString, QHash<QString, QList<std::shared_ptr<TSDifferenceGeneratorPluginDescriptor>>>> m_pendingGenerators;
    QStringList m_observationList;
    std::vector<std::weak_ptr<TSProcessingTask>> m_weakTaskTable;
    // The request of each data type whose result this difference takes: a
    // request made from newer file data replaces the one before it.
    QHash<QString, std::weak_ptr<TSProcessingRequest>> m_currentRequests;
};
