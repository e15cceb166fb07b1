/*
 * Checks a processing request through its public interface: what the factory accepts, the state a
 * request starts in, how it keeps its document and handlers, and how it compares, copies and
 * describes itself. Requests without a document come from makeRequest; tests that need a document,
 * a clock or a subclass call TSProcessingRequest::make themselves. FakeClock supplies the time,
 * RecordingHandler remembers which request notified it, and a CapturedMessages is created just
 * before the call whose log lines are counted.
 */
#include "TSProcessingRequest.h"
#include "ProcessingTestDoubles.h"
#include "TSDataType.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

// Both are file URLs; the description test relies on that when it expects the bare path
// "/tmp/a.txt" without the scheme.
static const QUrl kFileA = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
static const QUrl kFileB = QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"));

// The application's requests make their own operation and keep their class when copied.
class RequestWithOperation : public TSProcessingRequest
{
public:
    using TSProcessingRequest::TSProcessingRequest;

    // Ignores the pipeline and returns a new operation on every call, so no two calls share one.
    std::shared_ptr<TSProcessingOperation> operationForPipeline(TSProcessingPipeline &) override
    {
        return std::make_shared<TSProcessingOperation>();
    }
    std::shared_ptr<TSProcessingRequest> copy() const override
    {
        // Names the derived class, so the copy stays a RequestWithOperation behind the base
        // pointer; the dynamic_cast in the copy test depends on this.
        return std::shared_ptr<TSProcessingRequest>(new RequestWithOperation(*this));
    }
};

// Leaves operationForPipeline to the base class, which is expected to raise. The class name is
// part of the expected message, so renaming the class means changing that text too.
class RequestWithoutOperation : public TSProcessingRequest
{
public:
    using TSProcessingRequest::TSProcessingRequest;
};

// Passes a null document and leaves the clock at its default. The default identifier is an invalid
// QVariant, which stands for no identifier.
static std::shared_ptr<TSProcessingRequest> makeRequest(QVariantList inputs, QString dataType, QVariant identifier = {})
{
    return TSProcessingRequest::make(std::move(inputs), std::move(dataType), nullptr, std::move(identifier));
}

TEST(TSProcessingRequest, MissingInputsOrDataTypeMakeNoRequestAndSayWhy)
{
    struct Row
    {
        const char *name;
        QVariantList inputs;
        QString dataType;
    };
    // Each row leaves out exactly one required argument, so a refusal can be traced to that
    // argument.
    const Row rows[] = {
        {"no input objects", {}, TSDataTypeTextPlain},
        {"null data type", {kFileA}, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one row only, so the count of one below means one message per refused request,
        // not one for the whole table.
        CapturedMessages log;
        EXPECT_EQ(makeRequest(row.inputs, row.dataType), nullptr);
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("<TSProcessingRequest: ")));
        EXPECT_TRUE(log.messages()[0].endsWith(QStringLiteral("> initialized missing input objects")));
    }
}

TEST(TSProcessingRequest, StartsUnknownAtTheClocksTime)
{
    FakeClock clock;
    // Moved before the request is made, so both dates below have to show the five-second mark.
    clock.advanceTo(5s);
    QObject document;
    const auto request
        = TSProcessingRequest::make(QVariantList{kFileA}, TSDataTypeTextPlain, &document, QVariant(7), clock.clock());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->status(), TSStatus_Unknown);
    EXPECT_EQ(request->progress(), 0);
    EXPECT_FALSE(request->result().isValid());
    EXPECT_TRUE(request->error().isNull());
    EXPECT_TRUE(request->handlers().isEmpty());
    EXPECT_EQ(request->creationDate(), clock.now);
    EXPECT_EQ(request->lastModifiedDate(), clock.now);
    // Nothing has been announced yet, and that is an empty optional rather than some earliest
    // date.
    EXPECT_FALSE(request->lastStatusNotifyDate().has_value());
    EXPECT_FALSE(request->lastProgressNotifyDate().has_value());
    EXPECT_EQ(request->document(), &document);
    EXPECT_EQ(request->deduplicationIdentifier(), QVariant(7));
}

TEST(TSProcessingRequest, HoldsTheDocumentWeakly)
{
    auto document = std::make_unique<QObject>();
    const auto request
        = TSProcessingRequest::make(QVariantList{kFileA}, TSDataTypeTextPlain, document.get(), QVariant());
    // Destroying the document while the request lives has to leave a null pointer behind, not a
    // dangling one.
    document.reset();
    EXPECT_EQ(request->document(), nullptr);

    // This document outlives the check, so only clearDocument() can account for the null result.
    QObject other;
    const auto cleared = TSProcessingRequest::make(QVariantList{kFileA}, TSDataTypeTextPlain, &other, QVariant());
    cleared->clearDocument();
    EXPECT_EQ(cleared->document(), nullptr);
}

TEST(TSProcessingRequest, KeepsEachHandlerOnceInTheOrderAdded)
{
    QStringList journal;
    const auto first = std::make_shared<RecordingHandler>(QStringLiteral("first"), journal);
    const auto second = std::make_shared<RecordingHandler>(QStringLiteral("second"), journal);
    const auto third = std::make_shared<RecordingHandler>(QStringLiteral("third"), journal);
    const auto request = makeRequest({kFileA}, TSDataTypeTextPlain);

    request->addHandler(first);
    // A null handler is dropped silently: it takes no place in the list compared below.
    request->addHandler(nullptr);
    request->addHandler(second);
    request->addHandler(first);
    // The list is first, second by now, so this call adds only third; the repeated handlers
    // neither move nor appear twice.
    request->addHandlers({second, third, first});
    EXPECT_EQ(request->handlers(), (TSProcessingRequest::HandlerList{first, second, third}));

    // Clears the returned list only. The request still has its three handlers, so callers can't
    // change the registration this way.
    request->handlers().clear();
    EXPECT_EQ(request->handlers().size(), 3);

    request->removeHandler(second);
    EXPECT_EQ(request->handlers(), (TSProcessingRequest::HandlerList{first, third}));
    request->removeAllHandlers();
    EXPECT_TRUE(request->handlers().isEmpty());
}

TEST(TSProcessingRequest, RemovingAnUnregisteredHandlerIsLogged)
{
    QStringList journal;
    const auto stranger = std::make_shared<RecordingHandler>(QStringLiteral("stranger"), journal);
    const auto request = makeRequest({kFileA}, TSDataTypeTextPlain);
    // Created after the request, so the single message counted below comes from the removal.
    CapturedMessages log;
    request->removeHandler(stranger);
    ASSERT_EQ(log.messages().size(), 1);
    // The expected text stops before the handler's address, which differs from run to run.
    EXPECT_TRUE(log.messages()[0].contains(QStringLiteral(
        "trying to remove a handler that isn't registered with a processing request: <RecordingHandler: ")));
}

TEST(TSProcessingRequest, EqualityGoesByDataTypeInputsAndIdentifier)
{
    // Put together at run time, so it has the characters of TSDataTypeTextPlain in a buffer of its
    // own; comparing string addresses instead of contents would fail the second row.
    const QString rebuiltPlain = QStringLiteral("app.tessellarium.text.") + QString::fromUtf8("plain");
    struct Row
    {
        const char *name;
        QVariantList inputs;
        QString dataType;
        QVariant identifier;
        bool equal;
    };
    // Each row is compared with: {kFileA, kFileB}, plain text, no identifier.
    const Row rows[] = {
        {"same everything", {kFileA, kFileB}, TSDataTypeTextPlain, {}, true},
        {"data type equal by characters", {kFileA, kFileB}, rebuiltPlain, {}, true},
        {"other data type", {kFileA, kFileB}, TSDataTypeTextNormalized, {}, false},
        {"inputs in another order", {kFileB, kFileA}, TSDataTypeTextPlain, {}, false},
        {"one input fewer", {kFileA}, TSDataTypeTextPlain, {}, false},
        {"an identifier on one side", {kFileA, kFileB}, TSDataTypeTextPlain, QVariant(QStringLiteral("guid")), false},
    };
    const auto reference = makeRequest({kFileA, kFileB}, TSDataTypeTextPlain);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto other = makeRequest(row.inputs, row.dataType, row.identifier);
        EXPECT_EQ(reference->isEqual(other.get()), row.equal);
        // Asked in both directions, because equality has to be symmetric; the identifier row, for
        // one, has its identifier only on the other side.
        EXPECT_EQ(other->isEqual(reference.get()), row.equal);
        if (row.equal) {
            // Checked for equal requests only: unequal ones may share a hash without breaking a
            // hashed container.
            EXPECT_EQ(reference->hash(), other->hash());
        }
    }
    EXPECT_FALSE(reference->isEqual(nullptr));
    EXPECT_TRUE(reference->isEqual(reference.get()));

    // The table has an identifier on one side at most; here both sides carry equal ones, held in
    // separate QVariants.
    const auto tagged = makeRequest({kFileA, kFileB}, TSDataTypeTextPlain, QVariant(QStringLiteral("guid")));
    const auto sameTag = makeRequest({kFileA, kFileB}, TSDataTypeTextPlain, QVariant(QStringLiteral("guid")));
    EXPECT_TRUE(tagged->isEqual(sameTag.get()));
}

TEST(TSProcessingRequest, CopyKeepsWhatWasGivenAndStartsItsNewsAfresh)
{
    FakeClock clock;
    QStringList journal;
    const auto handler = std::make_shared<RecordingHandler>(QStringLiteral("h"), journal);
    QObject document;
    const auto original = TSProcessingRequest::make<RequestWithOperation>(
        QVariantList{kFileA}, TSDataTypeTextPlain, &document, QVariant(QStringLiteral("guid")), clock.clock());
    // From here to setError, the original is moved off its starting state, so that a value carried
    // over into the copy would show in the checks below.
    original->addHandler(handler);
    original->setStatus(TSStatus_Processing);
    original->setProgress(0.5);
    original->setResult(QStringLiteral("done"));
    original->setError(PLError(TSDataErrorDomain, 1));

    // The original was made before this step, so a creation date taken over from it would differ
    // from clock.now.
    clock.advanceTo(3s);
    const auto copy = original->copy();
    EXPECT_NE(dynamic_cast<RequestWithOperation *>(copy.get()), nullptr);
    // Covers data type, inputs and identifier at once, since equality goes by these three; status,
    // progress, result and error play no part in it.
    EXPECT_TRUE(copy->isEqual(original.get()));
    EXPECT_EQ(copy->document(), &document);
    EXPECT_EQ(copy->handlers(), original->handlers());
    EXPECT_EQ(copy->status(), TSStatus_Unknown);
    EXPECT_EQ(copy->progress(), 0);
    EXPECT_FALSE(copy->result().isValid());
    EXPECT_TRUE(copy->error().isNull());
    EXPECT_EQ(copy->creationDate(), clock.now);
    EXPECT_FALSE(copy->lastStatusNotifyDate().has_value());

    // The copy tells its news to the shared handlers on its own account.
    copy->setStatus(TSStatus_Processing);
    EXPECT_EQ(handler->lastRequest, copy.get());
}

TEST(TSProcessingRequest, OperationForPipelineIsTheSubclassesJob)
{
    TSProcessingPipeline pipeline;
    EXPECT_NE(
        TSProcessingRequest::make<RequestWithOperation>(QVariantList{kFileA}, TSDataTypeTextPlain, nullptr, QVariant())
            ->operationForPipeline(pipeline),
        nullptr);
    const auto bare = TSProcessingRequest::make<RequestWithoutOperation>(QVariantList{kFileA}, TSDataTypeTextPlain,
                                                                         nullptr, QVariant());
    try {
        bare->operationForPipeline(pipeline);
        // Reached only if the call returns normally; without it, a missing exception would let the
        // test pass.
        FAIL() << "nothing raised";
    } catch (const std::logic_error &error) {
        // Compares the whole text, including the name of the concrete class, which the inherited
        // method can only learn at run time.
        EXPECT_STREQ(
            error.what(),
            "RequestWithoutOperation is designed such that subclasses are required to implement operationForPipeline");
    }
}

TEST(TSProcessingRequest, DescriptionListsURLsByPathAndHandlersByClass)
{
    QStringList journal;
    // The URL comes second, so the comma before its path and the bracket after it also confirm the
    // order of the inputs.
    const auto request = makeRequest({QVariantMap{}, kFileA}, TSDataTypeTextPlain);
    request->addHandler(std::make_shared<RecordingHandler>(QStringLiteral("h"), journal));
    const QString description = request->description();
    EXPECT_TRUE(description.startsWith(QStringLiteral("<TSProcessingRequest: 0x")));
    // Ends at the opening bracket, leaving open how the empty map is printed.
    EXPECT_TRUE(description.contains(QStringLiteral(" dataType:app.tessellarium.text.plain inputObjects:[")));
    EXPECT_TRUE(description.contains(QStringLiteral(", \"/tmp/a.txt\"] handlers:[<RecordingHandler: 0x")));
}
