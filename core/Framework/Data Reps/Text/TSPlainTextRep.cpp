/*
 * Adds an encoding, a filter flag and a byte-order-mark flag to the text rep, and answers
 * questions about the raw text. The factories run the optional filter first and build a rep only
 * if it succeeds. Copying works in two steps: makeEmptyCopy() supplies an object of the right
 * class and copyFieldsTo() fills it. A subclass with its own data type must therefore override the
 * first.
 */
#include "TSPlainTextRep.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "VLStringEnumeration.h"

#include <QHash>

#include <algorithm>
#include <array>

// Enough lines to tell a file's convention without reading a large file whole.
static constexpr qsizetype kGuessedLineEndingScanLength = 8000;
// Once one terminator has been seen this often the scan stops, even if another could still
// overtake it.
static constexpr int kGuessedLineEndingDecisiveCount = 50;

namespace {

// In the order that breaks ties: LF first, so that it wins every tie.
enum LineTerminator : int { LF, CRLF, CR, NEL, LS, PS, LineTerminatorCount };

// Indexed by LineTerminator, so the entries must stay in the order of the enum.
const std::array<QString, LineTerminatorCount> kLineTerminatorStrings{
    QStringLiteral("\n"),   QStringLiteral("\r\n"), QStringLiteral("\r"),
    QString(QChar(0x0085)), QString(QChar(0x2028)), QString(QChar(0x2029)),
};

// Expects the units of one terminator. CRLF is the only one of two units, so the length alone
// settles it; anything unlisted counts as LF.
LineTerminator lineTerminatorAt(const char16_t *units, VLInteger length)
{
    if (length == 2)
        return CRLF;
    switch (units[0]) {
    case u'\r':
        return CR;
    case u'\u0085':
        return NEL;
    case u'\u2028':
        return LS;
    case u'\u2029':
        return PS;
    default:
        return LF;
    }
}

// The one place where a text rep reads the user's settings.
qint64 largeFileThreshold()
{
    // Read at each call, so a changed setting takes effect at the next question.
    const QVariant value
        = PLUserDefaults::standardUserDefaults().objectForKey(TSPlainTextRepLargeFileThresholdDefaultsKey);
    return value.isValid() ? value.toLongLong() : TSPlainTextRepDefaultLargeFileThreshold;
}

} // namespace

TSPlainTextRep::TSPlainTextRep(const QString &string, const TSStringEncoding &encoding)
    : TSPlainTextRep(string, encoding, false)
{
}

TSPlainTextRep::TSPlainTextRep(const QString &text, const TSStringEncoding &encoding, bool isFiltered)
    : TSTextRep(text)
    , m_encoding(encoding)
    , m_isFiltered(isFiltered)
{
    setTrailingLineBreakString(QStringLiteral("\n"));
}

std::optional<QString> TSPlainTextRep::filteredString(const QString &string, const TSTextFilterPtr &filter,
                                                      PLError *error)
{
    // Without a filter the string passes through; with one, an empty optional means that it
    // failed, and the factories then return null.
    if (!filter)
        return string;
    return filter->filter(string, error);
}

std::shared_ptr<TSPlainTextRep> TSPlainTextRep::plainTextRepWithString(const QString &string,
                                                                       const TSTextFilterPtr &filter,
                                                                       const TSStringEncoding &encoding, PLError *error)
{
    const std::optional<QString> text = filteredString(string, filter, error);
    if (!text)
        return nullptr;
    // Uses new because make_shared cannot call a constructor that is not public.
    return std::shared_ptr<TSPlainTextRep>(new TSPlainTextRep(*text, encoding, filter != nullptr));
}

std::shared_ptr<TSPlainTextRep> TSPlainTextRep::plainTextRepWithMutatedString(const QString &mutated,
                                                                              const TSStringEncoding &encoding)
{
    std::shared_ptr<TSPlainTextRep> rep(new TSPlainTextRep(QString(), encoding, false));
    rep->adoptMutatedString(mutated);
    return rep;
}

QString TSPlainTextRep::representedDataType() const
{
    return TSDataTypeTextPlain;
}

bool TSPlainTextRep::isNormalized() const
{
    // Asks the virtual method, so a subclass is judged by its own data type.
    return TSEqualDataTypes(representedDataType(), TSDataTypeTextNormalized);
}

bool TSPlainTextRep::isLargeFile() const
{
    const qint64 threshold = largeFileThreshold();
    // A threshold of 0 or less turns the check off. The size counts UTF-16 units, not bytes, and a
    // text exactly at the threshold is not large.
    return threshold >= 1 && rawText().size() > threshold;
}

// Counts the terminators at the start of the text and returns the commonest. A text with none
// gives LF, because the counts are all zero.
QString TSPlainTextRep::guessedLineEnding() const
{
    const QStringView scanned = QStringView(rawText()).first(std::min(rawText().size(), kGuessedLineEndingScanLength));
    const char16_t *units = scanned.utf16();
    const VLInteger length = scanned.size();
    std::array<int, LineTerminatorCount> counts{};
    for (VLInteger begin = 0; begin < length;) {
        const VLLineBounds line = VLLineScanning::lineEnd(units, length, begin);
        if (line.end == line.contentsEnd)
            break; // a last line without terminator is not counted
        const LineTerminator terminator = lineTerminatorAt(units + line.contentsEnd, line.end - line.contentsEnd);
        if (++counts[terminator] == kGuessedLineEndingDecisiveCount)
            break;
        // Goes on after the terminator, so both units of a CRLF are passed together.
        begin = line.end;
    }
    int best = LF;
    for (int terminator = 0; terminator < LineTerminatorCount; ++terminator) {
        // Strictly greater, so the earlier entry keeps a tie: three LF and three CRLF give LF.
        if (counts[terminator] > counts[best])
            best = terminator;
    }
    return kLineTerminatorStrings[best];
}

bool TSPlainTextRep::isEqual(const TSTextRep &other) const
{
    // The base answers false for a rep of another class, so the cast is safe.
    return TSTextRep::isEqual(other) && isEqualToPlainTextRep(static_cast<const TSPlainTextRep &>(other));
}

// Of the fields this class adds, only the encoding is compared; reps that differ in the filter or
// byte-order-mark flag can still be equal.
bool TSPlainTextRep::isEqualToPlainTextRep(const TSPlainTextRep &other) const
{
    return isEqualToTextRep(other) && m_encoding == other.m_encoding;
}

size_t TSPlainTextRep::hash() const
{
    // The flags that equality leaves out are left out here too, since equal reps must have equal
    // hashes.
    return TSTextRep::hash() + qHash(m_encoding.name());
}

std::shared_ptr<TSTextRep> TSPlainTextRep::makeEmptyCopy() const
{
    // The empty encoding is only a placeholder that copyFieldsTo() overwrites.
    return std::make_shared<TSPlainTextRep>(QString(), TSStringEncoding());
}

void TSPlainTextRep::copyFieldsTo(TSTextRep &copy) const
{
    TSTextRep::copyFieldsTo(copy);
    // Relies on the copy coming from makeEmptyCopy(), which gives this class or a subclass;
    // another kind of rep must not be passed in.
    auto &plainCopy = static_cast<TSPlainTextRep &>(copy);
    plainCopy.m_encoding = m_encoding;
    plainCopy.m_isFiltered = m_isFiltered;
    plainCopy.m_hasUTF8BOM = m_hasUTF8BOM;
}

QString TSPlainTextRep::descriptionDetails() const
{
    // An invalid encoding has no name to show, so a fixed mark stands in its place.
    if (!m_encoding.isValid())
        return QStringLiteral(" encoding: () -");
    return QStringLiteral(" encoding: (") + QString::fromLatin1(m_encoding.name()) + QStringLiteral(") ")
        + m_encoding.localizedName();
}
