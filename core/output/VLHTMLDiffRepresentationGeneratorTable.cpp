// The side-by-side table of the HTML comparison page.
#include "VLHTMLDiffRepresentationGenerator.h"

#include "QDWHTMLWriter.h"
#include "TSTextScopeExportKeys.h"
#include "TSTextUnicodeFormatHelpers.h"
#include "VLStringAdditions.h"
#include "VLStringEnumeration.h"

#include <QChar>

#include <vector>

namespace {

const QString ClassKey = QStringLiteral("class");

// Tabs and no-break spaces get a glyph; other control and format characters
// (the platform's control set, without white space and line breaks) their
// code point label. Both keep the character itself after the marker element.
bool isTabOrNoBreakSpace(char32_t character)
{
    return character == U'\t' || character == U'\u00A0';
}

bool isInvisibleControl(char32_t character)
{
    // These are control characters by category too, so they must be taken out first. A tab is
    // still in the text after its own marker was added and would otherwise be marked a second
    // time; line feeds and carriage returns get their glyphs from lineEndElement().
    if ((character >= U'\t' && character <= U'\r') || character == U'\u0085')
        return false;
    const QChar::Category category = QChar::category(character);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The glyph is held in an attribute of an empty element, so the text content of the cell remains
// that of the compared file.
QString glyphElement(const QString &glyph)
{
    return QStringLiteral("<data class=\"glyph\" data-glyph=\"%1\"></data>").arg(glyph);
}

// Works on escaped text: the characters replaced are never part of an entity.
void replaceInvisibleCharacters(QString &escapedText)
{
    VL_replaceCharactersInSet(escapedText, isTabOrNoBreakSpace, [](const QString &character, VLRange, bool &) {
        const QString glyph = character == QLatin1String("\t") ? QStringLiteral("\u2023") : QStringLiteral("\u237D");
        return QStringLiteral("<data class=\"inv\">%1%2</data>").arg(glyphElement(glyph), character);
    });
    // This second pass also reads the markup inserted by the first. That markup holds no control
    // or format characters, so it comes through unchanged.
    VL_replaceCharactersInSet(escapedText, isInvisibleControl, [](const QString &character, VLRange, bool &) {
        // A character beyond the 16-bit range arrives as two code units; toUcs4() joins them, so
        // U+1D173 is labelled as such and not as U+D834.
        const QString label = TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(character.toUcs4().value(0));
        return QStringLiteral("<data class=\"inv\"><data class=\"control\" data-content=\"%1\"></data>%2</data>")
            .arg(label, character);
    });
}

// One glyph per character of the terminator; CR LF shows both.
QString lineEndElement(QStringView separator)
{
    QString glyphs;
    for (const QChar character : separator) {
        switch (character.unicode()) {
        case u'\n':
            glyphs += glyphElement(QStringLiteral("\u00AC"));
            break;
        case u'\r':
            glyphs += glyphElement(QStringLiteral("\u2319"));
            break;
        case u'\u2028':
            glyphs += glyphElement(QStringLiteral("\u256E"));
            break;
        case u'\u2029':
            glyphs += glyphElement(QStringLiteral("\u21AB"));
            break;
        // Any other character adds no glyph, and the element is written even if it stays empty.
        default:
            break;
        }
    }
    return QStringLiteral("<data class=\"inv lineending\">%1</data>").arg(glyphs);
}

// One line of rendered markup with the terminator that followed it. They are kept apart because
// the terminator is not written into the cell but shown as glyphs, or left out when invisibles are
// hidden.
struct HTMLLine
{
    QString html;
    QString separator;
};

std::vector<HTMLLine> splitIntoLines(const QString &html)
{
    std::vector<HTMLLine> lines;
    // The views point into the given string, which in writeChange() is a temporary. The lines
    // outlive it and therefore need copies.
    VL_enumerateLinesAndSeparatorsUsingBlock(html, [&lines](QStringView line, QStringView separator, bool &) {
        lines.push_back({line.toString(), separator.toString()});
    });
    return lines;
}

// Moves an edit's range from the side's own text into the merged text, where the region's bounds
// are given.
VLRange shiftedRange(VLRange range, VLInteger offset)
{
    return {range.location + offset, range.length};
}

// One region of the comparison as the word walk sees it: the markers' merged
// ranges, and how far the merged text lies from each side's own text.
struct Region
{
    VLRange mergedRangeA;
    VLRange mergedRangeB;
    VLInteger offsetA = 0;
    VLInteger offsetB = 0;

    // The offsets are computed from the merged ranges, so those two members must stay declared
    // before them. A marker at 40 in its own text and at 55 in the merged text gives an offset of
    // 15; an edit at 42 then lies at 57.
    explicit Region(const TSTextLayoutMarkerPair &pair)
        : mergedRangeA(pair.rawMarkerA().mergedRange())
        , mergedRangeB(pair.rawMarkerB().mergedRange())
        , offsetA(mergedRangeA.location - pair.rawMarkerA().range().location)
        , offsetB(mergedRangeB.location - pair.rawMarkerB().range().location)
    {
    }
};

// Writes the rows region by region while a cursor moves through the edit pairs. Regions and edit
// pairs must both come in text order, because the cursor does not go back. The user opens the
// table element, calls writeHead() and then writeBody() once, closes the element and takes the
// output from writer(). Whole lines are written straight from the merged texts; only changed
// regions need the edit pairs for their word highlights.
class TableWriter
{
public:
    TableWriter(const QString &stringA, const QString &stringB, const VLTextEditPairList &editPairs,
                const QVariantMap &options)
        : m_stringA(stringA)
        , m_stringB(stringB)
        , m_editPairs(editPairs.cbegin(), editPairs.cend())
        , m_hideAllInvisibles(options.value(TSTextScopeExportKeyHideAllInvisibles).toBool())
        , m_invisiblesInChangesOnly(options.value(TSTextScopeExportKeyShowInvisiblesInChangesOnly).toBool())
    {
    }

    void writeHead(const QString &headerA, const QString &headerB);
    // Returns false when the owner cancelled before the last region.
    bool writeBody(const TSTextLayoutMarkerPairList &pairs, const std::function<bool()> &isCancelled);
    QDWHTMLWriter &writer() { return m_writer; }

private:
    void writeEquality(const TSTextLayoutMarkerPair &pair);
    void writeOneSided(const TSTextLayoutMarkerPair &pair, bool isInsert);
    void writeChange(const TSTextLayoutMarkerPair &pair);

    void numberCell(const QString &cellClass, const QString &codeMarker, VLInteger lineNumber);
    void textCell(const QString &cellClass, QStringView line, QStringView separator, bool withLineEnd);
    void htmlTextCell(const QString &cellClass, const HTMLLine &line);
    void emptyCell(const QString &cellClass);
    void gapCell();

    // The word walk over the working edit pairs; writes into the two writers
    // when given, else only consumes the pairs of the region.
    void walkEditPairs(const Region &region, QDWHTMLWriter *writerA, QDWHTMLWriter *writerB);
    void writeEditPair(const VLTextEditPair &pair, const Region &region, VLRange spanA, QDWHTMLWriter &writerA,
                       QDWHTMLWriter &writerB);
    void consumeFirstEditPair();

    // Both texts are held by reference and must outlive the writer.
    const QString &m_stringA;
    const QString &m_stringB;
    // A copy of the list, since consumeFirstEditPair() puts filler pairs in place of used ones.
    std::vector<VLTextEditPair::Pointer> m_editPairs;
    // The first pair not yet used up; the pairs before it are done with.
    size_t m_firstEditPair = 0;
    const bool m_hideAllInvisibles;
    const bool m_invisiblesInChangesOnly;
    QDWHTMLWriter m_writer{QDWHTMLWriterOptionSortAttributes};
};

void TableWriter::writeHead(const QString &headerA, const QString &headerB)
{
    m_writer.openTag(QStringLiteral("colgroup"));
    // The five columns match the five cells of each body row: number, code, gap, number, code. The
    // style rules that hide line numbers address the cells by these positions, so a new column
    // would need them changed too.
    for (const char *columnClass : {"col-num", "col-code", "col-gap", "col-num", "col-code"})
        m_writer.tag(QStringLiteral("col"), {{ClassKey, QString::fromLatin1(columnClass)}});
    m_writer.closeLastTag();

    m_writer.openTag(QStringLiteral("thead"));
    m_writer.openTag(QStringLiteral("tr"));
    // Each heading spans the number and the code column of its side; with the single gap cell
    // between them that makes 2 + 1 + 2 = 5 columns.
    const auto heading = [this](const QString &letter, const QString &text) {
        m_writer.tagContentText(QStringLiteral("th"),
                                {{ClassKey, QStringLiteral("file-header")},
                                 {QStringLiteral("colspan"), 2},
                                 {QStringLiteral("data-file-letter"), letter}},
                                text);
    };
    heading(QStringLiteral("A"), headerA);
    m_writer.openTag(QStringLiteral("th"), {{ClassKey, QStringLiteral("file-header file-header-gap")}}, true);
    m_writer.closeLastTag();
    heading(QStringLiteral("B"), headerB);
    // The heading row is closed first, then the thead element around it.
    m_writer.closeLastTag();
    m_writer.closeLastTag();
}

bool TableWriter::writeBody(const TSTextLayoutMarkerPairList &pairs, const std::function<bool()> &isCancelled)
{
    m_writer.openTag(QStringLiteral("tbody"));
    // Set only after the head has been written, so that file names in the headings get no marker
    // elements, and removed again after the last region.
    if (!m_hideAllInvisibles)
        m_writer.setAdditionalTextReplaceBlock(replaceInvisibleCharacters);
    bool cancelled = false;
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        // Asked before each region, so a cancel takes effect once the current region is finished.
        // The loop is left rather than the method, which keeps the opened and closed tags
        // balanced.
        if (isCancelled()) {
            cancelled = true;
            break;
        }
        // A pair that is neither deletion, insertion nor change falls through to the equal rows.
        if (pair->isDeleteConsideringMergeChoice())
            writeOneSided(*pair, false);
        else if (pair->isInsertConsideringMergeChoice())
            writeOneSided(*pair, true);
        else if (pair->isChangeConsideringMergeChoice())
            writeChange(*pair);
        else
            writeEquality(*pair);
    }
    m_writer.setAdditionalTextReplaceBlock(nullptr);
    m_writer.closeLastTag();
    return !cancelled;
}

// Number and marker are attributes, not text, so the cell itself is empty. Context rows pass an
// empty marker and get no marker attribute at all.
void TableWriter::numberCell(const QString &cellClass, const QString &codeMarker, VLInteger lineNumber)
{
    QDWHTMLAttributes attributes{{ClassKey, cellClass}};
    if (!codeMarker.isEmpty())
        attributes.append({QStringLiteral("data-code-marker"), codeMarker});
    attributes.append({QStringLiteral("data-line-number"), static_cast<qlonglong>(lineNumber)});
    m_writer.tag(QStringLiteral("td"), attributes);
}

// The line passes through the main writer's escaping and through whatever replacement is set at
// the time, while the terminator is ready-made markup and must not be escaped. The caller decides
// on the terminator, because context rows and changed rows can differ in this.
void TableWriter::textCell(const QString &cellClass, QStringView line, QStringView separator, bool withLineEnd)
{
    m_writer.openTag(QStringLiteral("td"), {{ClassKey, cellClass}}, true);
    m_writer.writeStringHTMLEscaped(line.toString());
    if (withLineEnd && !separator.isEmpty())
        m_writer.htmlSnippet(lineEndElement(separator));
    m_writer.closeLastTag();
    m_writer.writeString(QStringLiteral("\n"));
}

// The line was escaped and marked by a side writer in writeChange(), so it is inserted as it is;
// escaping it again would show its tags as text. Just changed regions come here, so the option to
// hide all invisibles alone decides on the terminator.
void TableWriter::htmlTextCell(const QString &cellClass, const HTMLLine &line)
{
    m_writer.openTag(QStringLiteral("td"), {{ClassKey, cellClass}}, true);
    m_writer.htmlSnippet(line.html);
    if (!m_hideAllInvisibles && !line.separator.isEmpty())
        m_writer.htmlSnippet(lineEndElement(line.separator));
    m_writer.closeLastTag();
    m_writer.writeString(QStringLiteral("\n"));
}

void TableWriter::emptyCell(const QString &cellClass)
{
    m_writer.openTag(QStringLiteral("td"), {{ClassKey, cellClass}}, true);
    m_writer.closeLastTag();
}

// The middle column between the two sides. One-sided rows need it as well, or their cells would
// slip into the wrong columns.
void TableWriter::gapCell()
{
    m_writer.openTag(QStringLiteral("td"), {}, true);
    m_writer.closeLastTag();
}

// Writes the text of side A into both halves, since the region is equal. Only the line numbers
// differ: after two inserted lines, row 10 on the left stands beside row 12 on the right.
void TableWriter::writeEquality(const TSTextLayoutMarkerPair &pair)
{
    const TSTextLayoutMarker &markerA = pair.rawMarkerA();
    // A region without line numbers yields no rows.
    if (markerA.mergedLineNumberRange().isNotFound())
        return;
    const VLRange range = markerA.mergedRange();
    const QString text = m_stringA.mid(range.location, range.length);
    VLInteger lineA = markerA.mergedLineNumberRange().location;
    VLInteger lineB = pair.rawMarkerB().mergedLineNumberRange().location;
    const bool plainContext = m_invisiblesInChangesOnly || m_hideAllInvisibles;
    // The replacement is remembered and put back at the end, because the regions that follow may
    // be changes, whose invisibles are still to be shown.
    const QDWHTMLWriter::TextReplaceBlock replacement = m_writer.additionalTextReplaceBlock();
    if (plainContext)
        m_writer.setAdditionalTextReplaceBlock(nullptr);
    const QString numberClass = QStringLiteral("blob-num blob-num-context");
    const QString textClass = QStringLiteral("blob-code blob-code-context");
    VL_enumerateLinesAndSeparatorsUsingBlock(text, [&](QStringView line, QStringView separator, bool &) {
        m_writer.openTag(QStringLiteral("tr"));
        numberCell(numberClass, QString(), lineA++);
        textCell(textClass, line, separator, !plainContext);
        gapCell();
        numberCell(numberClass, QString(), lineB++);
        textCell(textClass, line, separator, !plainContext);
        m_writer.closeLastTag();
    });
    m_writer.setAdditionalTextReplaceBlock(replacement);
}

// Writes an insertion or a deletion: full cells on the side that has the text, two empty cells on
// the other. The row keeps its order of left side, gap and right side in both cases, which is why
// isInsert is tested before and after the gap.
void TableWriter::writeOneSided(const TSTextLayoutMarkerPair &pair, bool isInsert)
{
    const TSTextLayoutMarker &marker = isInsert ? pair.rawMarkerB() : pair.rawMarkerA();
    const QString &string = isInsert ? m_stringB : m_stringA;
    const VLRange range = marker.mergedRange();
    const QString text = string.mid(range.location, range.length);
    // Numbering starts at the marker's first line and goes up by one per row, on the side that has
    // the text only.
    VLInteger lineNumber = marker.mergedLineNumberRange().location;
    const QString numberClass
        = isInsert ? QStringLiteral("blob-num blob-num-addition") : QStringLiteral("blob-num blob-num-deletion");
    const QString textClass
        = isInsert ? QStringLiteral("blob-code blob-code-addition") : QStringLiteral("blob-code blob-code-deletion");
    const QString codeMarker = isInsert ? QStringLiteral("+") : QStringLiteral("\u2013");
    const auto emptySide = [this] {
        emptyCell(QStringLiteral("blob-num blob-num-empty empty-cell"));
        emptyCell(QStringLiteral("blob-code blob-code-empty empty-cell"));
    };
    VL_enumerateLinesAndSeparatorsUsingBlock(text, [&](QStringView line, QStringView separator, bool &) {
        m_writer.openTag(QStringLiteral("tr"));
        if (isInsert)
            emptySide();
        else {
            numberCell(numberClass, codeMarker, lineNumber++);
            textCell(textClass, line, separator, !m_hideAllInvisibles);
        }
        gapCell();
        if (isInsert) {
            numberCell(numberClass, codeMarker, lineNumber++);
            textCell(textClass, line, separator, !m_hideAllInvisibles);
        } else
            emptySide();
        m_writer.closeLastTag();
    });
    // Without writers nothing is output; the call only moves the cursor past the edit pairs that
    // are finished by the end of this region.
    walkEditPairs(Region(pair), nullptr, nullptr);
}

// The edit pairs deliver words for both sides in turn, but a row needs a whole line of each. Each
// side is therefore collected in a writer of its own, cut into lines afterwards, and the lines are
// paired by their index.
void TableWriter::writeChange(const TSTextLayoutMarkerPair &pair)
{
    QDWHTMLWriter writerA(QDWHTMLWriterOptionSortAttributes);
    QDWHTMLWriter writerB(QDWHTMLWriterOptionSortAttributes);
    if (!m_hideAllInvisibles) {
        // The text passes through these two writers instead of the main one, so they need the
        // replacement set for themselves.
        writerA.setAdditionalTextReplaceBlock(replaceInvisibleCharacters);
        writerB.setAdditionalTextReplaceBlock(replaceInvisibleCharacters);
    }
    walkEditPairs(Region(pair), &writerA, &writerB);
    // Cutting finished markup at line ends works only because no element written by the walk stays
    // open across one. New markup in writeEditPair() must keep to that.
    const std::vector<HTMLLine> linesA = splitIntoLines(writerA.outputString());
    const std::vector<HTMLLine> linesB = splitIntoLines(writerB.outputString());

    VLInteger lineA = pair.rawMarkerA().mergedLineNumberRange().location;
    VLInteger lineB = pair.rawMarkerB().mergedLineNumberRange().location;
    const QString numberClass = QStringLiteral("blob-num blob-num-change");
    const QString textClass = QStringLiteral("blob-code blob-code-change");
    const QString emptyClass = QStringLiteral("blob-code blob-code-empty empty-cell");
    const QString codeMarker = QStringLiteral("~");
    // With three lines against five there are five rows, and the shorter side gets an empty code
    // cell in the last two.
    const size_t rowCount = std::max(linesA.size(), linesB.size());
    for (size_t row = 0; row < rowCount; ++row) {
        m_writer.openTag(QStringLiteral("tr"));
        numberCell(numberClass, codeMarker, lineA++);
        if (row < linesA.size())
            htmlTextCell(textClass, linesA[row]);
        else
            emptyCell(emptyClass);
        gapCell();
        numberCell(numberClass, codeMarker, lineB++);
        if (row < linesB.size())
            htmlTextCell(textClass, linesB[row]);
        else
            emptyCell(emptyClass);
        m_writer.closeLastTag();
    }
}

// A changed word's text in a "change" span; a text across lines gets one span
// per line with the terminators between them, so that cutting the output into
// table rows never leaves a span open in one cell and closed in the next.
void writeChangeSpans(QDWHTMLWriter &writer, const QString &text)
{
    const QString span = QStringLiteral("span");
    const QDWHTMLAttributes attributes{{ClassKey, QStringLiteral("change")}};
    // A side without text, as when words were only added or only removed, still gets one empty
    // span at that place.
    if (text.isEmpty()) {
        writer.tagContentText(span, attributes, text);
        return;
    }
    // The text "a", line feed, "b" gives a span for "a", the bare line feed and a span for "b".
    // Blank lines get no span, only their terminator.
    VL_enumerateLinesAndSeparatorsUsingBlock(text, [&](QStringView line, QStringView separator, bool &) {
        if (!line.isEmpty())
            writer.tagContentText(span, attributes, line.toString());
        writer.writeString(separator.toString());
    });
}

// Writes one pair to both sides. The range spanA is already in merged positions, as are the
// region's bounds, while the ranges inside the pair are not.
void TableWriter::writeEditPair(const VLTextEditPair &pair, const Region &region, VLRange spanA, QDWHTMLWriter &writerA,
                                QDWHTMLWriter &writerB)
{
    if (pair.type() == VLTextEditTypeEqual) {
        // An equal stretch can reach over the region on either end. With the span 90 to 130 and
        // the region 100 to 120, only 100 to 120 is written.
        const VLRange visible = VLIntersectionRange(spanA, region.mergedRangeA, false);
        if (visible.isNotFound() || visible.length == 0)
            return;
        const QString text = m_stringA.mid(visible.location, visible.length);
        writerA.writeStringHTMLEscaped(text);
        writerB.writeStringHTMLEscaped(text);
        return;
    }
    // Pairs of any type other than equal and change write nothing.
    if (pair.type() != VLTextEditTypeChange)
        return;
    const VLTextEdit::Pointer editA = pair.editA();
    const VLTextEdit::Pointer editB = pair.editB();
    // Changed words are taken from the edits' own strings, not from the merged texts, and only as
    // many characters as the edit's range covers. Unlike equal text they are not cut to the
    // region.
    writeChangeSpans(writerA, editA->string().left(editA->characterRange().length));
    writeChangeSpans(writerB, editB->string().left(editB->characterRange().length));
}

// Works through the pairs from the cursor on until one starts at or after the region's end, or
// reaches beyond it, on either side. Pass both writers or neither: only writerA is tested before
// both are used.
void TableWriter::walkEditPairs(const Region &region, QDWHTMLWriter *writerA, QDWHTMLWriter *writerB)
{
    const VLInteger endA = region.mergedRangeA.end();
    const VLInteger endB = region.mergedRangeB.end();
    while (m_firstEditPair < m_editPairs.size()) {
        const VLTextEditPair &pair = *m_editPairs[m_firstEditPair];
        const VLRange spanA = shiftedRange(pair.editA()->characterRange(), region.offsetA);
        const VLRange spanB = shiftedRange(pair.editB()->characterRange(), region.offsetB);
        if (spanA.location >= endA || spanB.location >= endB)
            return;
        // A pair that ends at or before the region's start on both sides is a leftover, for
        // instance from equal rows, which do not move the cursor. It is consumed without being
        // written.
        if (writerA && (spanA.end() > region.mergedRangeA.location || spanB.end() > region.mergedRangeB.location))
            writeEditPair(pair, region, spanA, *writerA, *writerB);
        // A pair that reaches into the next region is written there too.
        if (spanA.end() > endA || spanB.end() > endB)
            return;
        consumeFirstEditPair();
    }
}

// A gap on side A before the next pair becomes an equal filler pair, so that
// the text of the gap is still written.
void TableWriter::consumeFirstEditPair()
{
    const VLTextEditPair &pair = *m_editPairs[m_firstEditPair];
    const size_t next = m_firstEditPair + 1;
    // Copied by value, because the pair they come from is replaced further down.
    const VLRange rangeA = pair.editA()->characterRange();
    const VLRange rangeB = pair.editB()->characterRange();
    // The cursor advances when this is the last pair or when the next one on side A starts at or
    // before this one's end.
    if (next >= m_editPairs.size() || m_editPairs[next]->editA()->characterRange().location <= rangeA.end()) {
        ++m_firstEditPair;
        return;
    }
    // If this pair ends at 20 and the next starts at 26, a filler of length 6 at 20 takes its
    // place and the cursor stays, so the walk meets the filler next. The filler ends at 26, where
    // no gap is left, and the cursor then advances.
    const VLInteger gapLength = m_editPairs[next]->editA()->characterRange().location - rangeA.end();
    const QString empty = QStringLiteral("");
    // The filler's strings can be empty, because writeEditPair() reads equal text from the merged
    // text by its range. Side B gets the same length from its own end on, since an equal stretch
    // is equally long on both sides.
    m_editPairs[m_firstEditPair] = VLTextEditPair::editPairWithEditA(
        VLTextEdit::editWithString(empty, {rangeA.end(), gapLength}, VLTextEditTypeEqual),
        VLTextEdit::editWithString(empty, {rangeB.end(), gapLength}, VLTextEditTypeEqual));
}

} // namespace

// Opens the table element, has the head and the body written into it and returns the markup. The
// texts are used by reference, which is enough because the table writer ends with this call.
std::optional<QString> VLHTMLDiffRepresentationGenerator::tableHTMLForLayoutMarkerPairs(
    const TSTextLayoutMarkerPairList &layoutMarkerPairs, const VLTextEditPairList &editPairs, const QString &stringA,
    const QString &stringB, const QString &headerA, const QString &headerB, PLError *error)
{
    TableWriter table(stringA, stringB, editPairs, options());
    QDWHTMLWriter &writer = table.writer();
    writer.openTag(QStringLiteral("table"));
    table.writeHead(headerA, headerB);
    const bool complete = table.writeBody(layoutMarkerPairs, [this] { return isCancelled(); });
    writer.closeLastTag();
    // Asked once more, since a cancel during the last region is not noticed by the loop. This
    // comes before the writer's error is looked at, so a cancelled export leaves the caller's
    // error alone.
    if (!complete || isCancelled())
        return std::nullopt;
    if (!writer.error().isNull()) {
        if (error)
            *error = writer.error();
        return std::nullopt;
    }
    return writer.outputString();
}
