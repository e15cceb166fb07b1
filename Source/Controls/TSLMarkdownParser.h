#pragma once

#include "TSLPresentationIntent.h"

#include "VLMutableAttributedString.h"

#include <QString>

#include <optional>

// Markdown (CommonMark, through libcmark) as plain text whose runs record
// the structure: every run carries its innermost block's intent, its inline
// presentation bits when it has any and its link target. Blocks are not
// separated by line breaks (styling puts them in); a soft break is a blank
// and a hard break a line break, each with its bit; a code block's text
// drops its last line break. Nothing when the parser fails. Any thread.
std::optional<VLMutableAttributedString> markdownIntentString(const QString &markdown);
