/*
 * Styles parsed Markdown and fills a QTextDocument with the result. The parsed string is split
 * into runs, each with its chain of blocks; the runs are then styled in document order, with a
 * line feed put in wherever the block changes and a marker or empty line where an item, code block
 * or quote opens. Insertions displace the later runs, so a running shift corrects their locations.
 * The state passed from run to run holds the highest item and block identities reached, which is
 * why one state must serve one string from start to end. The document step makes a text block of
 * each line.
 */
#include "TSLMarkdownStyling.h"

#include "TSLMarkdownParser.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

using MarkdownIntentKind = TSLPresentationIntent::Kind;

// ListItem marks the run that first reaches an item and gets the marker; the two list kinds mark
// later runs of an item already reached. None is plain paragraph text.
enum class MarkdownBlockKind { None, OrderedList, UnorderedList, ListItem, CodeBlock, BlockQuote, Header };

// What a run's blocks make of it: the kind that decides its attributes, the
// item's number and level, and the block that owns a leading empty line.
struct MarkdownRunBlock
{
    MarkdownBlockKind kind = MarkdownBlockKind::None;
    std::int64_t itemNumber = 0;
    std::int64_t level = 0;
    bool ordered = false;
    std::int64_t listItemIdentity = 0;
    std::int64_t prefixedBlockIdentity = 0;
};

// Only the innermost list item and its list count: an outer item's number
// and level are not this run's. An item is new when no earlier run has
// reached it; a later run of the same item continues it without a marker.
MarkdownRunBlock markdownRunBlock(const TSLIntentsRange &run, const TSLMarkdownStylingState &state)
{
    MarkdownRunBlock block;
    bool innerItemSeen = false;
    bool innerListSeen = false;
    bool sameItem = false;
    // The walk goes from the innermost block out, so an item is seen before its list and sameItem
    // is settled by the time the list is reached. A kind set further out replaces one set further
    // in: code that opens a list item is styled as the item.
    for (const TSLPresentationIntentPointer &intent : run.intents()) {
        switch (intent->kind) {
        case MarkdownIntentKind::Header:
            // A heading holds no other blocks, so it comes first in the chain and the walk ends
            // with level and identities still 0.
            block.kind = MarkdownBlockKind::Header;
            return block;
        case MarkdownIntentKind::CodeBlock:
        case MarkdownIntentKind::BlockQuote:
            block.kind = intent->kind == MarkdownIntentKind::CodeBlock ? MarkdownBlockKind::CodeBlock
                                                                       : MarkdownBlockKind::BlockQuote;
            // With nested quotes the outermost identity is the one left here, so an inner quote
            // does not open with a second empty line.
            block.prefixedBlockIdentity = intent->identity;
            break;
        case MarkdownIntentKind::ListItem:
            if (innerItemSeen)
                break;
            innerItemSeen = true;
            block.listItemIdentity = intent->identity;
            block.level = intent->indentationLevel;
            // Identities grow in document order. If item 2 contains a nested item 5, a further
            // paragraph of item 2 comes when the last identity is 5; as 2 is not above 5, the item
            // continues without a marker.
            if (intent->identity > state.lastListItemIdentity) {
                block.kind = MarkdownBlockKind::ListItem;
                block.itemNumber = intent->ordinal;
            } else {
                sameItem = true;
            }
            break;
        case MarkdownIntentKind::OrderedList:
        case MarkdownIntentKind::UnorderedList:
            if (innerListSeen)
                break;
            innerListSeen = true;
            block.ordered = intent->kind == MarkdownIntentKind::OrderedList;
            if (sameItem)
                block.kind = block.ordered ? MarkdownBlockKind::OrderedList : MarkdownBlockKind::UnorderedList;
            break;
        case MarkdownIntentKind::Paragraph:
            break;
        }
    }
    return block;
}

} // namespace

VLRange styleWithIntentRange(VLMutableAttributedString &string, const TSLIntentsRange &run,
                             const TSLMarkdownStyle &style, TSLMarkdownStylingState &state)
{
    // Has to run before the state is updated below, or each item would look as if it had been
    // reached already.
    const MarkdownRunBlock block = markdownRunBlock(run, state);
    VLTextAttributes attributes;
    QString prefix;
    switch (block.kind) {
    case MarkdownBlockKind::None:
        attributes = style.baseAttributes();
        break;
    case MarkdownBlockKind::Header:
        attributes = style.headerAttributesForLevel(block.level);
        break;
    case MarkdownBlockKind::OrderedList:
    case MarkdownBlockKind::UnorderedList:
        attributes = style.listNonItemAttributesForLevel(block.level);
        break;
    case MarkdownBlockKind::ListItem:
        attributes = style.listItemAttributesForLevel(block.level);
        // The tab carries the text to the stop set by the list's paragraph style.
        prefix = block.ordered ? QString::asprintf("%ld.\t", long(block.itemNumber)) : QStringLiteral("•\t");
        break;
    case MarkdownBlockKind::CodeBlock:
        attributes = style.codeBlockAttributes();
        break;
    case MarkdownBlockKind::BlockQuote:
        attributes = style.blockQuoteAttributes();
        break;
    }
    // A code or quote block opens with an empty line in its own style, once:
    // the later runs of a quote (after emphasis, a link) follow on.
    const bool opensPrefixedBlock = block.prefixedBlockIdentity > state.lastPrefixedBlockIdentity;
    if ((block.kind == MarkdownBlockKind::CodeBlock || block.kind == MarkdownBlockKind::BlockQuote)
        && opensPrefixedBlock)
        prefix = QStringLiteral("\n");
    // The larger value is kept, so a return to an outer item, or a run outside lists with identity
    // 0, does not make earlier items look new again.
    state.lastListItemIdentity = std::max(state.lastListItemIdentity, block.listItemIdentity);
    state.lastPrefixedBlockIdentity = std::max(state.lastPrefixedBlockIdentity, block.prefixedBlockIdentity);

    VLRange range = run.range();
    bool removeInlineIntent = false;
    // The whole value is compared, not single bits: code inside emphasis carries two bits and
    // keeps the attributes of its block.
    if (run.inlineIntent() == TSLInlinePresentationIntentCode) {
        attributes = {{VLFontAttributeName, style.codeFont()}};
        removeInlineIntent = true;
    } else if (run.inlineIntent() == TSLInlinePresentationIntentSoftBreak
               || run.inlineIntent() == TSLInlinePresentationIntentLineBreak) {
        // The parser's blank for a soft break becomes a line feed here, so lines break where the
        // source breaks them. One character replaces one, and the range keeps its length.
        string.replaceCharactersInRange(VLRange{range.location, 1}, QStringLiteral("\n"));
    }

    if (!prefix.isEmpty()) {
        // A run that opens a new block begins with the line feed its caller put in, and the prefix
        // belongs after it: "\nText" becomes "\n•\tText". The run must not be empty, since its
        // first character is read.
        const bool startsWithBreak = string.string().at(range.location) == QLatin1Char('\n');
        const VLInteger at = range.location + (startsWithBreak ? 1 : 0);
        string.replaceCharactersInRange(VLRange{at, 0}, prefix);
        string.setAttributes(attributes, VLRange{at, prefix.size()});
        // The range grows with the prefix, and the caller works out its shift from the growth.
        range.length += prefix.size();
    }

    if (removeInlineIntent)
        string.removeAttribute(TSLInlinePresentationIntentAttributeName, range);
    // Added one at a time, so a link already on the run stays.
    for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute)
        string.addAttribute(attribute.key(), attribute.value(), range);
    return range;
}

std::optional<VLMutableAttributedString> attributedStringWithMarkdownString(const QString &markdown,
                                                                            const TSLMarkdownStyle &style)
{
    std::optional<VLMutableAttributedString> string = markdownIntentString(markdown);
    if (!string)
        return std::nullopt;

    // Collected before any styling, because the styling edits the string being enumerated.
    std::vector<TSLIntentsRange> runs;
    string->enumerateAttributes(
        VLRange{0, string->length()}, [&](const VLTextAttributes &attributes, VLRange range, bool &) {
            std::vector<TSLPresentationIntentPointer> intents;
            for (TSLPresentationIntentPointer intent
                 = attributes.value(TSLPresentationIntentAttributeName).value<TSLPresentationIntentPointer>();
                 intent; intent = intent->parent)
                intents.push_back(intent);
            runs.emplace_back(range, attributes.value(TSLInlinePresentationIntentAttributeName).toUInt(),
                              std::move(intents));
        });
    // Empty Markdown gives an empty string, not a failure, and front() below needs at least one
    // run.
    if (runs.empty())
        return string;

    // Runs of one block share a line; each new block starts on a new one.
    std::int64_t currentBlock = runs.front().blockIdentity();
    // Counts the characters inserted so far. For a bulleted list of "a" and "b" the first marker
    // makes it 2, so the second run moves from 1 to 3; its line feed and marker bring the shift to
    // 5, and the text is 7 characters long.
    VLInteger shift = 0;
    TSLMarkdownStylingState state;
    for (TSLIntentsRange &run : runs) {
        VLRange range{run.range().location + shift, run.range().length};
        if (run.blockIdentity() != currentBlock) {
            currentBlock = run.blockIdentity();
            string->replaceCharactersInRange(VLRange{range.location, 0}, QStringLiteral("\n"));
            string->setAttributes({}, VLRange{range.location, 1});
            // The line feed becomes part of the run, so it takes the block's style and is found
            // when the marker is placed.
            range.length += 1;
            shift += 1;
        }
        run.setRange(range);
        const VLRange styled = styleWithIntentRange(*string, run, style, state);
        shift += styled.length - range.length;
    }
    return string;
}

static QTextBlockFormat markdownBlockFormat(const TSLParagraphStyle &paragraph)
{
    QTextBlockFormat format;
    // Qt takes the height in percent: 1.3 becomes 130. A multiple of 0 leaves the default height.
    if (paragraph.lineHeightMultiple > 0)
        format.setLineHeight(paragraph.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(paragraph.paragraphSpacingBefore);
    format.setBottomMargin(paragraph.paragraphSpacing);
    format.setLeftMargin(paragraph.headIndent);
    // Qt measures the first line from the left margin. An item with its marker at 6 and text at 24
    // gets a margin of 24 and an indent of −18.
    format.setTextIndent(paragraph.firstLineHeadIndent - paragraph.headIndent);
    format.setRightMargin(paragraph.tailIndent < 0 ? -paragraph.tailIndent : 0);
    QList<QTextOption::Tab> tabs;
    for (double stop : paragraph.tabStops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    format.setTabPositions(tabs);
    return format;
}

static QTextCharFormat markdownCharFormat(const VLTextAttributes &attributes)
{
    QTextCharFormat format;
    if (attributes.contains(VLFontAttributeName))
        format.setFont(attributes.value(VLFontAttributeName).value<QFont>(), QTextCharFormat::FontPropertiesAll);
    if (attributes.contains(VLForegroundColorAttributeName))
        format.setForeground(attributes.value(VLForegroundColorAttributeName).value<QColor>());
    // A missing link attribute gives an invalid address, so ordinary text does not become an
    // anchor.
    const QUrl link = attributes.value(TSLLinkAttributeName).toUrl();
    if (link.isValid()) {
        format.setAnchor(true);
        format.setAnchorHref(link.toString());
    }
    return format;
}

void setTextDocumentToAttributedString(QTextDocument &document, const VLMutableAttributedString &string)
{
    // Styled text is shown, never edited: no undo steps, and one layout at the end.
    const bool undoRedo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const QString &text = string.string();
    VLInteger lineStart = 0;
    // The end itself is included, so "a\n" yields a second, empty block and an empty string passes
    // through once.
    while (lineStart <= string.length()) {
        VLInteger lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = string.length();
        // A cleared document still has one block, which takes the first line.
        if (lineStart > 0)
            cursor.insertBlock();
        if (lineStart < string.length()) {
            // The first character decides for the whole line; on an empty line that is its own
            // line feed.
            const TSLParagraphStyle paragraph
                = string.attribute(TSLParagraphStyleAttributeName, lineStart).value<TSLParagraphStyle>();
            cursor.setBlockFormat(markdownBlockFormat(paragraph));
            // Gives the block itself a font, so an empty line also takes its height from the
            // style.
            cursor.setBlockCharFormat(markdownCharFormat(string.attributesAtIndex(lineStart)));
        }
        if (lineEnd > lineStart) {
            string.enumerateAttributes(VLRange{lineStart, lineEnd - lineStart},
                                       [&](const VLTextAttributes &attributes, VLRange range, bool &) {
                                           cursor.insertText(text.mid(range.location, range.length),
                                                             markdownCharFormat(attributes));
                                       });
        }
        // Steps over the line feed, which the new block stands for.
        lineStart = lineEnd + 1;
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoRedo);
}

QString markdownLiteralText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        // CommonMark drops a backslash before ASCII punctuation, so the character comes back as
        // plain text: "a_b" is written "a\_b". The backslash is in the set too, so one already
        // present is doubled.
        if (QStringLiteral("\\`*_[]<>~|#!").contains(character))
            escaped.append(QLatin1Char('\\'));
        escaped.append(character);
    }
    return escaped;
}
