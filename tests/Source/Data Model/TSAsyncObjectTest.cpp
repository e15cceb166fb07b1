/*
 * Checks how an object that loads its data asynchronously takes in what a processing request
 * reports, and how its data is cached. A request made by requestFor has the object as handler, so
 * setting a result, status or error on the request travels to the object's entries, which notify
 * their observers. The data itself sits in a cache keyed by owner and data type. The counting
 * subclass replaces real loading with a counter, so no test waits for work to finish. Several
 * tests use the shared cache and stay apart because their owners have no key and equal only
 * themselves.
 */
#include "TSAsyncObject.h"
#include "TSAsyncData.h"
#include "TSDataRep.h"
#include "TSDataRepCache.h"
#include "TSProcessingRequest.h"

#include <gtest/gtest.h>

namespace {

const QString kPlain = QStringLiteral("test.plain");
const QString kNormalized = QStringLiteral("test.normalized");

// Counts clean-ups, so that a test can tell lightened data from data that was dropped.
class Rep : public TSDataRep
{
public:
    int cleanUps = 0;
    QString representedDataType() const override { return kPlain; }
    void cleanUp() override { ++cleanUps; }
};

QVariant repData(const std::shared_ptr<Rep> &rep)
{
    // Wrapped as a pointer to the base class on purpose: QVariant goes by the exact type, and a
    // shared_ptr<Rep> would be a different type from shared_ptr<TSDataRep>.
    return QVariant::fromValue(std::shared_ptr<TSDataRep>(rep));
}

// Answers from the cache and counts the loads it would start.
class CountingObject : public TSAsyncObject
{
public:
    explicit CountingObject(QString key = {})
        : m_key(std::move(key))
    {
    }
    int loadsStarted = 0;

    // Looks in the cache only and never starts a load; a miss just raises the counter.
    QVariant requestDataForDataType(const QString &dataType) override
    {
        const QVariant data = dataForDataTypeIfPresent(dataType);
        if (!data.isValid())
            ++loadsStarted;
        return data;
    }
    // Objects made with the same non-empty key are equal, as two files with one GUID are.
    bool isEqual(const TSAsyncObject *other) const override
    {
        // The cast gives null for a null pointer or another class, which then counts as unequal.
        // An empty key never matches, so objects without a key equal only themselves.
        const auto *counting = dynamic_cast<const CountingObject *>(other);
        return other == this || (counting && !m_key.isEmpty() && counting->m_key == m_key);
    }
    // Has to agree with isEqual: equal keys give equal hashes, or the cache could miss the entry
    // of an equal owner.
    size_t hash() const override { return m_key.isEmpty() ? TSAsyncObject::hash() : qHash(m_key); }

private:
    QString m_key;
};

std::shared_ptr<TSProcessingRequest> requestFor(const std::shared_ptr<TSAsyncObject> &owner, const QString &dataType)
{
    // The cast of nullptr states the pointer type of the target, which is absent here. Only the
    // handler added next hears of the request's changes.
    auto request = TSProcessingRequest::make(QVariantList{QStringLiteral("input")}, dataType,
                                             static_cast<QObject *>(nullptr), QVariant());
    request->addHandler(owner);
    return request;
}

} // namespace

TEST(TSAsyncObjectTest, ResultsFillTheLoadedAndTheUnavailableTables)
{
    const auto plainRep = std::make_shared<Rep>();
    const auto normalizedRep = std::make_shared<Rep>();
    struct Row
    {
        const char *name;
        bool observedFirst;
        QVariant result;
        TSStatusType plainStatus;
        double plainProgress;
        bool plainCached;
        bool plainUnavailable;
        TSStatusType normalizedStatus;
        bool normalizedCached;
    };
    // Status 6 is the value that TSStatus_Finished has in the later tests, 7 goes with unavailable
    // data and 0 means nothing recorded. A map can deliver a type that was not asked for, which is
    // then cached with status 6. A requested type that is missing from the map becomes unavailable
    // with progress 1.0.
    const Row rows[] = {
        {"one object, not yet observed", false, repData(plainRep), 6, 0.5, true, false, 0, false},
        {"one object, observed: status left to the request", true, repData(plainRep), 0, 0.5, true, false, 0, false},
        {"a map with both types", true, QVariantMap{{kPlain, repData(plainRep)}, {kNormalized, repData(normalizedRep)}},
         0, 0.5, true, false, 6, true},
        {"a map without the requested type", true, QVariantMap{{kNormalized, repData(normalizedRep)}}, 7, 1.0, false,
         true, 6, true},
        {"a result set back to null", true, QVariant(), 7, 1.0, false, true, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto owner = std::make_shared<CountingObject>();
        QObject observer;
        int dataNotices = 0;
        // New leaves out the initial notice that observers get by default, so the single notice
        // expected below can't come from registering.
        if (row.observedFirst)
            owner->registerDataObserver(
                &observer, kPlain, TSAsyncData::DataKeyPath, [&](TSAsyncData &) { ++dataNotices; }, TSAsyncObject::New);
        const auto request = requestFor(owner, kPlain);
        request->setProgress(0.5);
        // Filled beforehand so that the last two rows prove an old entry is removed and not merely
        // never added. Each row has a new owner, so earlier rows can't supply the data.
        TSDataRepCache::sharedCache().cacheData(repData(plainRep), owner, kPlain);

        request->setResult(row.result);
        if (!row.result.isValid()) {
            // Setting null again is no change for the request; tell the handler directly.
            owner->processRequestDidReceiveResult(*request);
        }

        EXPECT_EQ(owner->statusForDataType(kPlain), row.plainStatus);
        EXPECT_DOUBLE_EQ(owner->progressForDataType(kPlain), row.plainProgress);
        EXPECT_EQ(owner->dataForDataTypeIfPresent(kPlain).isValid(), row.plainCached);
        EXPECT_EQ(owner->unavailableDataByDataType().contains(kPlain), row.plainUnavailable);
        EXPECT_EQ(owner->dataTypes().contains(kPlain), !row.plainUnavailable);
        EXPECT_EQ(owner->statusForDataType(kNormalized), row.normalizedStatus);
        EXPECT_EQ(owner->dataForDataTypeIfPresent(kNormalized).isValid(), row.normalizedCached);
        if (row.observedFirst) {
            EXPECT_EQ(dataNotices, 1);
        }
    }
}

TEST(TSAsyncObjectTest, StatusProgressAndErrorReachOnlyTheLoadedEntry)
{
    const auto owner = std::make_shared<CountingObject>();
    EXPECT_EQ(owner->statusForDataType(kPlain), 0u);
    EXPECT_DOUBLE_EQ(owner->progressForDataType(kPlain), -1.0);

    const auto request = requestFor(owner, kPlain);
    request->setStatus(TSStatus_Processing);
    // A status that arrives before an entry exists is lost. The observer registered next therefore
    // starts from 0 and not from the processing status.
    EXPECT_EQ(owner->statusForDataType(kPlain), 0u) << "no entry, nothing recorded";

    QObject observer;
    QList<TSStatusType> statuses;
    owner->registerDataObserver(&observer, kPlain, TSAsyncData::StatusKeyPath,
                                [&](TSAsyncData &entry) { statuses.append(entry.status()); });
    request->setStatus(TSStatus_Failed);
    request->setError(PLError(QStringLiteral("TestDomain"), 3));
    // The 0 is the initial notice at registration and the 9 is the failure. The error that follows
    // is stored in the entry without a further status notice.
    EXPECT_EQ(statuses, (QList<TSStatusType>{0, 9}));
    EXPECT_EQ(owner->dataByDataType().value(kPlain)->error().code(), 3);

    owner->removeDataObserver(&observer, kPlain, TSAsyncData::StatusKeyPath);
    request->setStatus(TSStatus_Finished);
    // Removing the observer ends the notices only; the entry remains and still takes the new
    // status.
    EXPECT_EQ(statuses.size(), 2);
    EXPECT_EQ(owner->statusForDataType(kPlain), 6u);
}

TEST(TSAsyncObjectTest, ObserversAreRegisteredOnlyForTheThreeKeyPaths)
{
    const auto owner = std::make_shared<CountingObject>();
    QObject observer;
    const TSAsyncObject::DataObserver callback = [](TSAsyncData &) {};
    // The key path is matched exactly, so a capital letter is refused, as are an empty callback
    // and a null observer. None of these attempts may leave an entry behind, while the first
    // accepted one creates it.
    EXPECT_FALSE(owner->registerDataObserver(&observer, kPlain, QStringLiteral("Data"), callback));
    EXPECT_FALSE(owner->registerDataObserver(&observer, kPlain, TSAsyncData::DataKeyPath, {}));
    EXPECT_FALSE(owner->registerDataObserver(nullptr, kPlain, TSAsyncData::DataKeyPath, callback));
    EXPECT_TRUE(owner->dataByDataType().isEmpty());
    EXPECT_TRUE(owner->registerDataObserver(&observer, kPlain, TSAsyncData::ProgressKeyPath, callback));
    EXPECT_TRUE(owner->dataByDataType().contains(kPlain));
    EXPECT_FALSE(TSAsyncData::makeWithDataType(QString(), owner));
    EXPECT_FALSE(TSAsyncData::makeWithDataType(kPlain, nullptr));
}

TEST(TSAsyncObjectTest, ReadingAnEntrysDataRequestsItButThePresentLookupNeverDoes)
{
    const auto owner = std::make_shared<CountingObject>();
    EXPECT_FALSE(owner->dataForDataTypeIfPresent(kPlain).isValid());
    EXPECT_EQ(owner->loadsStarted, 0);
    QObject observer;
    // Without options the callback runs during registration. Its call to data() goes through
    // requestDataForDataType, finds nothing cached and counts one load.
    owner->registerDataObserver(&observer, kPlain, TSAsyncData::DataKeyPath, [](TSAsyncData &entry) { entry.data(); });
    EXPECT_EQ(owner->loadsStarted, 1) << "the initial notice reads the data";
}

TEST(TSAsyncObjectTest, TheCacheKeysOwnersWeaklyByTheirEquality)
{
    // A cache of its own, so nothing here depends on the shared one.
    TSCache cache;
    const auto rep = std::make_shared<Rep>();
    auto first = std::make_shared<CountingObject>(QStringLiteral("guid-1"));
    const auto twin = std::make_shared<CountingObject>(QStringLiteral("guid-1"));
    const auto other = std::make_shared<CountingObject>(QStringLiteral("guid-2"));

    cache.cacheData(repData(rep), first, kPlain);
    EXPECT_TRUE(cache.dataForObject(twin.get(), kPlain).isValid());
    EXPECT_FALSE(cache.dataForObject(other.get(), kPlain).isValid());

    // A null owner or an empty data type stores nothing, and the call simply has no effect.
    cache.cacheData(repData(rep), nullptr, kPlain);
    cache.cacheData(repData(rep), other, QString());
    EXPECT_TRUE(cache.itemsForObject(other.get()).isEmpty());

    // Caching an invalid value removes the entry. Doing so through the twin also clears it for the
    // first object, since equal owners share one entry.
    cache.cacheData(QVariant(), twin, kPlain);
    EXPECT_FALSE(cache.dataForObject(first.get(), kPlain).isValid());

    cache.cacheData(repData(rep), first, kPlain);
    // Drops the only strong reference to the owner. The equal twin and the data itself are both
    // still alive, but neither keeps the entry.
    first.reset();
    EXPECT_FALSE(cache.dataForObject(twin.get(), kPlain).isValid()) << "the entry went with its owner";
}

TEST(TSAsyncObjectTest, LighteningAndCleaningUp)
{
    const auto owner = std::make_shared<CountingObject>();
    const auto rep = std::make_shared<Rep>();
    const auto request = requestFor(owner, kPlain);
    request->setResult(repData(rep));

    // Lightening tells the cached data to clean up but leaves it in the cache, whereas the cleanUp
    // below takes it out.
    owner->lightenCache();
    EXPECT_EQ(rep->cleanUps, 1);
    EXPECT_TRUE(owner->dataForDataTypeIfPresent(kPlain).isValid());

    owner->cleanUp();
    EXPECT_FALSE(owner->dataForDataTypeIfPresent(kPlain).isValid());
    EXPECT_EQ(owner->statusForDataType(kPlain), 6u) << "entries keep their status";
}
