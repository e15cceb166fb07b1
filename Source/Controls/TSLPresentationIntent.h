#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>

// The block structure of parsed Markdown: each block (paragraph, heading,
// list, list item, code block, quote) is one intent with a number unique in
// its document, given in document order, and a link to the block around it.
// Runs of parsed text carry their innermost block's intent under
// TSLPresentationIntentAttributeName; the chain of parents gives the rest.
// Immutable once made; any thread.
struct TSLPresentationIntent
{
    enum class Kind {
        Paragraph,
        Header,
        OrderedList,
        UnorderedList,
        ListItem,
        CodeBlock,
        BlockQuote,
    };

    Kind kind = Kind::Paragraph;
    std::int64_t identity = 0;
    // A list item's number (its list's start for the first item, then one
    // more per item); 0 for every other kind.
    std::int64_t ordinal = 0;
    // Lists and list items: how many lists hold the block, its own counted
    // (1 for a top-level list); 0 for every other kind.
    std::int64_t indentationLevel = 0;
    // Headings: 1 to 6; 0 for every other kind.
    int headerLevel = 0;
    std::shared_ptr<const TSLPresentationIntent> parent;
};

using TSLPresentationIntentPointer = std::shared_ptr<const TSLPresentationIntent>;
Q_DECLARE_METATYPE(TSLPresentationIntentPointer)

// The inline presentation of a run, as bits (several at once in nested
// emphasis), under TSLInlinePresentationIntentAttributeName.
enum TSLInlinePresentationIntent : unsigned {
    TSLInlinePresentationIntentEmphasized = 1,
    TSLInlinePresentationIntentStronglyEmphasized = 2,
    TSLInlinePresentationIntentCode = 4,
    TSLInlinePresentationIntentStrikethrough = 32,
    TSLInlinePresentationIntentSoftBreak = 64,
    TSLInlinePresentationIntentLineBreak = 128,
    TSLInlinePresentationIntentInlineHTML = 256,
    TSLInlinePresentationIntentBlockHTML = 512,
};

// TSLPresentationIntentPointer: the run's innermost block.
inline const QString TSLPresentationIntentAttributeName = QStringLiteral("NSPresentationIntent");
// unsigned: TSLInlinePresentationIntent bits; absent for plain text.
inline const QString TSLInlinePresentationIntentAttributeName = QStringLiteral("NSInlinePresentationIntent");
// QUrl: the target of a link.
inline const QString TSLLinkAttributeName = QStringLiteral("NSLink");
