/*
 * Runs real threads against one guarded object to check that reads can overlap, that a write
 * excludes reads and other writes, and that transactions follow a replaced object. Access goes
 * through blocks given to read and write transactions, or through a beginRead and endRead pair.
 * Signals with a bounded wait order the first test, while the second relies on many repetitions.
 */
#include "VLThreadsafeObject.h"

#include "ConcurrencyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Two fields that a writer changes together; a reader must never see them differ.
struct Pair
{
    long first = 0;
    long second = 0;
};

} // namespace

TEST(VLThreadsafeObject, ReadersProceedTogetherAndAWriterWaitsForThem)
{
    VLThreadsafeObject<Pair> object(std::make_shared<Pair>());
    TestSignal firstInside, secondInside, writerStarting;
    std::atomic<bool> readersMet{true}, writerInside{false}, writerInsideBeforeReadersLeft{false};
    auto reader = [&](TestSignal &mine, TestSignal &other) {
        object.readTransactionUsingBlock([&](const Pair &) {
            // Each reader announces itself before it waits for the other. Both waits can succeed
            // only if the two are inside together; if reads excluded each other, the bounded wait
            // would run out.
            mine.post();
            readersMet = other.waitBounded() && readersMet;
        });
    };
    std::thread firstReader;
    std::thread secondReader;
    std::thread writer;
    // This read stays open until endRead below, so the writer started later meets a lock that is
    // already held.
    object.beginRead();
    firstReader = std::thread(reader, std::ref(firstInside), std::ref(secondInside));
    secondReader = std::thread(reader, std::ref(secondInside), std::ref(firstInside));
    firstReader.join();
    secondReader.join();
    EXPECT_TRUE(readersMet);

    writer = std::thread([&] {
        writerStarting.post();
        object.writeTransactionUsingBlock([&](Pair &) { writerInside = true; });
    });
    ASSERT_TRUE(writerStarting.waitBounded());
    std::this_thread::yield();
    // The flag is copied before the read ends, because afterwards the writer may rightly have set
    // it.
    writerInsideBeforeReadersLeft = writerInside.load();
    // Must come before the join, since the writer cannot finish while this read is open.
    object.endRead();
    writer.join();
    EXPECT_FALSE(writerInsideBeforeReadersLeft);
    EXPECT_TRUE(writerInside);
}

TEST(VLThreadsafeObject, WritersExcludeEachOtherAndReaders)
{
    VLThreadsafeObject<Pair> object(std::make_shared<Pair>());
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                object.writeTransactionUsingBlock([](Pair &pair) {
                    ++pair.first;
                    // Yielding between the two increments widens the time in which a badly
                    // excluded reader could see them differ.
                    std::this_thread::yield();
                    ++pair.second;
                });
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (object.readTransactionUsingBlock([](const Pair &pair) { return pair.first != pair.second; }))
                    torn = true;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_FALSE(torn);
    // Four writers add 2000 each; an increment lost between overlapping writers would leave less
    // than 8000.
    EXPECT_EQ(object.readTransactionUsingBlock([](const Pair &pair) { return pair.first; }), 4 * 2000);
}

TEST(VLThreadsafeObject, TransactionsUseTheReplacedObject)
{
    auto original = std::make_shared<Pair>();
    VLThreadsafeObject<Pair> object(original);
    auto replacement = std::make_shared<Pair>(Pair{7, 7});
    object.setRepresentedObject(replacement);
    EXPECT_EQ(object.representedObject(), replacement);
    object.writeTransactionUsingBlock([](Pair &pair) { pair.first = 8; });
    // The write reaches the replacement through the shared pointer, and the original keeps its 0.
    EXPECT_EQ(replacement->first, 8);
    EXPECT_EQ(original->first, 0);
}
