#include "VLTextDiffGeneratorBasicLines.h"

#include "TextDiffTestSupport.h"
#include "VLDiffTokenizer.h"

#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

using namespace text_diff_test;

namespace {

// "=0,1/0,1 +1,0/1,1": type, A range and B range of every difference.
QString renderRanges(const VLTextDiffList &diffs)
{
    QStringList parts;
    for (const VLTextDiff &diff : diffs) {
        const QString type = diff.type() == VLTextDiffTypeEqual ? "=" : diff.type() == VLTextDiffTypeInsert ? "+" : "-";
        parts.append(QString("%1%2,%3/%4,%5")
                         .arg(type)
                         .arg(diff.rangeA().location)
                         .arg(diff.rangeA().length)
                         .arg(diff.rangeB().location)
                         .arg(diff.rangeB().length));
    }
    return parts.join(' ');
}

// One line per letter: "pq" is "p\nq\n".
QString linesOf(const char *letters)
{
    QString text;
    for (const char *letter = letters; *letter; ++letter)
        text += QChar(*letter) + QStringLiteral("\n");
    return text;
}

// The differences must walk both texts from start to end: equalities and
// deletions tile A, equalities and insertions tile B, and each difference
// takes nothing of the side it does not touch. With exactText, every
// equality's lines are the same text on both sides and the texts rebuild A
// and B.
testing::AssertionResult tilesBothTexts(const VLTextDiffList &diffs, const QString &stringA, const QString &stringB,
                                        bool exactText)
{
    VLInteger positionA = 0;
    VLInteger positionB = 0;
    QString rebuiltA;
    QString rebuiltB;
    for (const VLTextDiff &diff : diffs) {
        const VLRange a = diff.rangeA();
        const VLRange b = diff.rangeB();
        if (a.location != positionA || b.location != positionB)
            return testing::AssertionFailure() << "gap or overlap before " << diff.description().toStdString();
        if ((diff.type() == VLTextDiffTypeInsert && a.length != 0)
            || (diff.type() == VLTextDiffTypeDelete && b.length != 0) || a.length + b.length == 0)
            return testing::AssertionFailure() << "malformed " << diff.description().toStdString();
        if (exactText && diff.type() == VLTextDiffTypeEqual
            && stringA.mid(a.location, a.length) != stringB.mid(b.location, b.length))
            return testing::AssertionFailure() << "unequal equality " << diff.description().toStdString();
        if (diff.type() != VLTextDiffTypeInsert)
            rebuiltA += diff.string();
        if (diff.type() != VLTextDiffTypeDelete)
            rebuiltB += diff.string();
        positionA = a.end();
        positionB = b.end();
    }
    if (positionA != stringA.size() || positionB != stringB.size())
        return testing::AssertionFailure() << "the differences end at (" << positionA << ", " << positionB << ")";
    if (exactText && (rebuiltA != stringA || rebuiltB != stringB))
        return testing::AssertionFailure() << "the texts of the differences do not rebuild both texts";
    return testing::AssertionSuccess();
}

// Line differences that tile both texts, word differences equal to them, one
// change pair per insertion or deletion, and pairs that tile both texts.
void expectSoundResult(const VLTextDiffResult &result, const QString &stringA, const QString &stringB, bool exactText)
{
    EXPECT_TRUE(tilesBothTexts(result.lineDiffs(), stringA, stringB, exactText));
    EXPECT_EQ(result.wordDiffs(), result.lineDiffs());
    EXPECT_TRUE(pairsTileBothTexts(result.layoutMarkerPairs(), stringA, stringB));
    const auto changes = std::count_if(result.lineDiffs().begin(), result.lineDiffs().end(),
                                       [](const VLTextDiff &diff) { return diff.type() != VLTextDiffTypeEqual; });
    const auto changePairs
        = std::count_if(result.layoutMarkerPairs().begin(), result.layoutMarkerPairs().end(),
                        [](const auto &pair) { return pair->type() == TSTextLayoutMarkerTypeChange; });
    EXPECT_EQ(changePairs, changes);
}

struct PatienceCase
{
    const char *name;
    const char *linesA;
    const char *linesB;
    const char *expected;
};

} // namespace

TEST(VLTextDiffGeneratorBasicLines, PatienceSearchOverLineTokens)
{
    const PatienceCase cases[] = {
        {"middle line differs, no pivot needed", "axc", "ayc", "=0,1/0,1 +1,0/1,1 -1,1/2,0 =2,1/2,1"},
        {"B line between equal lines is peeled as inserted", "pqr", "pxqr", "=0,1/0,1 +1,0/1,1 =1,2/2,2"},
        // Runs of unique A lines: a b | c d e (n repeats); the longest run wins
        // over B's first unique line b, and the pivot is e, the first B line in it.
        {"pivot from the longest unique run", "abncden", "beanndc",
         "-0,1/0,0 =1,1/0,1 -2,3/1,0 =5,1/1,1 +6,0/2,1 =6,1/3,1 +7,0/4,3"},
        // Runs a b and c d are equally long: the first one gives the pivot b.
        {"first of equally long runs", "abncdn", "cdnnba", "+0,0/0,4 -0,1/4,0 =1,1/4,1 +2,0/5,1 -2,4/6,0"},
        {"no unique line: insertion then deletion", "ppqq", "qqpp", "+0,0/0,4 -0,4/4,0"},
        {"lines swapped in pairs", "1234", "2143", "-0,1/0,0 =1,1/0,1 +2,0/1,1 -2,1/2,0 =3,1/2,1 +4,0/3,1"},
        {"empty A", "", "xy", "+0,0/0,2"},
        {"both empty", "", "", ""},
    };
    for (const PatienceCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString stringA = linesOf(testCase.linesA);
        const QString stringB = linesOf(testCase.linesB);
        VLTokenHashResult hash
            = VLDiffTokenizer().createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
        const VLTextDiffList diffs = VLTextDiffGeneratorBasicLines::patienceLineDiffsForHashResult(
            hash, {0, hash.infoA.count()}, {0, hash.infoB.count()});
        EXPECT_EQ(renderRanges(diffs), testCase.expected);
        EXPECT_TRUE(std::all_of(hash.occurrences.begin(), hash.occurrences.end(),
                                [](const VLTokenOccurrence &entry) { return entry == VLTokenOccurrence{}; }));
    }
}

TEST(VLTextDiffGeneratorBasicLines, EmptyRemainingRangesGiveNoDifference)
{
    const QString text = linesOf("abc");
    VLTokenHashResult hash = VLDiffTokenizer().createLineHashForStringA(text, {0, text.size()}, text, {0, text.size()});
    EXPECT_TRUE(VLTextDiffGeneratorBasicLines::patienceLineDiffsForHashResult(hash, {1, 0}, {2, 0}).isEmpty());
}

TEST(VLTextDiffGeneratorBasicLines, LineDiffsHoldEqualitiesAndServeAsWordDiffs)
{
    const QString a = "keep\nthe old word\nkeep too\n";
    const QString b = "keep\nthe new word\nkeep too\nmore\n";
    auto generator = VLTextDiffGeneratorBasicLines::differenceGenerator();
    int reports = 0;
    generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { ++reports; });
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    EXPECT_EQ(renderRanges(result->lineDiffs()), "=0,5/0,5 +5,0/5,13 -5,13/18,0 =18,9/18,9 +27,0/27,5");
    EXPECT_EQ(result->lineDiffs()[1].string(), "the new word\n");
    EXPECT_EQ(result->lineDiffs()[2].string(), "the old word\n");
    expectSoundResult(*result, a, b, true);
    EXPECT_EQ(reports, 0);
}

TEST(VLTextDiffGeneratorBasicLines, EmptyAndIdenticalTextsGetTheTrivialResult)
{
    const std::pair<QString, QString> cases[] = {{"", ""}, {"", "b\n"}, {"a\n", ""}, {"same\ntext", "same\ntext"}};
    for (const auto &[a, b] : cases) {
        SCOPED_TRACE(a.toStdString() + "|" + b.toStdString());
        const std::optional<VLTextDiffResult> result
            = VLTextDiffGeneratorBasicLines::differenceGenerator()->differencesBetweenString(a, b);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->lineDiffs().size(), a == b ? 0 : 1);
        EXPECT_TRUE(pairsTileBothTexts(result->layoutMarkerPairs(), a, b));
    }
}

TEST(VLTextDiffGeneratorBasicLines, IgnoringWhitespaceMatchesIndentedAndBlankLines)
{
    const QString a = "if x\n    y\n\nend\nold\n";
    const QString b = "if x\n\ty  \n   \nend\nnew\n";
    auto generator = VLTextDiffGeneratorBasicLines::differenceGenerator();
    generator->setWhitespaceHandling(2);
    const std::optional<VLTextDiffResult> ignoring = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(ignoring);
    EXPECT_EQ(renderRanges(ignoring->lineDiffs()), "=0,16/0,18 +16,0/18,4 -16,4/22,0");
    expectSoundResult(*ignoring, a, b, false);

    generator->setWhitespaceHandling(0);
    const std::optional<VLTextDiffResult> exact = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(exact);
    EXPECT_EQ(renderRanges(exact->lineDiffs()), "=0,5/0,5 +5,0/5,9 -5,7/14,0 =12,4/14,4 +16,0/18,4 -16,4/22,0");
    expectSoundResult(*exact, a, b, true);
}

TEST(VLTextDiffGeneratorBasicLines, CancellationAroundTheLinePassGivesNoResult)
{
    // Poll 1 comes before the line pass, poll 2 after it.
    for (const int poll : {1, 2}) {
        SCOPED_TRACE(poll);
        DifferenceAlgorithmDouble task(cancelledFromPoll(poll));
        auto generator = VLTextDiffGeneratorBasicLines::differenceGeneratorWithTask(&task);
        EXPECT_EQ(generator->task(), &task);
        EXPECT_FALSE(generator->differencesBetweenString("a\nb\nc\n", "a\nx\nc\nd\n"));
    }
    DifferenceAlgorithmDouble task(cancelledFromPoll(3));
    EXPECT_TRUE(VLTextDiffGeneratorBasicLines::differenceGeneratorWithTask(&task)->differencesBetweenString(
        "a\nb\nc\n", "a\nx\nc\nd\n"));
}

TEST(VLTextDiffGeneratorBasicLines, EveryGeneratedPairGivesASoundResult)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        TextPair pair = generatedTextPair(seed);
        // A moved block defeats the peeling and makes the pivots work.
        if (seed % 2 == 0) {
            QStringList lines = pair.stringB.split('\n');
            std::rotate(lines.begin(), lines.begin() + lines.size() / 3, lines.end() - 1);
            pair.stringB = lines.join('\n');
        }
        const VLInteger whitespaceHandling = seed % 3 == 0 ? 2 : 0;
        auto generator = VLTextDiffGeneratorBasicLines::differenceGenerator();
        generator->setWhitespaceHandling(whitespaceHandling);
        const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(pair.stringA, pair.stringB);
        ASSERT_TRUE(result);
        expectSoundResult(*result, pair.stringA, pair.stringB, whitespaceHandling == 0);
    }
}

TEST(VLTextDiffGeneratorBasicLines, LinesSwappedInPairsNeedNeitherDeepStackNorQuadraticMemory)
{
    constexpr int lineCount = 20000;
    QString a;
    QString b;
    for (int line = 0; line < lineCount; line += 2) {
        a += QString("line %1\nline %2\n").arg(line).arg(line + 1);
        b += QString("line %1\nline %2\n").arg(line + 1).arg(line);
    }

    // Every pivot nests one stretch deeper here; a search that recursed would
    // overflow this stack, and one that kept a table per level would need
    // gigabytes.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::optional<VLTextDiffResult> result;
    std::unique_ptr<QThread> thread(QThread::create(
        [&] { result = VLTextDiffGeneratorBasicLines::differenceGenerator()->differencesBetweenString(a, b); }));
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    ASSERT_TRUE(result);
    expectSoundResult(*result, a, b, true);
    // The first pair is one line deleted and one kept; every later one adds
    // the line inserted from the pair before; the last insertion ends it.
    EXPECT_EQ(result->lineDiffs().size(), lineCount / 2 * 3);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
}
