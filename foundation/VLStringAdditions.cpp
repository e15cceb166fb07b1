/*
 * Builds changed copies of strings, paths and escaped literals, and searches or compares texts; a
 * few functions edit their argument in place. The line functions lean on the shared line scanner,
 * and the path functions work on the text of a path alone, without resolving links or checking
 * that files exist. Both orderings reduce their result to -1, 0 or 1. The one thing kept between
 * calls is the collator that each thread holds for ordering file names.
 */
#include "VLStringAdditions.h"

#include "VLDataAdditions.h"
#include "VLStringEnumeration.h"
#include "VLStringLineRanges.h"

#include <QCollator>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>

QString stringWithData(const QByteArray &data, QStringConverter::Encoding encoding)
{
    if (data.isNull())
        return {};
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    // Null is how a failed decode is reported, so an empty result is made non-null: an array that
    // is empty but not null gives an empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

bool isWhitespace(const QString &text)
{
    if (text.isEmpty())
        throw std::invalid_argument("isWhitespace is undefined for strings of length == 0");
    return text.trimmed().isEmpty();
}

QString stringByStrippingWhitespace(const QString &text)
{
    return text.trimmed();
}

void stripWhitespace(QString &text)
{
    text = text.trimmed();
}

QString stringByReplacingNewlinesWithSpaces(const QString &text)
{
    QString replaced = text;
    // Mutable iteration detaches the copy, so the caller's text keeps its newlines. One unit
    // replaces one unit, so ranges into the text stay valid.
    for (QChar &unit : replaced) {
        if (VLCharacterIsNewline(unit.unicode()))
            unit = QLatin1Char(' ');
    }
    return replaced;
}

static bool isHexDigit(QChar unit)
{
    const char16_t c = unit.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

static bool isDecimalRun(QStringView run)
{
    return std::all_of(run.begin(), run.end(), [](QChar unit) { return unit >= u'0' && unit <= u'9'; });
}

// The fixed pattern "([0-9a-f]{n})[0-9a-f]*", case-insensitive, replaced by
// its group, as a scan over the runs of hexadecimal digits.
QString stringByShorteningHashRefsToLength(const QString &text, qsizetype length)
{
    Q_ASSERT_X(length >= 0, "stringByShorteningHashRefsToLength", "negative length");
    QString shortened;
    shortened.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (!isHexDigit(text[index])) {
            shortened.append(text[index++]);
            continue;
        }
        const qsizetype runBegin = index;
        // The run is taken to its full length before it is judged, so the digits behind the cut go
        // with it and are not scanned again as a run of their own.
        while (index < text.size() && isHexDigit(text[index]))
            ++index;
        const QStringView run = QStringView(text).sliced(runBegin, index - runBegin);
        // With length 7, "deadbeef12" becomes "deadbee"; "1234567890" stays whole as a decimal
        // number, and "abcdef0" because it has just 7 digits.
        shortened.append(run.size() > length && !isDecimalRun(run) ? run.first(length) : run);
    }
    return shortened;
}

QString stringByPrependingString(const QString &text, const QString &prefix)
{
    return prefix + text;
}

QString stringByPrependingLinesOfSubstringInRange(const QString &text, VLRange range, const QString &prefix)
{
    QString prefixed;
    // Option 0 leaves the terminator in the line's text and reports blank lines too. With the
    // prefix "> ", the text "a\n\nb" becomes "> a\n> \n> b".
    enumerateLinesInRange(text, range, 0, [&](QStringView line, VLRange, bool, VLInteger, bool &) {
        prefixed.append(prefix);
        prefixed.append(line);
    });
    return prefixed;
}

QString stringByPrependingLinesWithString(const QString &text, const QString &prefix)
{
    return stringByPrependingLinesOfSubstringInRange(text, {0, text.size()}, prefix);
}

QString stringAsJavaScriptRawString(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal.append(QLatin1Char('"'));
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        switch (c) {
        case u'"':
            literal.append(QLatin1String("\\\""));
            break;
        case u'\\':
            literal.append(QLatin1String("\\\\"));
            break;
        case u'\n':
            literal.append(QLatin1String("\\n"));
            break;
        case u'\r':
            literal.append(QLatin1String("\\r"));
            break;
        case u'\t':
            literal.append(QLatin1String("\\t"));
            break;
        case u'\b':
            literal.append(QLatin1String("\\b"));
            break;
        case u'\f':
            literal.append(QLatin1String("\\f"));
            break;
        default:
            // Controls are not allowed raw in JSON; the separators end a line in
            // older script engines; < > & ' could close or break out of the
            // HTML around a script; a lone surrogate is not valid UTF-16.
            if (c < 0x20 || c == u'\u2028' || c == u'\u2029' || c == u'<' || c == u'>' || c == u'&' || c == u'\''
                || unit.isSurrogate())
                literal.append(QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
            else
                literal.append(unit);
        }
    }
    literal.append(QLatin1Char('"'));
    return literal;
}

QString stringByTruncatingToMaxLength(const QString &text, qsizetype maxLength)
{
    if (text.size() < maxLength)
        return text;
    return text.left(maxLength) + QChar(0x2026);
}

QString stringByAddingBackslashes(const QString &text)
{
    QString escaped = text;
    // Backslashes must go first. The later steps insert backslashes of their own, which this step
    // would double if it ran after them.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return escaped;
}

QString pathByAppendingPath(const QString &path, const QString &other)
{
    QString joined = path;
    // Trailing slashes are cut so that exactly one can be put back, but a lone "/" stays because
    // it is the root. "/a//" with "/b//c" gives "/a/b/c", and "/" with "b" gives "/b".
    while (joined.size() > 1 && joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    for (const QString &component : other.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // An empty path gets no slash, since that would turn a relative result into an absolute
        // one.
        if (!joined.isEmpty() && !joined.endsWith(QLatin1Char('/')))
            joined.append(QLatin1Char('/'));
        joined.append(component);
    }
    return joined;
}

// Rebuilds the path from its components, which also removes doubled and trailing slashes:
// "/a/./b/../c/" becomes "/a/c".
static QString standardizedPath(const QString &path)
{
    QString expanded = path;
    // Just the "~" unit is replaced, and only when it is a whole component; "~name" is left as an
    // ordinary name.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded.replace(0, 1, QDir::homePath());
    const bool absolute = expanded.startsWith(QLatin1Char('/'));
    QStringList components;
    for (const QString &component : expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        // At the root there is nothing to take away, so "/../a" becomes "/a". In a relative path
        // ".." is kept, because what it refers to depends on where the path is later attached.
        if (absolute && component == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    const QString joined = components.join(QLatin1Char('/'));
    return absolute ? QLatin1Char('/') + joined : joined;
}

QString absolutePathByAppendingRelativePath(const QString &path, const QString &relativePath)
{
    // Checked before joining, because pathByAppendingPath would drop the leading slash and hide
    // the mistake.
    if (relativePath.startsWith(QLatin1Char('/')))
        throw std::invalid_argument("Invalid argument passed to -[NSString(VLAdditions) "
                                    "absolutePathByAppendingRelativePath:]. The string is not a relative path");
    return standardizedPath(pathByAppendingPath(path, relativePath));
}

QString stringByStandardizingPath(const QString &path)
{
    return standardizedPath(path);
}

QString stringByAbbreviatingWithTildeInPath(const QString &path)
{
    // Standardizing removes a trailing slash from the home folder, which the comparisons below
    // rely on. The given path is not standardized, so it matches only when it is spelled the same
    // way.
    const QString home = standardizedPath(QDir::homePath());
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The path is known to differ from home here, so one that starts with home is longer and the
    // index is in range. The slash test keeps a sibling folder out: with home "/h/al", the path
    // "/h/alan" is returned unchanged.
    if (path.startsWith(home) && path.at(home.size()) == QLatin1Char('/'))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

VLRange rangeOfString(const QString &text, const QString &search, qsizetype startingIndex)
{
    // An empty search text would otherwise match at the starting index with length 0.
    if (search.isEmpty())
        return VLNotFoundRange;
    const qsizetype found = text.indexOf(search, startingIndex);
    return found < 0 ? VLNotFoundRange : VLRange{found, search.size()};
}

QString substringBetweenIndex(const QString &text, qsizetype index, qsizetype endIndex)
{
    return text.mid(index, endIndex - index);
}

static int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Compares the digit runs starting at a[i] and b[j] by value and moves both past them.
static int compareDigitRuns(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    // Skips leading zeros, then returns the remaining digits, leaving the index behind the whole
    // run. A run of zeros alone gives an empty view, so "0" and "00" are equal.
    auto significant = [](const QString &text, qsizetype &index) {
        while (index < text.size() && text[index].isDigit() && text[index].digitValue() == 0)
            ++index;
        const qsizetype begin = index;
        while (index < text.size() && text[index].isDigit())
            ++index;
        return QStringView(text).sliced(begin, index - begin);
    };
    const QStringView digitsA = significant(a, i);
    const QStringView digitsB = significant(b, j);
    // Without leading zeros, the longer run is the larger number: "10" against "9" compares sizes
    // 2 and 1 and gives 1. No number is built from the digits, so a run of any length cannot
    // overflow.
    if (digitsA.size() != digitsB.size())
        return sign(digitsA.size() - digitsB.size());
    for (qsizetype k = 0; k < digitsA.size(); ++k) {
        if (digitsA[k].digitValue() != digitsB[k].digitValue())
            return sign(digitsA[k].digitValue() - digitsB[k].digitValue());
    }
    return 0;
}

int numericalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Runs of equal value have moved both indexes past them, possibly by different
            // amounts, so the scan goes on from there. Both runs hold at least one digit, which
            // guarantees progress.
            if (const int order = compareDigitRuns(a, i, b, j))
                return order;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one text is used up, and the one with units left sorts later: "a" comes before
    // "ab". "07" and "7" both end here with nothing left and give 0, though they differ.
    return sign((a.size() - i) - (b.size() - j));
}

int finderCompare(const QString &a, const QString &b)
{
    // Opening a collator costs far more than a comparison, and sorting a
    // folder compares often: each thread keeps one for the present locale.
    thread_local QCollator collator;
    // A new collator has numeric mode off, which sends the first call on a thread through this
    // setup. Later calls repeat it only after the default locale has changed.
    if (collator.locale() != QLocale() || !collator.numericMode()) {
        collator = QCollator(QLocale());
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    if (const int order = collator.compare(a, b))
        return sign(order);
    // The collator may rate different texts as equal. These two steps give such texts a fixed
    // order, so a sorted list does not depend on the order it started in.
    if (const int order = QString::compare(a, b, Qt::CaseInsensitive))
        return sign(order);
    return sign(QString::compare(a, b, Qt::CaseSensitive));
}

QString keyPathWithComponents(const QStringList &components)
{
    if (components.isEmpty())
        return {};
    return components.join(QLatin1Char('.'));
}

QString VL_UTF8Name(const QString &text)
{
    return QStringLiteral("UTF-8: %1").arg(VL_niceHexString(text.toUtf8()));
}

QString VL_debugStringToShowRange(const QString &text, VLRange range)
{
    VLInteger lineNumber = 0;
    VLInteger column = 0;
    getLine(text, &lineNumber, &column, range.location);
    const QString label = QStringLiteral("%1: ").arg(lineNumber);
    const VLLineBounds lines = VLStringGetLineBounds(text, range);
    // The part of the first line before the range, taken to count its tabs. The column is used as
    // the number of units between the line's start and the range.
    const QStringView lineStart = QStringView(text).sliced(range.location - column, column);
    const qsizetype tabs = lineStart.count(QLatin1Char('\t'));
    // The padding spans the label and the units before the range, with a tab counted as four
    // columns: its own unit plus 3. A label of 3 units, column 2 and one tab give 3 + 2 + 3 = 8
    // spaces.
    return label + text.sliced(lines.begin, lines.end - lines.begin)
        + QString(label.size() + column + 3 * tabs, QLatin1Char(' ')) + QString(range.length, QChar(0x2580))
        + QLatin1Char('\n');
}

QString VL_base64URLSafeToBase64(const QString &text)
{
    QString converted = text;
    converted.replace(QLatin1Char('-'), QLatin1Char('+'));
    converted.replace(QLatin1Char('_'), QLatin1Char('/'));
    return converted;
}

void VL_replaceCharactersInSet(QString &text, const VLCharacterSet &set, const VLCharacterReplacementBlock &block)
{
    qsizetype end = text.size();
    bool stop = false;
    while (end > 0 && !stop) {
        qsizetype begin = end - 1;
        char32_t character = text[begin].unicode();
        // A valid pair is tested and replaced as one character, so begin moves back to its high
        // half. An unpaired surrogate is tested by its own value.
        if (text[begin].isLowSurrogate() && begin > 0 && text[begin - 1].isHighSurrogate()) {
            --begin;
            character = QChar::surrogateToUcs4(text[begin], text[begin + 1]);
        }
        if (set(character)) {
            const QString found = text.sliced(begin, end - begin);
            // Only text behind this character has changed so far, so the range is also right for
            // the text as it was before the call.
            const QString replacement = block(found, VLRange{begin, end - begin}, stop);
            if (!stop && replacement != found)
                text.replace(begin, end - begin, replacement);
        }
        // Continuing before the character means that a replacement is never searched itself, even
        // when it holds characters of the set.
        end = begin;
    }
}
