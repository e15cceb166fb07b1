#include "TSRegularExpressionImprovedError.h"
#include "TSRegularExpressionTextFilter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// A compiled ICU expression keeps the text and position of its match: threads
// that shared one would replace in each other's texts. Each thread here
// filters its own text with the one shared filter and must get its own answer.
TEST(TSRegularExpressionTextFilterConcurrency, ThreadsFilteringWithOneFilterGetTheirOwnResults)
{
    const auto filter = std::make_shared<TSRegularExpressionTextFilter>(
        *regularExpressionWithPatternString(QStringLiteral("(\\d+)-(\\d+)"), nullptr), QStringLiteral("$2-$1"),
        QStringLiteral("Swap"));
    constexpr int kThreadCount = 8;
    constexpr int kRounds = 200;
    std::vector<int> failures(kThreadCount, 0);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreadCount; ++index) {
        threads.emplace_back([&, index] {
            QString text;
            QString expected;
            for (int line = 0; line < 50; ++line) {
                text += QStringLiteral("%1-%2 t%3\n").arg(index).arg(line).arg(index);
                expected += QStringLiteral("%1-%2 t%3\n").arg(line).arg(index).arg(index);
            }
            for (int round = 0; round < kRounds; ++round) {
                if (filter->filter(text, nullptr) != expected)
                    ++failures[index];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int index = 0; index < kThreadCount; ++index)
        EXPECT_EQ(failures[index], 0) << "thread " << index;
}
