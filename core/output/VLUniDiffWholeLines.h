#pragma once

#include "VLTextDiff.h"

#include <QString>

// Patch programs count lines by line feeds alone: to them a CR, a NEL or a
// line separator is an ordinary character inside a line. The engine's
// differences follow every line terminator, so a change can begin or end
// inside what a patch program takes for one line. These are the same
// changes widened to whole line-feed lines (a change that then meets the
// next one joins it): for each, A's lines as a deletion followed by B's as an
// insertion, with their text, in text order. Any thread.
VLTextDiffList VLUniDiffWholeLineChanges(const VLTextDiffList &diffs, const QString &stringA, const QString &stringB);

// Whether the position starts a line-feed line of the text (the text's end
// counts when it follows a line feed).
inline bool VLUniDiffIsLineStart(const QString &text, qsizetype position)
{
    return position == 0 || text.at(position - 1) == u'\n';
}
