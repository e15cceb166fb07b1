// A plus the patch gives B: the hunks of every pair of a generated corpus,
// behind two file header lines, are applied by GNU patch and by git apply.
#include "VLUniDiffRepresentationGenerator.h"

#include "VLTextDiffGenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// The name is a std::string because the random pairs build theirs at run time. It ends up in the
// test's name, so it must be unique and hold only letters and digits.
struct TextPair
{
    std::string name;
    QString a;
    QString b;
};

void PrintTo(const TextPair &pair, std::ostream *stream)
{
    *stream << pair.name;
}

// The terminator goes between lines, and after the last one only on request: x and y with a line
// feed give "x\ny" or "x\ny\n". An empty list gives an empty text either way, not a lone
// terminator.
QString joinLines(const QStringList &lines, const QString &terminator, bool finalTerminator)
{
    QString text = lines.join(terminator);
    if (finalTerminator && !lines.isEmpty())
        text += terminator;
    return text;
}

// Lines numbered from `first`, so that every line is distinct unless repeated on purpose.
QStringList numberedLines(int first, int count)
{
    QStringList lines;
    for (int line = first; line < first + count; ++line)
        lines.append(QStringLiteral("line %1").arg(line));
    return lines;
}

// Changes scattered at random: lines replaced, removed and added, with a few
// repeated lines so that the search has choices.
TextPair randomPair(unsigned seed)
{
    // The standard fixes this engine's sequence for a seed, and plain remainders are used instead
    // of library distributions, so a failing seed gives the same pair again elsewhere. Each draw
    // uses up a number: adding or moving one changes the pairs of all seeds.
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    // Gives 5 to 64 lines, so the remainder by a.size() below never divides by zero.
    QStringList a = numberedLines(0, 5 + int(random() % 60));
    for (int repeat = 0; repeat < 3; ++repeat)
        a.insert(int(random() % a.size()), QStringLiteral("}"));
    QStringList b;
    for (const QString &line : std::as_const(a)) {
        // A removed line also skips the draws for changing it and for adding a line after it.
        if (chance(8))
            continue;
        b.append(chance(10) ? line + QStringLiteral(" changed") : line);
        if (chance(6))
            b.append(QStringLiteral("added %1").arg(random() % 1000));
    }
    // Both texts share one terminator, while the final one is drawn for each side, so it can be
    // missing from A, from B or from both.
    const QString terminator = chance(30) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Braces evaluate their elements from left to right, so the draw for A's end comes before the
    // one for B's. Parentheses would leave that order open.
    return {"Random" + std::to_string(seed), joinLines(a, terminator, chance(80)),
            joinLines(b, terminator, chance(80))};
}

std::vector<TextPair> corpus()
{
    const QStringList base = numberedLines(0, 20);
    QStringList fiveApart = base;
    fiveApart[3] = QStringLiteral("changed 3");
    fiveApart[9] = QStringLiteral("changed 9");
    QStringList sixApart = base;
    sixApart[3] = QStringLiteral("changed 3");
    sixApart[10] = QStringLiteral("changed 10");
    QStringList shorter = base;
    // Dropping two lines in front and adding one at the end puts changes on the first and last
    // lines and gives B 19 lines against 20, so the line numbers of the two sides drift apart.
    shorter.remove(0, 2);
    shorter.append(QStringLiteral("new last"));
    const QString lf = QStringLiteral("\n");
    const QString crlf = QStringLiteral("\r\n");

    std::vector<TextPair> pairs{
        {"CRLF", joinLines(base, crlf, true), joinLines(shorter, crlf, true)},
        {"NoFinalNewlineInA", joinLines(base, lf, false), joinLines(shorter, lf, true)},
        {"NoFinalNewlineInB", joinLines(base, lf, true), joinLines(shorter, lf, false)},
        {"NoFinalNewlineOnEitherSide", joinLines(base, lf, false), joinLines(shorter, lf, false)},
        {"OnlyTheFinalNewlineDiffers", joinLines(base, lf, false), joinLines(base, lf, true)},
        {"CRLFWithoutFinalNewline", joinLines(base, crlf, false), joinLines(fiveApart, crlf, false)},
        {"EmptyA", QString(), joinLines(base, lf, true)},
        {"EmptyB", joinLines(base, lf, true), QString()},
        {"EmptyAAgainstUnterminatedB", QString(), joinLines(base, lf, false)},
        {"HunksFiveLinesApart", joinLines(base, lf, true), joinLines(fiveApart, lf, true)},
        {"HunksSixLinesApart", joinLines(base, lf, true), joinLines(sixApart, lf, true)},
        {"SixApartAtTheEnds", joinLines(sixApart, lf, false), joinLines(base, lf, false)},
        // Terminators that patch programs take for characters inside a line.
        {"NextLineInsideLines", joinLines(base, QStringLiteral("\u0085x\n"), true),
         joinLines(sixApart, QStringLiteral("\u0085x\n"), true)},
        {"LineSeparatorsInsideLines", joinLines(base, QStringLiteral("\u2028"), true),
         joinLines(shorter, QStringLiteral("\u2028"), true) + lf},
        {"CarriageReturnsOnly", joinLines(base, QStringLiteral("\r"), true),
         joinLines(fiveApart, QStringLiteral("\r"), false)},
        {"NextLineAmongLineFeeds",
         joinLines(base, lf, true).replace(QStringLiteral("line 4\n"), QStringLiteral("line 4\u0085")),
         joinLines(fiveApart, lf, true).replace(QStringLiteral("line 2\n"), QStringLiteral("line 2\u0085"))},
    };
    for (unsigned seed = 1; seed <= 40; ++seed)
        pairs.push_back(randomPair(seed));
    return pairs;
}

// Unlike the hand-made tables, this takes the differences from a real search. Either step giving
// nothing makes value() throw.
QString patchFor(const TextPair &pair)
{
    const std::optional<VLTextDiffResult> result = VLTextDiffGenerator().differencesBetweenString(pair.a, pair.b);
    const std::optional<QString> hunks = VLUniDiffRepresentationGenerator().calculateUniDiffRepresentationForDiffs(
        result.value().lineDiffs(), pair.a, {0, pair.a.size()}, pair.b, {0, pair.b.size()});
    // git apply drops the first folder of these names, which leaves the name of the file the
    // fixture writes.
    return QStringLiteral("--- a/file\n+++ b/file\n") + hunks.value();
}

// The size is compared in UTF-8 bytes, not characters, since a NEL is one character but two bytes.
// Without text mode the terminators reach the disk unchanged.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs the program in the folder; the output, or the failure with what the program said.
testing::AssertionResult run(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merging the channels puts the program's error messages into the failure text below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is also false when the program could not be started, for instance because it is not
    // installed.
    if (!process.waitForFinished(60000))
        return testing::AssertionFailure() << program.toStdString() << " did not finish";
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return testing::AssertionFailure() << program.toStdString() << " failed: " << process.readAll().toStdString();
    }
    return testing::AssertionSuccess();
}

// Every test gets its own folder and files, which matters because git apply rewrites the file in
// place.
class UniDiffRoundTrip : public testing::TestWithParam<TextPair>
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running on a half-written folder.
        ASSERT_TRUE(m_folder.isValid());
        m_patch = patchFor(GetParam());
        ASSERT_TRUE(writeFile(m_folder.filePath(QStringLiteral("change.patch")), m_patch));
        ASSERT_TRUE(writeFile(m_folder.filePath(QStringLiteral("file")), GetParam().a));
    }

    QTemporaryDir m_folder;
    QString m_patch;
};

TEST_P(UniDiffRoundTrip, GNUPatchTurnsAIntoB)
{
    const QString output = m_folder.filePath(QStringLiteral("patched"));
    // Batch mode keeps patch from stopping to ask questions, and the separate output leaves the
    // source file as it was. The bare file names work because the program runs inside the folder.
    ASSERT_TRUE(run(m_folder.path(), QStringLiteral("patch"),
                    {QStringLiteral("--batch"), QStringLiteral("--output=") + output, QStringLiteral("file"),
                     QStringLiteral("change.patch")}))
        << m_patch.toStdString();
    // Comparing bytes makes terminators and a missing final newline count.
    EXPECT_EQ(readFile(output), GetParam().b.toUtf8()) << m_patch.toStdString();
}

TEST_P(UniDiffRoundTrip, GitApplyTurnsAIntoB)
{
    // No file is named here: git takes it from the patch's header. The whitespace option silences
    // warnings about line ends such as the carriage returns in the CRLF pairs.
    ASSERT_TRUE(run(m_folder.path(), QStringLiteral("git"),
                    {QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn"), QStringLiteral("change.patch")}))
        << m_patch.toStdString();
    EXPECT_EQ(readFile(m_folder.filePath(QStringLiteral("file"))), GetParam().b.toUtf8()) << m_patch.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, UniDiffRoundTrip, testing::ValuesIn(corpus()),
                         [](const testing::TestParamInfo<TextPair> &info) { return info.param.name; });

} // namespace
