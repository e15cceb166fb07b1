/*
 * Collects small text helpers: range searches, shortening for display, vertically centred drawing
 * and copying to the clipboard. The two range searches share one loop, rangesForRangeBlock, which
 * calls a function they supply on the part of the range not yet searched. The other helpers work
 * on their arguments and keep no state beyond two regular expressions compiled on first use.
 */
#include "TSLHexUtils.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>

// Shown in place of each line break inside the text.
static const QString kLineBreakSeparator = QStringLiteral(" \u2936 ");
static constexpr qsizetype kShortHashLength = 8;
// Names are measured on one line within this box.
static const QRectF kNameMeasureBox(0, 0, 1000, 20);

// Collects successive matches, each search starting where the last match ended, so matches do not
// overlap. A missing search function or an empty range gives an empty list.
std::vector<VLRange> rangesForRangeBlock(const TSLRangeSearch &search, VLRange range)
{
    std::vector<VLRange> found;
    if (!search || range.length == 0)
        return found;
    VLInteger position = range.location;
    const VLInteger end = range.end();
    while (position != end) {
        const VLRange match = search({position, end - position});
        // An empty match would leave the position where it is and loop forever, so it ends the
        // search.
        if (match.isNotFound() || match.end() <= position)
            break;
        found.push_back(match);
        position = match.end();
    }
    return found;
}

std::vector<VLRange> rangesOfCharacterFromSet(const QString &string, const VLCharacterSet &set, VLRange range)
{
    const VLInteger length = string.size();
    auto search = [&](VLRange within) -> VLRange {
        // A range reaching past the string is cut to its length.
        const VLInteger end = std::min(within.end(), length);
        for (VLInteger index = within.location; index < end;) {
            const QChar unit = string[qsizetype(index)];
            // Ranges count UTF-16 units, but the set is asked about whole characters. A surrogate
            // pair is joined and yields a range of length 2; an unpaired surrogate is tested by
            // its own value.
            const bool pair
                = unit.isHighSurrogate() && index + 1 < length && string[qsizetype(index + 1)].isLowSurrogate();
            const char32_t character
                = pair ? QChar::surrogateToUcs4(unit, string[qsizetype(index + 1)]) : unit.unicode();
            const VLInteger units = pair ? 2 : 1;
            if (set(character))
                return {index, units};
            index += units;
        }
        return VLNotFoundRange;
    };
    return rangesForRangeBlock(search, range);
}

std::vector<VLRange> rangesOfString(const QString &string, const QString &searched, Qt::CaseSensitivity sensitivity,
                                    VLRange range)
{
    if (searched.isEmpty())
        return {};
    auto search = [&](VLRange within) -> VLRange {
        const QStringView window = QStringView(string).mid(qsizetype(within.location), qsizetype(within.length));
        const qsizetype index = window.indexOf(searched, 0, sensitivity);
        // The index is relative to the window, so the window's start is added. Searching "aaaa"
        // for "aa" gives {0, 2} and {2, 2}.
        return index < 0 ? VLNotFoundRange : VLRange{within.location + index, VLInteger(searched.size())};
    };
    return rangesForRangeBlock(search, range);
}

QString shortHash(const QString &string)
{
    return string.left(kShortHashLength);
}

const QRegularExpression &multipleNewlinesRegex()
{
    static const QRegularExpression expression(QStringLiteral("\n{2,}"));
    return expression;
}

const QRegularExpression &newlineRegex()
{
    // The lookahead spares a line break at the very end of the text.
    static const QRegularExpression expression(QStringLiteral("\n(?!$)"));
    return expression;
}

QString singleLineString(const QString &string)
{
    QString result = string;
    // Runs of line breaks are collapsed first, so a blank line yields one separator instead of
    // several. "a\n\n\nb\n" becomes "a\nb\n", then "a", the separator, "b" and the final break,
    // which stays.
    result.replace(multipleNewlinesRegex(), QStringLiteral("\n"));
    result.replace(newlineRegex(), kLineBreakSeparator);
    return result;
}

static double nameWidth(const QString &name, const QFont &font)
{
    return QFontMetricsF(font).boundingRect(kNameMeasureBox, Qt::TextSingleLine, name).width();
}

// Tries ever shorter forms: all the words, the first word, then the first letters of the first and
// last words. "First Middle Last" can thus become "First" or "FL". The last resort is returned
// without measuring, and a single word comes back whole even when too wide. Blank text is returned
// unchanged.
QString stringFittingWidth(const QString &string, double width, const QFont &font)
{
    const QStringList parts = string.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return string;
    QString chosen = parts.join(u' ');
    if (nameWidth(chosen, font) <= width)
        return chosen;
    chosen = parts.constFirst();
    if (nameWidth(chosen, font) <= width)
        return chosen;
    QString initials = parts.constFirst().left(1);
    if (parts.size() > 1)
        initials += parts.constLast().left(1);
    return initials.size() > 1 ? initials : chosen;
}

void VL_drawVerticallyCenteredInRect(QPainter *painter, const QString &string, const QRectF &rect,
                                     const VLTextAttributes &attributes)
{
    const QVariant font = attributes.value(VLFontAttributeName);
    const QVariant color = attributes.value(VLForegroundColorAttributeName);
    painter->save();
    // The font must be set before measuring, since the height below comes from the painter's
    // current font.
    if (font.isValid())
        painter->setFont(font.value<QFont>());
    if (color.isValid())
        painter->setPen(color.value<QColor>());
    const double textHeight = painter->fontMetrics().boundingRect(rect.toRect(), 0, string).height();
    QRectF centred = rect;
    // Half the text height is rounded up: text 13 high in a rectangle 20 high starts 10 − 7 = 3
    // below its top. Text taller than the rectangle starts above it.
    centred.moveTop(rect.y() + rect.height() * 0.5 - std::ceil(textHeight * 0.5));
    painter->drawText(centred, Qt::AlignLeft | Qt::AlignTop, string);
    painter->restore();
}

void TS_writeToPasteboard(const QString &string)
{
    QGuiApplication::clipboard()->setText(string);
}
