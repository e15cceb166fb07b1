/*
 * Checks that a compiled ignored-name expression answers like a plain search, and that it keeps
 * doing so when shared between threads or replaced by another. A table of pattern and path pairs
 * is searched twice, as written and wrapped in a group, and the two answers must agree, so the
 * rows carry no expected result. The remaining tests aim at state that outlives one call: threads
 * alternate between two shared expressions, and short-lived expressions are made one after
 * another.
 */
#include "TSIgnoredNameRegex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct IgnoredNameSearchCase
{
    const char16_t *pattern;
    const char16_t *path;
};

// Patterns starting with `.*` (searched from the starts of lines only) and
// patterns that merely look alike, against paths with and without line ends.
const IgnoredNameSearchCase kIgnoredNameSearchCases[] = {
    {u".*\\.h$", u"/src/view.h"},
    {u".*\\.h$", u"/src/view.H"},
    {u".*\\.h$", u"/src/view.hpp"},
    {u".*\\.h$", u"/a.h\nb"},
    {u".*\\.h$", u"/b\na.h"},
    {u".*\\.h$", u"/b\u2028a.h"},
    {u".*\\.h$", u"/b\r\na.h"},
    {u".*?\\.h$", u"/b\na.h"},
    {u".*+h$", u"/b\na.h"},
    {u".*+h$", u"/a.h\nb"},
    {u".*\\.app$", u"/Tools/Viewer.app"},
    {u".*\\.app$", u""},
    {u".*", u""},
    {u".*$", u"\n"},
    {u".*a|b", u"/b"},
    {u".*a|b", u"/c"},
    {u".*x\\|b", u"/b"},
    {u".*x\\|b", u"/x|b"},
    {u".*[|(]b", u"/b"},
    {u".*[|(]b", u"/(b"},
    {u".*[]|]b", u"/b"},
    {u".*(a|b)c", u"/bc"},
    {u".*(a|b)c", u"/cc"},
    {u".*(?<=/)main", u"/src/main.c"},
    {u".*(?<=/)main", u"/src/domain.c"},
    {u".*^src", u"/src\nsrc"},
    {u".*\\bmain\\b", u"/x\nmain.c"},
    {u".*\\Q|\\Eb", u"/b"},
    {u".*(?x) b | c", u"/c"},
    {u".*\\Gb", u"/ab"},
    {u"\\.o$", u"/lib/a.o"},
    {u"/build", u"/x/Build/y"},
    {u"/tmp[0-9]+/", u"/tmp12/a"},
};

// The answer of a search from every position: the same pattern in a group,
// which no shortcut takes.
bool isFoundByFullSearch(const QString &pattern, const QString &path)
{
    // The group encloses the whole alternation: `.*a|b` becomes `(?:.*a|b)`, so `b` stays an
    // alternative of its own and is still found in `/b`.
    const auto full = TSIgnoredNameRegex::compile(QStringLiteral("(?:%1)").arg(pattern), nullptr);
    // A fatal assertion needs a function that returns void, so a failed compile is only recorded
    // here and the next line answers false without dereferencing null.
    EXPECT_NE(full, nullptr) << pattern.toStdString();
    return full && full->isFoundIn(path, nullptr);
}

} // namespace

TEST(TSIgnoredNameRegexTest, FindsWhatASearchFromEveryPositionFinds)
{
    for (const IgnoredNameSearchCase &row : kIgnoredNameSearchCases) {
        const QString pattern = QString::fromUtf16(row.pattern);
        const QString path = QString::fromUtf16(row.path);
        SCOPED_TRACE(pattern.toStdString() + " in " + path.toStdString());
        const auto expression = TSIgnoredNameRegex::compile(pattern, nullptr);
        ASSERT_NE(expression, nullptr);
        PLError error;
        EXPECT_EQ(expression->isFoundIn(path, &error), isFoundByFullSearch(pattern, path));
        // Holds for the rows without a match too: finding nothing is an answer, not an error.
        EXPECT_TRUE(error.isNull());
    }
}

TEST(TSIgnoredNameRegexTest, ThreadsMatchingOneExpressionAnswerAsAFreshMatcher)
{
    const auto expression = TSIgnoredNameRegex::compile(QStringLiteral(".*\\.h$"), nullptr);
    const auto other = TSIgnoredNameRegex::compile(QStringLiteral("/build"), nullptr);
    const QStringList paths = {"/a.h", "/a.c", "/build/a.h", "/build/a.c", "/b\na.h"};
    // One counter per thread. Each thread writes only its own element, so the counts need no lock.
    std::vector<int> wrongAnswers(6, 0);
    std::vector<std::thread> threads;
    for (std::size_t thread = 0; thread < wrongAnswers.size(); ++thread) {
        // `thread` is captured by value because the loop changes it while earlier threads run.
        // What is captured by reference outlives the threads, as they are joined below.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 500; ++round) {
                for (qsizetype index = 0; index < paths.size(); ++index) {
                    // Threads start at different paths: thread 2 begins with `/build/a.h`, and
                    // thread 5 wraps round to the first path again.
                    const QString &path = paths.at((index + qsizetype(thread)) % paths.size());
                    // For these five paths the plain string tests agree with the patterns, as
                    // `/build` occurs only at a start. Using both expressions on each path makes a
                    // thread switch matchers all the time.
                    if (expression->isFoundIn(path, nullptr) != path.endsWith(QLatin1String(".h")))
                        ++wrongAnswers[thread];
                    if (other->isFoundIn(path, nullptr) != path.startsWith(QLatin1String("/build")))
                        ++wrongAnswers[thread];
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrongAnswers, std::vector<int>(wrongAnswers.size(), 0));
}

TEST(TSIgnoredNameRegexTest, AnExpressionMadeWhereAnotherWasMatchesItsOwnPattern)
{
    // The allocator hands the freed object's place to the next one, which
    // must not find the matcher this thread kept for the first.
    for (int round = 0; round < 50; ++round) {
        const QString path = QStringLiteral("/dist/a.o");
        // The path ends in `.o`, so a matcher left over from this pattern would make the next line
        // answer true, and one left over from the next line would make this one answer false a
        // round later.
        EXPECT_TRUE(TSIgnoredNameRegex::compile(QStringLiteral("\\.o$"), nullptr)->isFoundIn(path, nullptr));
        EXPECT_FALSE(TSIgnoredNameRegex::compile(QStringLiteral("\\.c$"), nullptr)->isFoundIn(path, nullptr));
    }
}
