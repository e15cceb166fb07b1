#include "TSLTextDifferenceAlgorithmAdjustedLegacy.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextMergeSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

// The merge step against `git merge-file`, the merge users trust. Git's
// regions are those of diff3 (`--diff3`, where it does not split a conflict
// at lines both sides share); `--ours` and `--theirs` give the text with every
// conflict taken from A or from B. Git's own line alignment (`git diff -U0`
// with the same plain shortest-script search) tells where the two compared
// the same changes: there every result must be git's; elsewhere the merge must
// still be valid, which this file checks on its own.

namespace {

struct MergeResult
{
    qint64 conflicts = 0;
    QString allA;
    QString allB;

    bool operator==(const MergeResult &) const = default;
};

std::ostream &operator<<(std::ostream &stream, const MergeResult &result)
{
    return stream << result.conflicts << " conflicts\n--- all A:\n"
                  << result.allA.toStdString() << "--- all B:\n"
                  << result.allB.toStdString();
}

std::shared_ptr<TSPlainTextRep> sideText(const QString &text)
{
    return std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
}

// Rewrites the merged text as the merge session asks, on a plain string: a
// region's place is its place in the text the merge step made, moved by the
// rewrites of the regions before it.
class MergedTextRewriter : public TSTextMergeRewriter
{
public:
    MergedTextRewriter(const TSText3UpDifferenceRep &rep, QString a, QString b)
        : text(rep.combinedTextRep()->text())
        , m_initial(text)
        , m_a(std::move(a))
        , m_b(std::move(b))
    {
        for (const auto &triplet : rep.layoutMarkerTriplets())
            m_order.emplace(triplet->markerMerged().get(), m_order.size());
    }

    void rewriteRegion(const TSTextLayoutMarker::Pointer &destination, const TSTextLayoutMarker::Pointer &source,
                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst) override
    {
        QString piece = comparedText(*source);
        if (keepBoth) {
            const QString second = comparedText(secondSource ? *secondSource : *destination);
            piece = sourceFirst ? piece + second : second + piece;
        }
        replace(*destination, piece);
    }

    QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) override
    {
        return text.mid(start(*merged), currentLength(*merged));
    }

    void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &typed) override
    {
        replace(*merged, typed);
    }

    QString text;

private:
    QString comparedText(const TSTextLayoutMarker &marker) const
    {
        const QString &whole = marker.isMergedMarker()       ? m_initial
            : VLComparisonIndexIsA(marker.comparisonIndex()) ? m_a
                                                             : m_b;
        return whole.mid(qsizetype(marker.range().location), qsizetype(marker.range().length));
    }

    qsizetype currentLength(const TSTextLayoutMarker &merged) const
    {
        const auto length = m_lengths.find(&merged);
        return length == m_lengths.end() ? qsizetype(merged.range().length) : length->second;
    }

    qsizetype start(const TSTextLayoutMarker &merged) const
    {
        qsizetype start = qsizetype(merged.range().location);
        for (const auto &[order, growth] : m_growth)
            if (order < m_order.at(&merged))
                start += growth;
        return start;
    }

    void replace(const TSTextLayoutMarker &merged, const QString &piece)
    {
        text.replace(start(merged), currentLength(merged), piece);
        m_growth.emplace_back(m_order.at(&merged), piece.size() - currentLength(merged));
        m_lengths[&merged] = piece.size();
    }

    const QString m_initial;
    const QString m_a;
    const QString m_b;
    std::map<const TSTextLayoutMarker *, std::size_t> m_order;
    std::map<const TSTextLayoutMarker *, qsizetype> m_lengths;
    std::vector<std::pair<std::size_t, qsizetype>> m_growth;
};

// The triple's regions as the merge step found them, with its result; the
// same result once more from the merge session, which takes every conflict
// from A, then gives them up and takes them from B.
struct MergeStep
{
    std::vector<VLMergeRegion> regions;
    MergeResult result;
    MergeResult bySession;
};

MergeResult mergeBySession(const TSText3UpDifferenceRep &rep, const TSTextLayoutMarkerPairList &pairs, const QString &a,
                           const QString &b)
{
    MergedTextRewriter rewriter(rep, a, b);
    const TSTextMergeSession session(true);
    MergeResult result{rep.conflictsCount(), {}, {}};
    for (const TSTextLayoutMarkerPairMergeChoice choice :
         {TSTextLayoutMarkerPairMergeChoiceA, TSTextLayoutMarkerPairMergeChoiceNone,
          TSTextLayoutMarkerPairMergeChoiceB}) {
        QList<TSTextMergeSession::Change> changes;
        for (const auto &pair : pairs)
            if (pair->wasConflicted())
                changes.append({pair, choice, QString()});
        result.conflicts += session.applyMergeChoices(changes, rewriter, nullptr).unresolvedConflictChange;
        if (choice == TSTextLayoutMarkerPairMergeChoiceA)
            result.allA = rewriter.text;
        if (choice == TSTextLayoutMarkerPairMergeChoiceB)
            result.allB = rewriter.text;
    }
    // Every conflict resolved.
    EXPECT_EQ(result.conflicts, 0);
    result.conflicts = rep.conflictsCount();
    return result;
}

MergeStep runMergeStep(const QString &base, const QString &a, const QString &b)
{
    const auto fileA = sideText(a);
    const auto fileB = sideText(b);
    TSLTextDifferenceAlgorithmAdjustedLegacy algorithm(fileA, fileB, {});
    algorithm.setTextBase(sideText(base));
    algorithm.main();
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(algorithm.result());
    if (!rep)
        return {};
    const TSTextLayoutMarkerPairList &pairs = algorithm.differenceRepAB()->layoutMarkerPairs();
    MergeStep step{algorithm.mergeRegions(), {rep->conflictsCount(), {}, {}}, mergeBySession(*rep, pairs, a, b)};
    for (const TSTextLayoutMarkerPairMergeChoice choice :
         {TSTextLayoutMarkerPairMergeChoiceA, TSTextLayoutMarkerPairMergeChoiceB}) {
        for (const auto &pair : pairs)
            if (pair->wasConflicted())
                pair->setMergeChoice(choice);
        const quint64 count = quint64(step.result.conflicts);
        const QString text = algorithm.threeUpTextDifferenceForFileAPlainTextRep(fileA, fileB, count, count)
                                 ->combinedTextRep()
                                 ->text();
        (choice == TSTextLayoutMarkerPairMergeChoiceA ? step.result.allA : step.result.allB) = text;
    }
    return step;
}

struct Triple
{
    QString base;
    QString a;
    QString b;
};

// Git's results for many triples at once: the triples are written as files
// base/N, a/N and b/N of one folder, one `git diff --no-index` per side gives
// every triple's changes, and `git merge-file --diff3` then writes each
// triple's merge over its a/N.
class GitReference
{
public:
    struct Outcome
    {
        MergeResult merge;
        std::array<std::vector<VLMergeChange>, 2> changes;
    };

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("git")); }

    static std::vector<Outcome> outcomes(const QString &folder, const std::vector<Triple> &triples)
    {
        const QDir root(folder);
        for (const char *name : {"base", "a", "b"})
            root.mkpath(QLatin1String(name));
        for (std::size_t index = 0; index < triples.size(); ++index) {
            const Triple &triple = triples[index];
            for (const auto &[name, text] :
                 {std::pair{"base", &triple.base}, std::pair{"a", &triple.a}, std::pair{"b", &triple.b}}) {
                QFile file(root.filePath(QStringLiteral("%1/%2").arg(QLatin1String(name)).arg(index)));
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text->toUtf8()) < 0)
                    return {};
            }
        }
        std::vector<Outcome> outcomes(triples.size());
        for (int side = 0; side < 2; ++side) {
            const QString patch = run(folder, executable(),
                                      {QStringLiteral("diff"), QStringLiteral("--no-index"),
                                       QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
                                       QStringLiteral("--no-renames"), QStringLiteral("--no-indent-heuristic"),
                                       QStringLiteral("--diff-algorithm=myers"), QStringLiteral("-U0"),
                                       QStringLiteral("base"), side == 0 ? QStringLiteral("a") : QStringLiteral("b")});
            readChanges(patch, side, outcomes);
        }
        // The markers are longer than any line of the texts.
        run(folder, QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("ls base | xargs -P 4 -I{} \"$0\" merge-file --diff3 --marker-size=%1 a/{} base/{} b/{}")
                 .arg(kMarkerSize),
             executable()});
        for (std::size_t index = 0; index < triples.size(); ++index) {
            QFile merged(root.filePath(QStringLiteral("a/%1").arg(index)));
            if (!merged.open(QIODevice::ReadOnly))
                return {};
            outcomes[index].merge = resultOfMarkers(QString::fromUtf8(merged.readAll()), triples[index]);
        }
        return outcomes;
    }

private:
    static constexpr int kMarkerSize = 40;

    static QString run(const QString &folder, const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(program, arguments);
        process.waitForFinished(-1);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The runs of lines of each file's hunks ("@@ -l,s +l,s @@", where an
    // empty run names the line before it).
    static void readChanges(const QString &patch, int side, std::vector<Outcome> &outcomes)
    {
        static const QRegularExpression file(QStringLiteral("^diff --git a/base/(\\d+) "));
        static const QRegularExpression hunk(QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@"));
        std::vector<VLMergeChange> *changes = nullptr;
        for (const QString &line : patch.split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch match = file.match(line); match.hasMatch()) {
                changes = &outcomes[match.captured(1).toULongLong()].changes[side];
                continue;
            }
            const QRegularExpressionMatch match = hunk.match(line);
            if (!match.hasMatch() || !changes)
                continue;
            const auto range = [&](int start, int count) {
                const VLInteger length = match.captured(count).isEmpty() ? 1 : match.captured(count).toLongLong();
                const VLInteger first = match.captured(start).toLongLong();
                return VLRange{length == 0 ? first : first - 1, length};
            };
            changes->push_back({range(1, 2), range(3, 4)});
        }
    }

    // Every conflict of the diff3 output taken from A and from B. Git ends a
    // conflict's side with a line break even where that side's text ends
    // without one: at the end of the output, such a side loses it again.
    static MergeResult resultOfMarkers(const QString &output, const Triple &triple)
    {
        enum { Outside, InA, InBase, InB } place = Outside;
        MergeResult result;
        QString conflictA, conflictB;
        QStringList lines = output.split(QLatin1Char('\n'));
        const bool endsWithBreak = output.endsWith(QLatin1Char('\n'));
        if (endsWithBreak)
            lines.removeLast();
        for (qsizetype index = 0; index < lines.size(); ++index) {
            const bool last = index + 1 == lines.size();
            const QString line = lines[index] + (last && !endsWithBreak ? QString() : QStringLiteral("\n"));
            const auto isMarker = [&](char16_t character) { return line.startsWith(QString(kMarkerSize, character)); };
            if (place == Outside && isMarker(u'<')) {
                place = InA;
                ++result.conflicts;
            } else if (place == InA && isMarker(u'|')) {
                place = InBase;
            } else if ((place == InA || place == InBase) && isMarker(u'=')) {
                place = InB;
            } else if (place == InB && isMarker(u'>')) {
                place = Outside;
                if (last) {
                    if (!triple.a.endsWith(QLatin1Char('\n')) && conflictA.endsWith(QLatin1Char('\n')))
                        conflictA.chop(1);
                    if (!triple.b.endsWith(QLatin1Char('\n')) && conflictB.endsWith(QLatin1Char('\n')))
                        conflictB.chop(1);
                }
                result.allA += conflictA;
                result.allB += conflictB;
                conflictA.clear();
                conflictB.clear();
            } else if (place == Outside) {
                result.allA += line;
                result.allB += line;
            } else if (place == InA) {
                conflictA += line;
            } else if (place == InB) {
                conflictB += line;
            }
        }
        return result;
    }
};

QString linesText(const VLMergeLines &lines, const std::array<QString, 3> &texts, int text, VLRange range)
{
    const VLRange characters = lines.characterRange(text, range);
    return texts[text].mid(qsizetype(characters.location), qsizetype(characters.length));
}

// What the regions give with every conflict taken from A and from B.
MergeResult resultOfRegions(const std::vector<VLMergeRegion> &regions, const VLMergeLines &lines,
                            const std::array<QString, 3> &texts)
{
    MergeResult result;
    for (const VLMergeRegion &region : regions) {
        const auto side = [&](int text) { return linesText(lines, texts, text, region.lines[text]); };
        const bool conflict = region.kind == VLMergeRegionKind::Conflict;
        result.conflicts += conflict ? 1 : 0;
        const QString fromB = region.kind == VLMergeRegionKind::ChangedInB ? side(VLMergeTextB) : side(VLMergeTextA);
        result.allA += fromB;
        result.allB += conflict ? side(VLMergeTextB) : fromB;
    }
    return result;
}

// Whether the regions are a valid merge of the texts: they cover the three
// texts in order; the lines a region keeps are the same in the texts its kind
// says; every region that is no unchanged one lies between unchanged ones,
// since changes that touch belong together. Empty when valid.
QString invalidityOfRegions(const std::vector<VLMergeRegion> &regions, const VLMergeLines &lines,
                            const std::array<QString, 3> &texts)
{
    std::array<VLInteger, 3> next{0, 0, 0};
    bool previousChanged = false;
    for (std::size_t index = 0; index < regions.size(); ++index) {
        const VLMergeRegion &region = regions[index];
        for (int text = 0; text < VLMergeTextCount; ++text) {
            if (region.lines[text].location != next[text])
                return QStringLiteral("region %1 leaves a gap or overlaps in text %2").arg(index).arg(text);
            next[text] = region.lines[text].end();
        }
        const QString base = linesText(lines, texts, VLMergeTextBase, region.lines[VLMergeTextBase]);
        const QString a = linesText(lines, texts, VLMergeTextA, region.lines[VLMergeTextA]);
        const QString b = linesText(lines, texts, VLMergeTextB, region.lines[VLMergeTextB]);
        const bool changed = region.kind != VLMergeRegionKind::Unchanged;
        bool valid = false;
        switch (region.kind) {
        case VLMergeRegionKind::Unchanged:
            valid = base == a && base == b;
            break;
        case VLMergeRegionKind::ChangedInA:
            valid = a != base && b == base;
            break;
        case VLMergeRegionKind::ChangedInB:
            valid = b != base && a == base;
            break;
        case VLMergeRegionKind::ChangedAlike:
            valid = a != base && a == b;
            break;
        case VLMergeRegionKind::Conflict:
            valid = a != base && b != base && a != b;
            break;
        }
        if (!valid)
            return QStringLiteral("region %1's lines do not fit its kind").arg(index);
        if (changed && previousChanged)
            return QStringLiteral("regions %1 and %2 touch").arg(index - 1).arg(index);
        previousChanged = changed;
    }
    for (int text = 0; text < VLMergeTextCount; ++text)
        if (next[text] != VLInteger(lines.tokens[text].size()))
            return QStringLiteral("the regions end before text %1 does").arg(text);
    return {};
}

// How the merge step compared with git over a set of triples.
struct Tally
{
    int triples = 0;
    int sameAsGit = 0;
    int otherAlignment = 0;
};

void compareWithGit(const Triple &triple, const GitReference::Outcome &git, Tally &tally)
{
    const MergeResult &reference = git.merge;
    const std::array<QString, 3> texts{triple.base, triple.a, triple.b};
    const VLMergeLines lines = VLMergeLinesOfTexts(triple.base, triple.a, triple.b);
    ++tally.triples;

    // The rule itself, on git's own changes: git's result exactly.
    const std::vector<VLMergeRegion> gitRegions
        = VLMergeRegionsOfChanges(git.changes[0], git.changes[1], lines.tokens[VLMergeTextBase].size(),
                                  lines.tokens[VLMergeTextA], lines.tokens[VLMergeTextB]);
    EXPECT_EQ(resultOfRegions(gitRegions, lines, texts), reference) << "regions of git's changes";

    // The merge step: git's result where it found git's changes, a valid
    // merge of its own regions everywhere.
    const MergeStep step = runMergeStep(triple.base, triple.a, triple.b);
    const QString invalidity = invalidityOfRegions(step.regions, lines, texts);
    EXPECT_TRUE(invalidity.isEmpty()) << invalidity.toStdString();
    EXPECT_EQ(step.result, resultOfRegions(step.regions, lines, texts))
        << "the merged text does not follow the regions";
    EXPECT_EQ(step.bySession, step.result) << "the merge session's choices give another text";
    const auto ownChanges = [&](int side) {
        return *VLMergeLineChanges(lines.tokens[VLMergeTextBase], lines.tokens[side], lines.distinctCount);
    };
    if (ownChanges(VLMergeTextA) == git.changes[0] && ownChanges(VLMergeTextB) == git.changes[1]) {
        EXPECT_EQ(step.result, reference) << "same changes as git, other merge";
        EXPECT_EQ(step.bySession, reference) << "same changes as git, other merge by the session";
        tally.sameAsGit += step.result == reference ? 1 : 0;
    } else {
        ++tally.otherAlignment;
    }
}

void compareTriplesWithGit(const QString &folder, const std::vector<Triple> &triples, const QStringList &names,
                           const char *what)
{
    const std::vector<GitReference::Outcome> outcomes = GitReference::outcomes(folder, triples);
    ASSERT_EQ(outcomes.size(), triples.size()) << "git's results could not be read";
    Tally tally;
    for (std::size_t index = 0; index < triples.size(); ++index) {
        const Triple &triple = triples[index];
        SCOPED_TRACE(QStringLiteral("%1\n--- base:\n%2--- a:\n%3--- b:\n%4")
                         .arg(names[qsizetype(index)], triple.base.left(2000), triple.a.left(2000), triple.b.left(2000))
                         .toStdString());
        compareWithGit(triple, outcomes[index], tally);
        if (testing::Test::HasFailure())
            break;
    }
    std::cout << what << ": " << tally.triples << " triples, " << tally.sameAsGit << " equal to git, "
              << tally.otherAlignment << " where the line alignment differs from git's (checked valid)\n";
}

// A random text of lines drawn from few distinct ones, so that repeats make
// several alignments possible, sometimes without a final line break.
QStringList randomLines(std::mt19937 &random, int maxLines)
{
    QStringList lines;
    const int count = std::uniform_int_distribution<int>(0, maxLines)(random);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("l%1").arg(std::uniform_int_distribution<int>(0, 7)(random)));
    return lines;
}

QString textOfLines(const QStringList &lines, bool finalBreak)
{
    if (lines.isEmpty())
        return {};
    return lines.join(QLatin1Char('\n')) + (finalBreak ? QStringLiteral("\n") : QString());
}

// One edit of a side: a line edited, lines inserted or deleted, lines joined
// into one, or a line split in two; at place when it is not negative.
void editLines(QStringList &lines, std::mt19937 &random, int &fresh, int place)
{
    const auto pick = [&](int bound) { return std::uniform_int_distribution<int>(0, std::max(bound, 0))(random); };
    const int at = place >= 0 ? std::min<int>(place, lines.size()) : pick(lines.size());
    const bool onLine = at < lines.size();
    switch (pick(4)) {
    case 0:
        if (onLine)
            lines[at] = QStringLiteral("e%1").arg(fresh++);
        break;
    case 1:
        for (int count = 1 + pick(2); count > 0; --count)
            lines.insert(at, pick(3) == 0 ? QStringLiteral("l%1").arg(pick(7)) : QStringLiteral("n%1").arg(fresh++));
        break;
    case 2:
        lines.remove(at, std::min<qsizetype>(1 + pick(2), lines.size() - at));
        break;
    case 3:
        if (at + 1 < lines.size()) {
            const int count = std::min<int>(2 + pick(1), lines.size() - at);
            const QString joined = lines.mid(at, count).join(QLatin1Char(' '));
            lines.remove(at, count);
            lines.insert(at, joined);
        }
        break;
    default:
        if (onLine) {
            lines.insert(at + 1, lines[at] + QStringLiteral("b"));
            lines[at] += QStringLiteral("a");
        }
        break;
    }
}

class TSLTextDifferenceAlgorithmMergeDifferentialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GitReference::executable().isEmpty())
            GTEST_SKIP() << "git is not installed";
        ASSERT_TRUE(m_folder.isValid());
    }

    QTemporaryDir m_folder;
};

TEST_F(TSLTextDifferenceAlgorithmMergeDifferentialTest, generatedTriples)
{
    std::mt19937 random(20261217);
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    std::vector<Triple> triples;
    QStringList names;
    for (int triple = 0; triple < 1000; ++triple) {
        const QStringList base = randomLines(random, 14);
        std::array<QStringList, 2> sides{base, base};
        int fresh = 0;
        // Both sides edit near one place half of the time: overlapping and
        // touching changes; now and then B makes A's edits again.
        const int shared = below(2) ? below(std::max<int>(base.size(), 1) + 1) : -1;
        for (QStringList &side : sides) {
            const int edits = 1 + below(3);
            for (int edit = 0; edit < edits; ++edit)
                editLines(side, random, fresh, edit == 0 ? shared : -1);
        }
        if (below(10) == 0)
            sides[1] = sides[0];
        const bool finalBreak = below(6) != 0;
        triples.push_back({textOfLines(base, finalBreak), textOfLines(sides[0], finalBreak || below(6) == 0),
                           textOfLines(sides[1], finalBreak)});
        names.append(QStringLiteral("generated triple %1").arg(triple));
    }
    compareTriplesWithGit(m_folder.path(), triples, names, "generated");
}

TEST_F(TSLTextDifferenceAlgorithmMergeDifferentialTest, realTriples)
{
    const QDir fixtures(QStringLiteral(TS_MERGE_TRIPLES_DIR));
    const QStringList names = fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_GE(names.size(), 30);
    const auto read = [&](const QString &name, const char *file) {
        QFile text(fixtures.filePath(name + QLatin1Char('/') + QLatin1String(file)));
        return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
    };
    std::vector<Triple> triples;
    for (const QString &name : names)
        triples.push_back({read(name, "base"), read(name, "a"), read(name, "b")});
    compareTriplesWithGit(m_folder.path(), triples, names, "real");
}

} // namespace
