/*
 * Checks how a task is cancelled, how it refers to its request, and how an import task unpacks the
 * request's inputs. A request goes in through setProcessingRequest, main() reads its inputs and
 * calls importURL, and RecordingImporter keeps the arguments for comparison. The task doesn't own
 * the request, so each test must hold its shared pointer for as long as the task is to see it.
 */
#include "TSProcessingTask.h"
#include "ProcessingTestDoubles.h"
#include "TSDataType.h"
#include "TSImportTask.h"
#include "TSProcessingRequest.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

class TaskWithoutMain : public TSProcessingTask
{
};

class ImporterWithoutImport : public TSImportTask
{
};

// Remembers what main() handed to it.
class RecordingImporter : public TSImportTask
{
public:
    struct Call
    {
        QUrl url;
        QVariant options;
    };
    // Empty until importURL runs, so has_value() tells whether main() got that far.
    std::optional<Call> call;

    void importURL(const QUrl &url, const QVariant &options) override { call = Call{url, options}; }
};

// Returns the text of a std::logic_error, or "nothing raised" if the operation returns. Exceptions
// of other types pass through and fail the calling test.
template <class Operation> static std::string abstractOperationMessage(Operation operation)
{
    try {
        operation();
    } catch (const std::logic_error &error) {
        return error.what();
    }
    return "nothing raised";
}

TEST(TSProcessingTask, CancellingIsAnnouncedOnceAndOnlyOnChange)
{
    TSProcessingTask task;
    QList<bool> announced;
    // Connected without a receiver object, so the lambda runs inside the emitting call and the
    // list is filled before cancel() returns.
    QObject::connect(&task, &TSProcessingTask::cancelledChanged, [&](bool cancelled) {
        // Observers may read the flag while the notice holds the lock.
        EXPECT_EQ(task.isCancelled(), cancelled);
        announced.append(cancelled);
    });

    EXPECT_FALSE(task.isCancelled());
    task.cancel();
    task.cancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_EQ(announced, (QList<bool>{true}));

    // Cancelling can be undone, and that is announced once as well: the list grows from {true} to
    // {true, false}.
    task.setCancelled(false);
    task.setCancelled(false);
    EXPECT_FALSE(task.isCancelled());
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST(TSProcessingTask, HoldsItsRequestWeakly)
{
    TSProcessingTask task;
    auto request = TSProcessingRequest::make(QVariantList{1}, TSDataTypeTextPlain, nullptr, QVariant());
    task.setProcessingRequest(request);
    EXPECT_EQ(task.processingRequest(), request);
    // Drops the last strong reference; had the task kept one of its own, the pointer below would
    // not be null.
    request.reset();
    EXPECT_EQ(task.processingRequest(), nullptr);
}

TEST(TSProcessingTask, AbstractOperationsRaiseNamingTheSubclass)
{
    TaskWithoutMain task;
    EXPECT_EQ(abstractOperationMessage([&] { task.main(); }),
              "TaskWithoutMain is designed such that subclasses are required to implement main");
    ImporterWithoutImport importer;
    EXPECT_EQ(abstractOperationMessage([&] { importer.importURL(QUrl(), QVariant()); }),
              "ImporterWithoutImport is designed such that subclasses are required to implement importURL");
}

TEST(TSImportTask, ImportsTheSecondInputWithTheFirstAsOptions)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
    const QVariantMap options{{QStringLiteral("encoding"), QStringLiteral("UTF-8")}};
    struct Row
    {
        const char *name;
        QVariantList inputs;
        bool imports;
    };
    // Index 0 holds the options and index 1 the URL. Further inputs are ignored, and with a single
    // input importURL isn't called at all.
    const Row rows[] = {
        {"options and URL", {options, file}, true},
        {"more inputs than two", {options, file, QStringLiteral("extra")}, true},
        {"one input only", {file}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto request = TSProcessingRequest::make(row.inputs, TSDataTypeTextPlain, nullptr, QVariant());
        RecordingImporter importer;
        importer.setProcessingRequest(request);
        importer.main();
        // Has to be an ASSERT: it ends the test before a missing call is dereferenced below.
        ASSERT_EQ(importer.call.has_value(), row.imports);
        if (!row.imports)
            continue;
        EXPECT_EQ(importer.call->url, file);
        EXPECT_EQ(importer.call->options, QVariant(options));
    }
}

TEST(TSImportTask, DoesNothingWithoutItsRequest)
{
    RecordingImporter importer;
    importer.main();
    EXPECT_FALSE(importer.call.has_value());

    // Both inputs are present, so once the request is gone, its absence alone explains why nothing
    // is imported.
    auto request = TSProcessingRequest::make(QVariantList{QVariantMap{}, QUrl(QStringLiteral("file:///tmp/a"))},
                                             TSDataTypeTextPlain, nullptr, QVariant());
    importer.setProcessingRequest(request);
    request.reset();
    importer.main();
    EXPECT_FALSE(importer.call.has_value());
}
