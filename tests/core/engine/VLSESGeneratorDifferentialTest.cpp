/*
 * Checks the scripts of VLSESGenerator against the external diff program on 300 random pairs of
 * line lists. Each pair takes two routes: written to two files for `diff --minimal`, whose output
 * lines give the expected distance, and turned into tokens for the generator. The script must have
 * that distance and rebuild both ranges, and asking for equalities as well must not alter the
 * edits.
 */
#include "VLSESGenerator.h"

#include "SESTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using ses_test::Tokens;

namespace {

// Lines drawn from a small alphabet, so that most pairs have many shortest
// scripts and the tie order is exercised.
class LinePairMaker
{
public:
    explicit LinePairMaker(std::uint64_t seed)
        : m_random(seed)
    {
    }

    // The index only selects how the second list relates to the first: unrelated, an edited copy,
    // or an edited copy with a block moved. The contents come from the shared random state, so a
    // pair also depends on the calls made before it.
    std::pair<QStringList, QStringList> next(int index)
    {
        const int alphabet = pick(2, 8);
        QStringList a = randomLines(pick(0, 200), alphabet);
        switch (index % 3) {
        case 0:
            return {a, randomLines(pick(0, 200), alphabet)};
        case 1:
            return {a, edited(a, alphabet)};
        default:
            return {a, edited(withBlockMoved(a), alphabet)};
        }
    }

private:
    // Both bounds are inclusive, and low must not exceed high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QStringList randomLines(int count, int alphabet)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines.append(QStringLiteral("line %1").arg(pick(1, alphabet)));
        return lines;
    }

    // About one line in ten deleted, replaced or preceded by a new line.
    QStringList edited(const QStringList &lines, int alphabet)
    {
        QStringList result;
        for (const QString &line : lines) {
            switch (pick(0, 29)) {
            case 0:
                break;
            case 1:
                // The replacement may be drawn equal to the old line, which then stays unchanged.
                result.append(randomLines(1, alphabet));
                break;
            case 2:
                result.append(randomLines(pick(1, 3), alphabet));
                result.append(line);
                break;
            default:
                result.append(line);
            }
        }
        return result;
    }

    QStringList withBlockMoved(QStringList lines)
    {
        // An empty list would ask pick for the range 0 to -1.
        if (lines.size() < 2)
            return lines;
        const int start = pick(0, lines.size() - 1);
        const int length = pick(1, lines.size() - start);
        const QStringList block = lines.mid(start, length);
        lines.remove(start, length);
        // Drawn after the removal, so the target counts the remaining lines, and their number
        // itself means appending. Of 5 lines with 2 taken out, it is 0 to 3.
        const int target = pick(0, lines.size());
        for (int i = 0; i < block.size(); ++i)
            lines.insert(target + i, block[i]);
        return lines;
    }

    std::mt19937_64 m_random;
};

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The last line gets its newline too; without one, diff would tell it apart from an equal line
    // further up in the other file.
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    // The file is closed as it goes out of scope, so diff finds the contents complete.
    return true;
}

// Lines that `diff --minimal` reports as removed ("< ") or added ("> "), or -1
// when diff failed.
std::int64_t minimalDiffDistance(const QString &pathA, const QString &pathB)
{
    QProcess diff;
    diff.start(QStringLiteral("/usr/bin/diff"), {QStringLiteral("--minimal"), pathA, pathB});
    // diff exits with 0 for equal files and 1 for differing ones; only higher codes mean trouble.
    if (!diff.waitForFinished(30000) || diff.exitStatus() != QProcess::NormalExit || diff.exitCode() > 1)
        return -1;
    std::int64_t count = 0;
    for (const QByteArray &line : diff.readAllStandardOutput().split('\n')) {
        // A replaced line counts twice, once as "< " and once as "> ", just as a deletion plus an
        // insertion. Headers such as "3c3" and the "---" separator are passed over.
        if (line.startsWith("< ") || line.startsWith("> "))
            ++count;
    }
    return count;
}

// Ranges start after a few lines that belong to neither side's comparison.
Tokens withSurroundings(const Tokens &tokens, VLTokenNumber marker)
{
    // Two tokens go in front, hence the ranges that start at 2. The callers' markers differ, so
    // the surroundings of one side don't match those of the other.
    Tokens surrounded{marker, marker + 1};
    surrounded.insert(surrounded.end(), tokens.begin(), tokens.end());
    surrounded.push_back(marker + 2);
    return surrounded;
}

TEST(VLSESGeneratorDifferential, ScriptIsAsShortAsMinimalDiffAndRebuildsBothSides)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pathA = folder.filePath(QStringLiteral("a.txt"));
    const QString pathB = folder.filePath(QStringLiteral("b.txt"));
    // The fixed seed repeats the same pairs from run to run.
    LinePairMaker maker(20240611);
    const VLSESGenerator generator(nullptr);

    for (int index = 0; index < 300; ++index) {
        const auto [linesA, linesB] = maker.next(index);
        SCOPED_TRACE(testing::Message() << "pair " << index << ": " << linesA.size() << " / " << linesB.size()
                                        << " lines");
        // One interner serves both sides, because their tokens are compared with each other.
        ses_test::LineInterner interner;
        const Tokens a = withSurroundings(interner.intern(linesA), 1000000);
        const Tokens b = withSurroundings(interner.intern(linesB), 2000000);
        const VLRange rangeA{2, linesA.size()};
        const VLRange rangeB{2, linesB.size()};

        ASSERT_TRUE(writeLines(pathA, linesA) && writeLines(pathB, linesB));
        const std::int64_t expected = minimalDiffDistance(pathA, pathB);
        ASSERT_GE(expected, 0) << "diff --minimal failed";

        const VLTextDiffList edits = generator.sesArrayA(a, rangeA, b, rangeB, false);
        EXPECT_EQ(ses_test::editDistance(edits), expected);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(edits, a, rangeA, b, rangeB));

        const VLTextDiffList withEqualities = generator.sesArrayA(a, rangeA, b, rangeB, true);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(withEqualities, a, rangeA, b, rangeB));
        // Comparing the lists themselves is stricter than comparing distances: another script of
        // equal length would fail.
        VLTextDiffList editsOnly = withEqualities;
        editsOnly.removeIf([](const VLTextDiff &diff) { return diff.type() == VLTextDiffTypeEqual; });
        EXPECT_EQ(editsOnly, edits) << "equalities change the edits";
    }
}

} // namespace
