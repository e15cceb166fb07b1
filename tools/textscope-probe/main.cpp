// Developer probe: compares two files (or merges two files against a base)
// the way the text scope's comparison task does, and prints the marker pairs
// or triplets with their merge choices, the conflict count and the merged text.
#include "TSDifferenceOptions.h"
#include "TSLTextDifferenceAlgorithmAdjustedLegacy.h"
#include "TSLTextDifferenceAlgorithmBasicLines.h"
#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

// Larger files are refused: the probe keeps every text and result in memory.
static constexpr qint64 kMaximumFileSize = 64ll * 1024 * 1024;

// Returns nullopt once the reason is on err, so the caller only has to exit. An empty file is not
// a failure: it gives an empty string, which still counts as a text.
static std::optional<QString> readUtf8Text(const QString &path, QTextStream &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << path << ": " << file.errorString() << "\n";
        return std::nullopt;
    }
    // Checked before readAll(), so an oversized file is never loaded. A file of exactly 64 MiB
    // still passes.
    if (file.size() > kMaximumFileSize) {
        err << "file too large: " << path << "\n";
        return std::nullopt;
    }
    // Bytes that are not valid UTF-8 do not fail here: fromUtf8() puts replacement characters in
    // their place, and the comparison then sees those.
    return QString::fromUtf8(file.readAll());
}

// Writes a range as start+length, not start and end: location 12 with length 5 becomes "12+5". A
// range without a location becomes "-", while an empty range keeps its position, as in "12+0".
static QString rangeText(VLRange range)
{
    if (range.isNotFound())
        return QStringLiteral("-");
    return QStringLiteral("%1+%2").arg(range.location).arg(range.length);
}

static QString markerText(const TSTextLayoutMarker &marker)
{
    return QStringLiteral("chars %1 lines %2").arg(rangeText(marker.range()), rangeText(marker.lineNumberRange()));
}

static void printPairs(QTextStream &out, const TSTextLayoutMarkerPairList &pairs)
{
    for (const auto &pair : pairs)
        out << VLStringFromTextLayoutMarkerType(pair->type()) << "  A " << markerText(pair->rawMarkerA()) << "  B "
            << markerText(pair->rawMarkerB()) << "\n";
}

// Prints one line per marker pair of the A-to-B difference and adds the merged range from the
// triplet at the same index. The triplet list must therefore run parallel to the pair list and be
// at least as long.
static void printMerge(QTextStream &out, const TSText3UpDifferenceRep &merge)
{
    const TSTextLayoutMarkerPairList &pairs = merge.fileAAndFileBDiffRep()->layoutMarkerPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto &pair = pairs[i];
        const auto &triplet = merge.layoutMarkerTriplets()[i];
        out << VLStringFromTextLayoutMarkerType(pair->type()) << "  A " << markerText(pair->rawMarkerA()) << "  merged "
            << rangeText(triplet->markerMerged()->range()) << "  B " << markerText(pair->rawMarkerB());
        // Merge choices are printed for change pairs only; for other types the line ends after B.
        // The current choice comes first, then the automatic one, so a difference between the two
        // shows up.
        if (pair->type() == TSTextLayoutMarkerTypeChange)
            out << "  choice " << pair->mergeChoice() << " auto " << pair->autoMergedChoice()
                << (pair->wasConflicted() ? "  CONFLICT" : "");
        out << "\n";
    }
    out << "conflicts: " << merge.conflictsCount() << "\n";
    // The text is written as it is, with no line end added, so a missing final line end in the
    // merge stays visible.
    out << "--- merged text ---\n" << merge.combinedTextRep()->text();
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compares A and B, or merges them against BASE."));
    parser.addHelpOption();
    const QCommandLineOption algorithmOption(QStringLiteral("algorithm"),
                                             QStringLiteral("legacy, adjustedLegacy (default) or basicLines."),
                                             QStringLiteral("name"), TSDifferenceOptionAdjustedLegacy);
    const QCommandLineOption whitespaceOption(QStringLiteral("ignore-whitespace"),
                                              QStringLiteral("Ignore whitespace."));
    parser.addOption(algorithmOption);
    parser.addOption(whitespaceOption);
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("File A."));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("File B."));
    parser.addPositionalArgument(QStringLiteral("BASE"), QStringLiteral("Common base (optional)."),
                                 QStringLiteral("[BASE]"));
    // Prints the help or an error and exits by itself on --help or an unknown option, so the code
    // below sees parsed options only.
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList paths = parser.positionalArguments();
    // Exit code 2 stands for a wrong call, 1 for an unreadable file or a comparison without
    // result, 0 for printed output.
    if (paths.size() < 2 || paths.size() > 3) {
        err << parser.helpText();
        return 2;
    }
    // Filled in command-line order, which the indexes below rely on: 0 is A, 1 is B and 2, when
    // present, the base.
    QList<std::shared_ptr<TSPlainTextRep>> reps;
    for (const QString &path : paths) {
        const std::optional<QString> text = readUtf8Text(path, err);
        if (!text)
            return 1;
        reps.append(std::make_shared<TSPlainTextRep>(*text, TSStringEncoding()));
    }
    const QVariantMap options{{TSDifferenceOptionKeyDiffingAlgorithm, parser.value(algorithmOption)},
                              {TSDifferenceOptionKeyIgnoreWhitespace, parser.isSet(whitespaceOption)}};
    const QString name = TSDifferenceOptionsDiffingAlgorithm(options);
    TSLTextDifferenceAlgorithm::Pointer algorithm;
    // Basic lines is taken for two files only. With a base, "basicLines" matches none of the
    // branches, algorithm stays null and the message below is printed, just as for an unknown
    // name.
    if (name == TSDifferenceOptionBasicLines && reps.size() == 2)
        algorithm = TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmBasicLines>(
            reps[0], reps[1], options);
    else if (name == TSDifferenceOptionLegacy)
        algorithm = TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmLegacy>(
            reps[0], reps[1], options);
    else if (name == TSDifferenceOptionAdjustedLegacy)
        algorithm = TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmAdjustedLegacy>(
            reps[0], reps[1], options);
    if (!algorithm) {
        err << "no such algorithm for this comparison: " << name << "\n";
        return 2;
    }
    // The base has to be in place before main(), which does the comparison; the result is read
    // only after that.
    if (reps.size() == 3)
        algorithm->setTextBase(reps[2]);
    algorithm->main();

    const std::shared_ptr<TSDataRep> result = algorithm->result();
    // The result's dynamic type picks the output, with the merge tried first. A null result fails
    // both casts and so reaches the error at the end.
    if (const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(result)) {
        printMerge(out, *merge);
        return 0;
    }
    if (const auto difference = std::dynamic_pointer_cast<TSTextDifferenceRep>(result)) {
        printPairs(out, difference->layoutMarkerPairs());
        return 0;
    }
    err << "the comparison gave no result\n";
    return 1;
}
