/*
 * Exercises observation of a Qt property by key path, and the per-thread context that travels with
 * a change. A test registers a RecordingObserver on an ObservedModel, sets the level and reads
 * what was recorded: the notification and the thread it came on. A delivery normally happens
 * inside setLevel on the changing thread; with the main-thread key, a change from another thread
 * is queued and needs the main loop to turn. Removal takes the same model, observer, key path and
 * selector as registration. The last test covers context transactions alone.
 */
#include "ConcurrencyTestSupport.h"

#include "VLKVONotificationAdditions.h"
#include "VLKVONotificationCenter.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

class ObservedModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
public:
    int level() const { return m_level; }
    void setLevel(int level)
    {
        // The value is stored before the signal goes out, so an observer called from the emit
        // reads the new level. The signal is sent even when the value is the same.
        m_level = level;
        emit levelChanged();
    }
signals:
    void levelChanged();

private:
    int m_level = 0;
};

// Keeps the receiving thread beside the notification, which is how the tests tell a direct
// delivery from one queued to the main thread.
struct Delivery
{
    VLKVONotification notification;
    QThread *thread;
};

class RecordingObserver : public QObject
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method in the meta-object, so that it can be found by the name held in
    // kSelector; renaming one means renaming the other.
    Q_INVOKABLE void levelDidChange(const VLKVONotification &notification)
    {
        {
            // The lock covers the append and is released before onDelivery runs. The mutex is not
            // recursive, so a callback that called deliveries() under the lock would hang.
            std::lock_guard lock(m_mutex);
            m_deliveries.append({notification, QThread::currentThread()});
        }
        if (onDelivery)
            onDelivery();
    }
    // Returns a copy made under the lock, so a test can go through it while another thread is
    // still delivering.
    QList<Delivery> deliveries() const
    {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }
    // Runs on the delivering thread after the notification is recorded, and is read without the
    // lock, so set it before any change that could arrive on another thread.
    std::function<void()> onDelivery;

private:
    mutable std::mutex m_mutex;
    QList<Delivery> m_deliveries;
};

// Must match the name in the model's Q_PROPERTY, since the property is looked up by this string.
const QString kLevel = QStringLiteral("level");
const char *const kSelector = "levelDidChange";
const QVariantMap kOnMain{{VLKVONotificationNotifyOnMainThreadKey, true}};
constexpr int kNewAndOld = VLKeyValueObservingOptionNew | VLKeyValueObservingOptionOld;

// Runs the block on a thread of its own and waits for it.
void onBackgroundThread(const std::function<void()> &block)
{
    std::thread worker(block);
    // The join blocks the calling thread, so a delivery queued to the main event loop cannot run
    // before this returns. Tests use that to act while the delivery is still pending.
    worker.join();
}

TEST(VLKVONotificationTest, ChangeOnABackgroundThreadIsDeliveredThereAtOnce)
{
    ObservedModel model;
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, {{QStringLiteral("tag"), 7}}, kNewAndOld);
    QThread *changingThread = nullptr;
    int deliveredBeforeReturn = 0;
    onBackgroundThread([&] {
        changingThread = QThread::currentThread();
        VLKVOContext::beginTransaction();
        // The value comes first and the key second, the reverse of a map insert.
        VLKVOContext::setValueInCurrentContext(QStringLiteral("mouseEventInLineNumbersView"),
                                               QStringLiteral("selectionChangeType"));
        model.setLevel(4);
        VLKVOContext::endTransaction();
        // Counted on the changing thread before it ends, so a 1 here shows that the delivery did
        // not wait for the main loop.
        deliveredBeforeReturn = int(observer.deliveries().size());
    });
    EXPECT_EQ(deliveredBeforeReturn, 1);
    const QList<Delivery> deliveries = observer.deliveries();
    ASSERT_EQ(deliveries.size(), 1);
    const VLKVONotification &notification = deliveries[0].notification;
    EXPECT_EQ(deliveries[0].thread, changingThread);
    EXPECT_EQ(notification.object(), &model);
    EXPECT_EQ(notification.keyPath(), kLevel);
    // The whole map is compared, so an extra entry would fail too: the level goes from its initial
    // 0 to 4.
    EXPECT_EQ(notification.change(),
              (QVariantMap{{VLKVONotification::ChangeKindKey, VLKVONotification::ChangeSetting},
                           {VLKVONotification::ChangeNewKey, 4},
                           {VLKVONotification::ChangeOldKey, 0}}));
    EXPECT_EQ(notification.userInfo().value(QStringLiteral("tag")), 7);
    // The transaction and its thread have both ended by now; the notification itself still holds
    // the context.
    ASSERT_TRUE(notification.context());
    EXPECT_EQ(notification.context()->value(QStringLiteral("selectionChangeType")),
              QStringLiteral("mouseEventInLineNumbersView"));
    VL_removeObserver(&model, &observer, kLevel, kSelector);
}

TEST(VLKVONotificationTest, MainThreadKeyQueuesABackgroundChangeToTheMainThreadWithTheChangingThreadsContext)
{
    ObservedModel model;
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, kOnMain, VLKeyValueObservingOptionNew);
    // Starts at -1 so that the expected 0 can only have been written by the block.
    int deliveredBeforeReturn = -1;
    onBackgroundThread([&] {
        VLKVOContext::beginTransaction();
        VLKVOContext::setValueInCurrentContext(1, QStringLiteral("reason"));
        model.setLevel(9);
        VLKVOContext::endTransaction();
        deliveredBeforeReturn = int(observer.deliveries().size());
    });
    EXPECT_EQ(deliveredBeforeReturn, 0);
    // The queued delivery runs when the main loop turns, which it has not done since the change.
    ASSERT_TRUE(spinMainLoopUntil([&] { return !observer.deliveries().isEmpty(); }));
    const Delivery delivery = observer.deliveries().constFirst();
    EXPECT_EQ(delivery.thread, QThread::currentThread());
    EXPECT_EQ(delivery.notification.change().value(VLKVONotification::ChangeNewKey), 9);
    // The transaction was closed before this delivery ran, and on another thread, so the context
    // must have been captured at the time of the change.
    ASSERT_TRUE(delivery.notification.context());
    EXPECT_EQ(delivery.notification.context()->value(QStringLiteral("reason")), 1);
    VL_removeObserver(&model, &observer, kLevel, kSelector);
}

TEST(VLKVONotificationTest, ChangeOnTheMainThreadIsDeliveredAtOnceEvenWithTheMainThreadKey)
{
    ObservedModel model;
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, kOnMain, VLKeyValueObservingOptionNew);
    model.setLevel(2);
    // The loop has not been turned since setLevel, so the delivery was direct: the key matters
    // only for changes made off the main thread.
    ASSERT_EQ(observer.deliveries().size(), 1);
    // No transaction was open during the change, so the notification has no context.
    EXPECT_FALSE(observer.deliveries()[0].notification.context());
    VL_removeObserver(&model, &observer, kLevel, kSelector);
    model.setLevel(3);
    EXPECT_EQ(observer.deliveries().size(), 1);
}

TEST(VLKVONotificationTest, InitialOptionDeliversThePresentValueBeforeRegistrationReturns)
{
    ObservedModel model;
    model.setLevel(5);
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, {},
                   VLKeyValueObservingOptionInitial | VLKeyValueObservingOptionOld);
    ASSERT_EQ(observer.deliveries().size(), 1);
    // The initial delivery carries the present value as the new one and no change kind, although
    // only the old value was asked for.
    EXPECT_EQ(observer.deliveries()[0].notification.change(), (QVariantMap{{VLKVONotification::ChangeNewKey, 5}}));
    // The initial bit is not kept: later changes carry only what was asked (the old value here).
    model.setLevel(6);
    ASSERT_EQ(observer.deliveries().size(), 2);
    EXPECT_EQ(observer.deliveries()[1].notification.change(),
              (QVariantMap{{VLKVONotification::ChangeKindKey, VLKVONotification::ChangeSetting},
                           {VLKVONotification::ChangeOldKey, 5}}));
    VL_removeObserver(&model, &observer, kLevel, kSelector);
}

TEST(VLKVONotificationTest, RemovalDuringDeliverySkipsTheRemovedObserver)
{
    ObservedModel model;
    RecordingObserver first;
    RecordingObserver second;
    VL_addObserver(&model, &first, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    VL_addObserver(&model, &second, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    // The first observer removes both registrations while the change is still being handed out.
    // Delivery must therefore check that a registration is still live just before calling it, and
    // must bear an observer removing itself.
    first.onDelivery = [&] {
        VL_removeObserver(&model, &second, kLevel, kSelector);
        VL_removeObserver(&model, &first, kLevel, kSelector);
    };
    model.setLevel(1);
    // A second change proves that both registrations are really gone: the first observer stays at
    // one delivery and the second at none.
    model.setLevel(2);
    EXPECT_EQ(first.deliveries().size(), 1);
    EXPECT_EQ(second.deliveries().size(), 0);
}

TEST(VLKVONotificationTest, QueuedMainThreadDeliveryIsDroppedWhenRemovedBeforeItRuns)
{
    ObservedModel model;
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, kOnMain, VLKeyValueObservingOptionNew);
    // The registration is live when the change is made, so a delivery is queued; the removal that
    // follows happens before the main loop has turned.
    onBackgroundThread([&] { model.setLevel(8); });
    VL_removeObserver(&model, &observer, kLevel, kSelector);
    RecordingObserver marker;
    VL_addObserver(&model, &marker, kLevel, kSelector, kOnMain, VLKeyValueObservingOptionNew);
    onBackgroundThread([&] { model.setLevel(9); });
    // The marker's later delivery shows that the main thread has run what was queued before it.
    ASSERT_TRUE(spinMainLoopUntil([&] { return !marker.deliveries().isEmpty(); }));
    EXPECT_TRUE(observer.deliveries().isEmpty());
    VL_removeObserver(&model, &marker, kLevel, kSelector);
}

TEST(VLKVONotificationTest, RegisteringTwiceWhileBothLiveThrowsAndKeepsTheFirstRegistration)
{
    ObservedModel model;
    RecordingObserver observer;
    VL_addObserver(&model, &observer, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    // The rejected call asks for no options. If it had replaced the first registration, the
    // notification below would lack the new value.
    EXPECT_THROW(VL_addObserver(&model, &observer, kLevel, kSelector, {}, 0), std::logic_error);
    model.setLevel(1);
    ASSERT_EQ(observer.deliveries().size(), 1);
    EXPECT_TRUE(observer.deliveries()[0].notification.change().contains(VLKVONotification::ChangeNewKey));
    VL_removeObserver(&model, &observer, kLevel, kSelector);
}

TEST(VLKVONotificationTest, RegisteringAgainAfterTheObservedObjectDiedReplacesTheStaleRegistration)
{
    RecordingObserver observer;
    // The second model is made at the same address, so that it gets the same registration key.
    std::optional<ObservedModel> model;
    model.emplace();
    ObservedModel *address = &*model;
    VL_addObserver(address, &observer, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    // The model dies without its observer being removed, which leaves a stale registration under
    // this address.
    model.reset();
    model.emplace();
    // Guards the premise of the test: at another address the next registration would have a
    // different key and show nothing.
    ASSERT_EQ(&*model, address);
    EXPECT_NO_THROW(VL_addObserver(address, &observer, kLevel, kSelector, {}, VLKeyValueObservingOptionNew));
    model->setLevel(3);
    // One delivery, not two, shows that the stale registration was replaced and does not fire
    // beside the new one.
    EXPECT_EQ(observer.deliveries().size(), 1);
    VL_removeObserver(address, &observer, kLevel, kSelector);
}

// A destroyed observer's registration is skipped: the change still reaches
// the live observer beside it, once, and removing the dead one later is harmless.
TEST(VLKVONotificationTest, ADestroyedObserverReceivesNothing)
{
    ObservedModel model;
    // The observer is destroyed in storage that stays: only its address names
    // the registration once it is gone.
    alignas(RecordingObserver) std::byte storage[sizeof(RecordingObserver)];
    auto *observer = new (storage) RecordingObserver;
    RecordingObserver live;
    VL_addObserver(&model, observer, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    VL_addObserver(&model, &live, kLevel, kSelector, {}, VLKeyValueObservingOptionNew);
    // Runs the destructor without releasing the storage, so the address stays valid to pass to the
    // removal below.
    observer->~RecordingObserver();
    model.setLevel(1);
    ASSERT_EQ(live.deliveries().size(), 1);
    EXPECT_EQ(live.deliveries().first().notification.change().value(VLKVONotification::ChangeNewKey), QVariant(1));
    VL_removeObserver(&model, reinterpret_cast<QObject *>(storage), kLevel, kSelector);
    // Removing the dead observer's registration must leave the live one in place, so its count
    // goes from 1 to 2.
    model.setLevel(2);
    EXPECT_EQ(live.deliveries().size(), 2);
    VL_removeObserver(&model, &live, kLevel, kSelector);
}

TEST(VLKVOContextTest, TransactionsNestPerThread)
{
    EXPECT_FALSE(VLKVOContext::currentContext());
    // Without an open transaction there is nowhere to put the value, so the call does nothing and
    // creates no context.
    VLKVOContext::setValueInCurrentContext(1, QStringLiteral("ignored"));
    EXPECT_FALSE(VLKVOContext::currentContext());

    VLKVOContext::beginTransaction();
    const std::shared_ptr<VLKVOContext> outer = VLKVOContext::currentContext();
    VLKVOContext::beginTransaction();
    const std::shared_ptr<VLKVOContext> inner = VLKVOContext::currentContext();
    ASSERT_TRUE(outer && inner);
    EXPECT_NE(outer, inner);
    VLKVOContext::setValueInCurrentContext(QStringLiteral("x"), QStringLiteral("key"));
    EXPECT_EQ(inner->value(QStringLiteral("key")), QStringLiteral("x"));
    // A nested transaction has storage of its own: a value set in it is not written to the outer
    // one.
    EXPECT_FALSE(outer->value(QStringLiteral("key")).isValid());
    // The storage key is special: it returns all stored values as one map instead of a single
    // entry.
    EXPECT_EQ(inner->value(VLKVOContext::StorageKey).toMap(),
              (QVariantMap{{QStringLiteral("key"), QStringLiteral("x")}}));

    // Starts as a non-null context, so the null checked below must have come from the other
    // thread.
    std::shared_ptr<VLKVOContext> seenOnOtherThread = outer;
    onBackgroundThread([&] { seenOnOtherThread = VLKVOContext::currentContext(); });
    EXPECT_FALSE(seenOnOtherThread);

    VLKVOContext::endTransaction();
    // Ending the inner transaction brings back the very same outer object, not a copy of it.
    EXPECT_EQ(VLKVOContext::currentContext(), outer);
    VLKVOContext::endTransaction();
    EXPECT_FALSE(VLKVOContext::currentContext());
    // One more end than begin is accepted and leaves the thread without a context.
    VLKVOContext::endTransaction();
    EXPECT_FALSE(VLKVOContext::currentContext());
}

} // namespace

#include "VLKVONotificationTest.moc"
