#pragma once

#include "TSHighlightedText.h"

#include <QString>

#include <optional>

// Turns the highlighter helper's HTML (nested <span class="..."> elements
// and the entities &amp; &lt; &gt; &quot; &#x27; and other numeric ones)
// back into the plain text and its UTF-16 runs of style classes. A run's
// classes are "hljs" followed by the classes of every enclosing span, outer
// first; text outside any span gets no run. None for markup it does not
// know. Reentrant.
std::optional<TSHighlightedText> TSLHighlightedTextFromHTML(const QString &html);
