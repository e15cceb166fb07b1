/*
 * Turns Markdown into one attributed string by walking libcmark's parsed tree and feeding its
 * enter and exit events to a builder. The builder keeps stacks of the open blocks, lists, inline
 * styles and links, and the tops of these decide the attributes of whatever text is appended.
 * Plain text is gathered first and flushed at the next event of another kind, before a stack
 * changes, so it gets the styles in force where it stood. What enter pushes for a container, the
 * matching exit must pop.
 */
#include "TSLMarkdownParser.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmark.h>

#include <memory>
#include <vector>

namespace {

// Turns the parser's events into runs; blocks and inline styles nest as a
// stack, so any depth of nesting costs no recursion.
class MarkdownIntentStringBuilder
{
public:
    void enter(cmark_node *node);
    void exit(cmark_node *node);
    VLMutableAttributedString takeString()
    {
        // Text still gathered would be lost if the string were moved out first; the builder is
        // spent afterwards.
        flushText();
        return std::move(m_string);
    }

private:
    // An open list holds its intent, whose level its items copy, and the number its next item
    // takes.
    struct OpenList
    {
        TSLPresentationIntentPointer intent;
        std::int64_t nextOrdinal = 1;
    };

    void pushBlock(TSLPresentationIntent::Kind kind, std::int64_t ordinal = 0, std::int64_t level = 0,
                   int headerLevel = 0);
    void popBlock() { m_blocks.pop_back(); }
    // Each entry already includes the bits around it, so the top alone describes the current style
    // and one pop restores the outer one. Emphasis inside strong text pushes both bits.
    void pushInline(unsigned bits) { m_inlineIntents.push_back(currentInlineIntent() | bits); }
    unsigned currentInlineIntent() const { return m_inlineIntents.empty() ? 0 : m_inlineIntents.back(); }
    void append(const QString &text, unsigned extraInlineIntent = 0);
    void flushText();

    VLMutableAttributedString m_string;
    // The parser splits a text at every character that might open emphasis
    // or a link ("https://a.org/x_y" comes as three texts), so texts that
    // follow each other are gathered before bare addresses are looked for.
    QString m_pendingText;
    // Starts at 1 because 0 means no block. Identities grow in document order, and the styling
    // relies on that to tell a new item or quote from one it has already reached.
    std::int64_t m_nextIdentity = 1;
    std::vector<TSLPresentationIntentPointer> m_blocks;
    std::vector<OpenList> m_lists;
    std::vector<unsigned> m_inlineIntents;
    std::vector<QUrl> m_links;
};

QString literalOfMarkdownNode(cmark_node *node)
{
    const char *literal = cmark_node_get_literal(node);
    return literal ? QString::fromUtf8(literal) : QString();
}

void MarkdownIntentStringBuilder::pushBlock(TSLPresentationIntent::Kind kind, std::int64_t ordinal, std::int64_t level,
                                            int headerLevel)
{
    auto intent = std::make_shared<TSLPresentationIntent>();
    intent->kind = kind;
    intent->identity = m_nextIdentity++;
    intent->ordinal = ordinal;
    intent->indentationLevel = level;
    intent->headerLevel = headerLevel;
    // The parent is the block on top before this one is pushed. The shared pointers keep the outer
    // blocks alive after they have left the stack, as long as a run refers to them.
    intent->parent = m_blocks.empty() ? nullptr : m_blocks.back();
    m_blocks.push_back(std::move(intent));
}

void MarkdownIntentStringBuilder::append(const QString &text, unsigned extraInlineIntent)
{
    // Without an open block there is no intent to record, so such text is dropped, as is empty
    // text.
    if (text.isEmpty() || m_blocks.empty())
        return;
    VLTextAttributes attributes{{TSLPresentationIntentAttributeName, QVariant::fromValue(m_blocks.back())}};
    if (const unsigned inlineIntent = currentInlineIntent() | extraInlineIntent)
        attributes.insert(TSLInlinePresentationIntentAttributeName, inlineIntent);
    // An address that QUrl rejects, such as an empty one, leaves the text without a link
    // attribute.
    if (!m_links.empty() && m_links.back().isValid())
        attributes.insert(TSLLinkAttributeName, m_links.back());
    // Taken before the insertion, so the attributes cover just the new characters.
    const VLInteger location = m_string.length();
    m_string.replaceCharactersInRange(VLRange{location, 0}, text);
    m_string.setAttributes(attributes, VLRange{location, text.size()});
}

// A bare address ends before white space or an angle bracket; punctuation
// that closes the sentence around it is not part of it.
static qsizetype bareLinkLength(const QString &text, qsizetype start, qsizetype length)
{
    static const QString closingPunctuation = QStringLiteral(".,;:!?'\"");
    while (length > 0) {
        const QChar last = text.at(start + length - 1);
        const QStringView link = QStringView(text).mid(start, length);
        if (closingPunctuation.contains(last) || (last == u')' && link.count(u')') > link.count(u'(')))
            --length;
        else
            break;
    }
    return length;
}

// Texts outside a link: http and https addresses written bare become links,
// as a reader of a commit message expects them to be.
void MarkdownIntentStringBuilder::flushText()
{
    QString text = std::move(m_pendingText);
    // A moved-from string has no promised contents, so it is emptied before more text is gathered.
    m_pendingText.clear();
    if (!m_links.empty()) {
        append(text);
        return;
    }
    static const QRegularExpression bareLink(QStringLiteral("\\bhttps?://[^\\s<>]+"));
    qsizetype done = 0;
    for (auto matches = bareLink.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype length = bareLinkLength(text, match.capturedStart(), match.capturedLength());
        const QUrl url(text.mid(match.capturedStart(), length), QUrl::StrictMode);
        // A rejected match does not move done, so its characters go out as plain text with the
        // next piece.
        if (!url.isValid() || url.host().isEmpty())
            continue;
        append(text.mid(done, match.capturedStart() - done));
        // The link is on the stack just for this append, which reads its target from there.
        m_links.push_back(url);
        append(text.mid(match.capturedStart(), length));
        m_links.pop_back();
        done = match.capturedStart() + length;
    }
    append(text.mid(done));
}

void MarkdownIntentStringBuilder::enter(cmark_node *node)
{
    if (cmark_node_get_type(node) == CMARK_NODE_TEXT) {
        m_pendingText += literalOfMarkdownNode(node);
        return;
    }
    flushText();
    using Kind = TSLPresentationIntent::Kind;
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_BLOCK_QUOTE:
        pushBlock(Kind::BlockQuote);
        break;
    case CMARK_NODE_LIST: {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        pushBlock(ordered ? Kind::OrderedList : Kind::UnorderedList, 0, std::int64_t(m_lists.size()) + 1);
        // The list's own intent is on top by now. A list that starts at 3 numbers its items 3, 4
        // and so on.
        m_lists.push_back(OpenList{m_blocks.back(), ordered ? cmark_node_get_list_start(node) : 1});
        break;
    }
    case CMARK_NODE_ITEM: {
        if (m_lists.empty()) {
            pushBlock(Kind::ListItem, 1, 1);
            break;
        }
        OpenList &list = m_lists.back();
        // Counting goes up here and not on exit, and a nested list has its own entry, so the outer
        // numbering resumes where it stopped.
        pushBlock(Kind::ListItem, list.nextOrdinal++, list.intent->indentationLevel);
        break;
    }
    case CMARK_NODE_PARAGRAPH:
        pushBlock(Kind::Paragraph);
        break;
    case CMARK_NODE_HEADING:
        pushBlock(Kind::Header, 0, 0, cmark_node_get_heading_level(node));
        break;
    // A leaf has no exit event in libcmark, so its block is pushed and popped right here. The same
    // goes for HTML blocks.
    case CMARK_NODE_CODE_BLOCK: {
        QString code = literalOfMarkdownNode(node);
        if (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        pushBlock(Kind::CodeBlock);
        append(code);
        popBlock();
        break;
    }
    case CMARK_NODE_HTML_BLOCK:
        pushBlock(Kind::Paragraph);
        append(literalOfMarkdownNode(node).trimmed(), TSLInlinePresentationIntentBlockHTML);
        popBlock();
        break;
    case CMARK_NODE_SOFTBREAK:
        append(QStringLiteral(" "), TSLInlinePresentationIntentSoftBreak);
        break;
    case CMARK_NODE_LINEBREAK:
        append(QStringLiteral("\n"), TSLInlinePresentationIntentLineBreak);
        break;
    case CMARK_NODE_CODE:
        append(literalOfMarkdownNode(node), TSLInlinePresentationIntentCode);
        break;
    case CMARK_NODE_HTML_INLINE:
        append(literalOfMarkdownNode(node), TSLInlinePresentationIntentInlineHTML);
        break;
    case CMARK_NODE_EMPH:
        pushInline(TSLInlinePresentationIntentEmphasized);
        break;
    case CMARK_NODE_STRONG:
        pushInline(TSLInlinePresentationIntentStronglyEmphasized);
        break;
    case CMARK_NODE_LINK: {
        const char *url = cmark_node_get_url(node);
        // Pushed even for a missing or unusable address, because exit pops one entry for every
        // link.
        m_links.push_back(QUrl(QString::fromUtf8(url ? url : "")));
        break;
    }
    // Other nodes open nothing. An image's description still arrives as text nodes and is kept as
    // text.
    default:
        break;
    }
}

void MarkdownIntentStringBuilder::exit(cmark_node *node)
{
    // Flushed before the pops, so the text still sees the block, style and link that are about to
    // close.
    flushText();
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_LIST:
        m_lists.pop_back();
        popBlock();
        break;
    case CMARK_NODE_BLOCK_QUOTE:
    case CMARK_NODE_ITEM:
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
        popBlock();
        break;
    case CMARK_NODE_EMPH:
    case CMARK_NODE_STRONG:
        m_inlineIntents.pop_back();
        break;
    case CMARK_NODE_LINK:
        m_links.pop_back();
        break;
    default:
        break;
    }
}

struct MarkdownNodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};

struct MarkdownIterFree
{
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

} // namespace

std::optional<VLMutableAttributedString> markdownIntentString(const QString &markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    std::unique_ptr<cmark_node, MarkdownNodeFree> document(
        cmark_parse_document(utf8.constData(), std::size_t(utf8.size()), CMARK_OPT_DEFAULT));
    if (!document)
        return std::nullopt;
    // Declared after the document and so destroyed before it, while the tree it walks still
    // exists.
    std::unique_ptr<cmark_iter, MarkdownIterFree> iter(cmark_iter_new(document.get()));
    if (!iter)
        return std::nullopt;
    MarkdownIntentStringBuilder builder;
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        cmark_node *node = cmark_iter_get_node(iter.get());
        if (event == CMARK_EVENT_ENTER)
            builder.enter(node);
        else if (event == CMARK_EVENT_EXIT)
            builder.exit(node);
    }
    return builder.takeString();
}
