// Developer probe: compares two files with the engine and prints, as JSON,
// the line and word differences, the marker pairs, the edit pairs and the
// unified text of each algorithm; on request it also writes the unified-diff
// patch and the HTML page of the default algorithm's comparison.
#include "PLError.h"
#include "TSDifferenceOptions.h"
#include "TSTextDifferenceRep.h"
#include "TSUnifiedTextRep.h"
#include "VLHTMLDiffRepresentationGenerator.h"
#include "VLTextDiffResult.h"
#include "VLTextEdit.h"
#include "VLTextEditPair.h"
#include "VLUniDiffRepresentationGenerator.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextStream>

#include <optional>

// Larger files are refused: the probe keeps both texts and every result in memory.
static constexpr qint64 kMaximumFileSize = 512ll * 1024 * 1024;

// Returns the text, or nullopt with the reason in error; error is left untouched on success.
// Stricter than a plain UTF-8 conversion: text that would need replacement characters is refused,
// since the printed differences would then not describe the file's real content.
static std::optional<QString> readUtf8Text(const QString &path, QString &error)
{
    QFile file(path);
    // Tested apart from open() so that a mistyped path gets its own message instead of the general
    // read error.
    if (!file.exists()) {
        error = QStringLiteral("no such file: %1").arg(path);
        return std::nullopt;
    }
    if (file.size() > kMaximumFileSize) {
        error = QStringLiteral("file too large to compare: %1").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // A zero byte is valid UTF-8, so the decoder below would let it through. The test also turns
    // away UTF-16 files with ASCII characters, as each of these carries a zero byte.
    if (bytes.contains('\0')) {
        error = QStringLiteral("binary file, not compared as text: %1").arg(path);
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() converts lazily, when its result is assigned to a QString. With auto here the
    // conversion would not have run yet when hasError() is asked.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("not valid UTF-8 text: %1").arg(path);
        return std::nullopt;
    }
    return text;
}

// Gives [location, length], so location 12 with length 5 becomes [12, 5]. Without a location the
// first element is null and the length is kept, so the array has two elements in either case.
static QJsonArray rangeJson(VLRange range)
{
    if (range.isNotFound())
        return {QJsonValue::Null, static_cast<qint64>(range.length)};
    return {static_cast<qint64>(range.location), static_cast<qint64>(range.length)};
}

// Keeps the order of the list. The keys inside each object come out sorted by name, because
// QJsonObject stores them that way, not in the order written here.
static QJsonArray diffsJson(const VLTextDiffList &diffs)
{
    QJsonArray array;
    for (const VLTextDiff &diff : diffs) {
        array.append(QJsonObject{{"type", VLStringFromTextDiffType(diff.type())},
                                 {"change", diff.isChange()},
                                 {"a", rangeJson(diff.rangeA())},
                                 {"b", rangeJson(diff.rangeB())},
                                 {"string", diff.string()}});
    }
    return array;
}

// The type is read from the A side's marker alone; a different type on the B side would not show
// in the output.
static QJsonArray markerPairsJson(const TSTextLayoutMarkerPairList &pairs)
{
    QJsonArray array;
    for (const auto &pair : pairs) {
        array.append(QJsonObject{{"type", VLStringFromTextLayoutMarkerType(pair->rawMarkerA().type())},
                                 {"a", rangeJson(pair->rawMarkerA().range())},
                                 {"b", rangeJson(pair->rawMarkerB().range())}});
    }
    return array;
}

static QJsonObject editJson(const VLTextEdit::Pointer &edit)
{
    // A pair may lack an edit on one side. That side becomes an empty object, so "a" and "b" are
    // present in each pair.
    if (!edit)
        return {};
    return QJsonObject{{"type", VLStringFromTextEditType(edit->type()).trimmed()},
                       {"range", rangeJson(edit->characterRange())},
                       {"unifiedRange", rangeJson(edit->unifiedCharacterRange())},
                       {"string", edit->string()}};
}

static QJsonArray editPairsJson(const VLTextEditPairList &pairs)
{
    QJsonArray array;
    for (const auto &pair : pairs)
        array.append(QJsonObject{{"a", editJson(pair->editA())}, {"b", editJson(pair->editB())}});
    return array;
}

// Runs one comparison and turns it into one entry of the "comparisons" array. The first call
// builds a comparison function from the options, and the second applies it to the two texts.
static QJsonObject compareJson(const QString &textA, const QString &textB, QVariantMap options)
{
    const std::optional<VLTextDiffResult> result
        = TSTextDiffComparisonForDifferenceOptions(options, nullptr, {})(textA, textB);
    // A failed comparison becomes an entry with only an "error" key, so the remaining algorithms
    // are still run and printed.
    if (!result)
        return QJsonObject{{"error", "the comparison gave no result"}};
    // The fourth argument is true here, where the unified text is read below, and false in
    // writePage, which takes only the edit pairs.
    const TSTextDifferenceRep::Pointer rep
        = TSTextDifferenceRep::textDiffRepForTextDiffResult(*result, textA, textB, true, nullptr);
    QJsonObject json{{"algorithm", options.value(TSDifferenceOptionKeyDiffingAlgorithm).toString()},
                     {"lineDiffs", diffsJson(result->lineDiffs())},
                     {"wordDiffs", diffsJson(result->wordDiffs())},
                     {"markerPairs", markerPairsJson(result->layoutMarkerPairs())}};
    // Without a representation the keys "editPairs" and "unifiedText" are left out. A missing key
    // thus differs from an empty array, which means that there were no pairs.
    if (rep) {
        json.insert("editPairs", editPairsJson(rep->editPairs()));
        if (rep->unifiedTextRep())
            json.insert("unifiedText", rep->unifiedTextRep()->rawText());
    }
    return json;
}

static bool writeFile(const QString &path, const QString &text, QString &error)
{
    QFile file(path);
    // The steps run in order and stop at the first failure, whose text errorString() then holds.
    // flush() belongs to the test because write() may only fill a buffer: a full disk could
    // otherwise show up when the file closes, after success was reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 || !file.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Builds the patch from the line differences; the word differences play no part. Both ranges start
// at 0 and span the whole text, so the hunks cover the complete files.
static bool writePatch(const QString &path, const QStringList &files, const QString &textA, const QString &textB,
                       const VLTextDiffResult &result, QString &error)
{
    VLUniDiffRepresentationGenerator generator;
    const std::optional<QString> hunks = generator.calculateUniDiffRepresentationForDiffs(
        result.lineDiffs(), textA, {0, textA.size()}, textB, {0, textB.size()});
    if (!hunks) {
        error = QStringLiteral("the patch was not made");
        return false;
    }
    // The two-argument arg() fills both places in one pass, so a path that contains "%2" is not
    // itself expanded. The hunks are appended afterwards for the same reason: file content may
    // contain such marks.
    return writeFile(path, QStringLiteral("--- %1\n+++ %2\n").arg(files[0], files[1]) + *hunks, error);
}

// Makes the page from the marker pairs of the result and the edit pairs of a representation built
// for this purpose. Without that representation the list of edit pairs is empty and the page is
// still attempted.
static bool writePage(const QString &path, const QString &textA, const QString &textB, const VLTextDiffResult &result,
                      QString &error)
{
    const TSTextDifferenceRep::Pointer rep
        = TSTextDifferenceRep::textDiffRepForTextDiffResult(result, textA, textB, false, nullptr);
    // The generator gets a function instead of a font. The function asks QFontDatabase, which
    // needs the QGuiApplication created in main.
    VLHTMLDiffRepresentationGenerator generator(nullptr,
                                                [] { return QFontDatabase::systemFont(QFontDatabase::FixedFont); });
    PLError pageError;
    const std::optional<QString> page = generator.HTMLRepresentationForLayoutMarkerPairs(
        result.layoutMarkerPairs(), rep ? rep->editPairs() : VLTextEditPairList(), textA, textB, &pageError);
    if (!page) {
        error = QStringLiteral("the page was not made: %1").arg(pageError.localizedDescription());
        return false;
    }
    return writeFile(path, *page, error);
}

int main(int argc, char **argv)
{
    // Pages need fonts, hence a GUI application; it never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // A platform already named in the environment is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints the engine's comparison of two text files as JSON.");
    parser.addHelpOption();
    parser.addOption({"algorithm", "legacy, adjustedLegacy or basicLines (default: all three).", "name"});
    parser.addOption({"ignore-whitespace", "Ignore whitespace at line ends and blank lines."});
    parser.addOption({"time-limit", "Time limit of the adjusted algorithm's word pass, in seconds.", "seconds"});
    parser.addOption({"patch", "Also write the unified-diff patch of the default algorithm to FILE.", "FILE"});
    parser.addOption({"html", "Also write the HTML page of the default algorithm's comparison to FILE.", "FILE"});
    parser.addPositionalArgument("FILE_A", "The first file.");
    parser.addPositionalArgument("FILE_B", "The second file.");
    parser.process(app);

    QTextStream err(stderr);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        err << "usage: tscore-probe [--algorithm NAME] [--ignore-whitespace] [--time-limit S] FILE_A FILE_B\n";
        return 2;
    }
    QString error;
    const std::optional<QString> textA = readUtf8Text(files[0], error);
    // B is read only after A succeeded, so error still holds the message about A when A was the
    // one that failed.
    const std::optional<QString> textB = textA ? readUtf8Text(files[1], error) : std::nullopt;
    if (!textA || !textB) {
        err << "tscore-probe: " << error << "\n";
        return 1;
    }

    // This is also the order of the entries in the output. The same list serves to check the name
    // given with --algorithm before it is cut down to that one.
    QStringList algorithms{TSDifferenceOptionLegacy, TSDifferenceOptionAdjustedLegacy, TSDifferenceOptionBasicLines};
    if (parser.isSet("algorithm")) {
        if (!algorithms.contains(parser.value("algorithm"))) {
            err << "tscore-probe: unknown algorithm " << parser.value("algorithm") << "\n";
            return 2;
        }
        algorithms = {parser.value("algorithm")};
    }
    QJsonArray comparisons;
    for (const QString &algorithm : algorithms) {
        QVariantMap options{{TSDifferenceOptionKeyDiffingAlgorithm, algorithm},
                            {TSDifferenceOptionKeyIgnoreWhitespace, parser.isSet("ignore-whitespace")}};
        // The key is added only when the option was given; otherwise the engine sees no limit
        // entry and applies its own default.
        if (parser.isSet("time-limit"))
            options.insert(TSDifferenceOptionKeyTimeLimit, parser.value("time-limit").toDouble());
        comparisons.append(compareJson(*textA, *textB, options));
    }
    if (parser.isSet("patch") || parser.isSet("html")) {
        // The patch and the page come from a separate comparison without an algorithm key, which
        // leaves the choice to the engine. They do not change with --algorithm.
        const QVariantMap options{{TSDifferenceOptionKeyIgnoreWhitespace, parser.isSet("ignore-whitespace")}};
        const std::optional<VLTextDiffResult> result
            = TSTextDiffComparisonForDifferenceOptions(options, nullptr, {})(*textA, *textB);
        // An output that was not requested counts as written. The patch comes before the page, and
        // if it fails the page is not attempted.
        const bool written = result
            && (!parser.isSet("patch") || writePatch(parser.value("patch"), files, *textA, *textB, *result, error))
            && (!parser.isSet("html") || writePage(parser.value("html"), *textA, *textB, *result, error));
        if (!written) {
            err << "tscore-probe: " << error << "\n";
            return 1;
        }
    }
    // Printed last, after the files were written, so a failure above leaves standard output empty
    // instead of pairing a complete JSON document with an error code.
    QTextStream(stdout) << QJsonDocument(
                               QJsonObject{{"fileA", files[0]}, {"fileB", files[1]}, {"comparisons", comparisons}})
                               .toJson(QJsonDocument::Indented);
    return 0;
}
