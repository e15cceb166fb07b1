/*
 * Turns the loaded data of two files, and of a base file if there is one, into comparison data,
 * one result per data type. A request answers from the cache; otherwise it starts observing the
 * input files, asks them for their data and either starts the generator or parks it in
 * m_pendingGenerators. When a file's data changes, fileDataDidChange() checks the inputs again and
 * starts what was parked once they are complete. Results come back through the processing
 * pipeline, to whose requests the difference adds itself as handler.
 */
#include "TSDifference.h"

#include "TSDataRepCache.h"
#include "TSDifferenceGeneratorPluginDescriptor.h"
#include "TSFile.h"
#include "TSPluginController.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingPipeline.h"
#include "TSProcessingTask.h"

#include <QStringList>

std::shared_ptr<TSDifference> TSDifference::make(const std::shared_ptr<TSFile> &fileA,
                                                 const std::shared_ptr<TSFile> &fileB,
                                                 const std::shared_ptr<TSFile> &baseFile,
                                                 const std::shared_ptr<TSFile> &mergedFile,
                                                 const QVariantMap &differenceOptions)
{
    Q_ASSERT_X(fileA && fileB, "TSDifference::make", "a difference compares two files");
    std::shared_ptr<TSDifference> difference(new TSDifference);
    difference->m_fileA = fileA;
    difference->m_fileB = fileB;
    difference->m_baseFile = baseFile;
    difference->m_mergedFile = mergedFile;
    difference->m_differenceOptions = differenceOptions;
    return difference;
}

QList<std::shared_ptr<TSFile>> TSDifference::inputFiles() const
{
    // The order A, B, base is the order in which the generator receives the data. The merged file
    // is neither loaded nor watched here; only its GUID goes into a request.
    QList<std::shared_ptr<TSFile>> files{m_fileA, m_fileB};
    if (m_baseFile)
        files.append(m_baseFile);
    return files;
}

std::optional<QVariantList> TSDifference::completeInputsForDataType(const QString &dataType)
{
    QVariantList data;
    // Asks every file even after one came back empty, so that all missing loads are queued side by
    // side and not one after another.
    for (const auto &file : inputFiles())
        data.append(file->requestDataForDataType(dataType));
    const bool complete = std::all_of(data.cbegin(), data.cend(), [](const QVariant &item) { return item.isValid(); });
    return complete ? std::optional(data) : std::nullopt;
}

void TSDifference::observeFilesForDataType(const QString &dataType)
{
    if (m_observationList.contains(dataType))
        return;
    for (const auto &file : inputFiles()) {
        file->registerDataObserver(this, dataType, QStringLiteral("data"),
                                   [this, dataType](TSAsyncData &) { fileDataDidChange(dataType); });
    }
    m_observationList.append(dataType);
}

QVariant TSDifference::requestDataForDataType(const QString &dataType)
{
    const QVariant cached = dataForDataTypeIfPresent(dataType);
    if (cached.isValid())
        return cached;
    const auto generator
        = TSPluginController::sharedController().differenceGeneratorPluginDescriptorForDataType(dataType);
    if (!generator)
        return QVariant();
    observeFilesForDataType(dataType);
    if (const auto inputs = completeInputsForDataType(dataType)) {
        startDifference(dataType, *generator, *inputs);
        return QVariant();
    }
    // Both keys are the same here, because the generator reads file data of the type it is asked
    // to compare. Two requests while B still loads leave one entry, as the second finds an equal
    // descriptor, and so only one start follows.
    auto &pending = m_pendingGenerators[dataType][dataType];
    const bool listed = std::any_of(pending.cbegin(), pending.cend(),
                                    [&](const auto &descriptor) { return descriptor->isEqual(generator.get()); });
    if (!listed)
        pending.append(generator);
    return QVariant();
}

void TSDifference::fileDataDidChange(const QString &dataType)
{
    const auto pending = m_pendingGenerators.value(dataType);
    if (pending.isEmpty())
        return;
    const auto inputs = completeInputsForDataType(dataType);
    if (!inputs)
        return;
    // The entry goes before the generators start, and the loop runs over the copy taken above; a
    // call that came back here during a start would otherwise start them a second time.
    m_pendingGenerators.remove(dataType);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        for (const auto &generator : it.value())
            startDifference(it.key(), *generator, *inputs);
    }
}

void TSDifference::startDifference(const QString &dataType, const TSDifferenceGeneratorPluginDescriptor &generator,
                                   const QVariantList &fileData)
{
    const TSProcessingTaskFactory principalClass
        = TSPluginController::sharedController().principalClassForPluginWithDescriptor(&generator);
    const std::shared_ptr<TSProcessingTask> task = principalClass ? principalClass() : nullptr;
    if (task)
        m_weakTaskTable.push_back(task);
    QStringList deduplicationIdentifier{m_fileA->GUID(), m_fileB->GUID()};
    if (m_mergedFile)
        deduplicationIdentifier.append(m_mergedFile->GUID());
    QVariantList inputs{m_differenceOptions};
    // Appending a list adds its items one by one: a comparison with a base file passes four
    // inputs, the options and then A, B and base.
    inputs.append(fileData);
    const auto request = TSPluginProcessingRequest::processRequestWithInputObjects(inputs, dataType, nullptr, task,
                                                                                   deduplicationIdentifier);
    if (!request)
        return;
    // A request made from older file data may still be running; its result,
    // reported after this one's, would stand for data the files no longer hold.
    TSProcessingPipeline &pipeline = TSProcessingPipeline::sharedProcessingPipeline();
    if (const auto superseded = m_currentRequests.value(dataType).lock())
        pipeline.removeHandlerFromProcessingRequest(shared_from_this(), *superseded);
    m_currentRequests.insert(dataType, request);
    // The handler is added before the pipeline gets the request, so no result can arrive with
    // nobody to take it.
    request->addHandler(shared_from_this());
    pipeline.addProcessingRequest(request);
}

bool TSDifference::containsComparisonFile(const TSFile *file) const
{
    return file && (m_fileA->isEqual(file) || m_fileB->isEqual(file));
}

void TSDifference::cleanUp()
{
    for (const QString &dataType : std::as_const(m_observationList)) {
        for (const auto &file : inputFiles())
            file->removeDataObserver(this, dataType, QStringLiteral("data"));
    }
    // Must be emptied together with the observers: a type left in it would make
    // observeFilesForDataType() return early, and later file data would go unnoticed.
    m_observationList.clear();
    TSAsyncObject::cleanUp();
}

void TSDifference::cancelAllOutstandingTasks()
{
    for (const auto &weakTask : m_weakTaskTable) {
        if (const auto task = weakTask.lock())
            task->cancel();
    }
}

size_t TSDifference::hash() const
{
    // The 1 keeps a file compared with itself from always hashing to 0: with a file hash of 6 the
    // result is 6 ^ 7 = 1.
    return m_fileA->hash() ^ (m_fileB->hash() + 1);
}

QString TSDifference::shortOptionsDescription() const
{
    QStringList values;
    for (auto it = m_differenceOptions.cbegin(); it != m_differenceOptions.cend(); ++it) {
        // Tested by exact type, since toString() would write a bool as true or false; a map with a
        // = true and b = 3 gives "YES, 3".
        if (it.value().metaType() == QMetaType::fromType<bool>())
            values.append(it.value().toBool() ? QStringLiteral("YES") : QStringLiteral("NO"));
        else
            values.append(it.value().toString());
    }
    return values.join(QStringLiteral(", "));
}

QString TSDifference::description() const
{
    const auto describe
        = [](const std::shared_ptr<TSFile> &file) { return file ? file->description() : QStringLiteral("(null)"); };
    return QStringLiteral("<TSDifference %1\n\tfileA:%2\n\tfileB:%3\n\tbaseFile:%4\n\tmergeFile:%5\n\toptions:%6>")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)), describe(m_fileA), describe(m_fileB),
             describe(m_baseFile), describe(m_mergedFile), shortOptionsDescription());
}
