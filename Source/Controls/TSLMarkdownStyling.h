#pragma once

#include "TSLIntentsRange.h"
#include "TSLMarkdownStyle.h"

#include "VLMutableAttributedString.h"

#include <QString>

#include <cstdint>
#include <optional>

class QTextDocument;

// Markdown shown as styled text: paragraph breaks, list markers with
// hanging indents, headings, code and quote blocks, inline code and line
// breaks, each in the attributes a TSLMarkdownStyle gives. Emphasis keeps
// its block's font. Main thread (the style reads the interface's fonts).

// What the runs styled so far leave for the next one: the last list item
// given a marker and the last code or quote block given its leading empty
// line. Identities grow in document order, so a larger one is a new block.
struct TSLMarkdownStylingState
{
    std::int64_t lastListItemIdentity = 0;
    std::int64_t lastPrefixedBlockIdentity = 0;
};

// A name (branch, file, repository) as literal text inside Markdown: every
// character Markdown gives a meaning is escaped with a backslash.
QString markdownLiteralText(const QString &text);

// The styled text; nothing when the Markdown cannot be parsed at all.
std::optional<VLMutableAttributedString> attributedStringWithMarkdownString(const QString &markdown,
                                                                            const TSLMarkdownStyle &style);

// Styles one run in place (inserting its list marker or leading empty line)
// and answers its new range: the same location, grown by what was inserted.
VLRange styleWithIntentRange(VLMutableAttributedString &string, const TSLIntentsRange &run,
                             const TSLMarkdownStyle &style, TSLMarkdownStylingState &state);

// The styled text as a document: one block per line, each with the
// paragraph style of its first character.
void setTextDocumentToAttributedString(QTextDocument &document, const VLMutableAttributedString &string);
