#pragma once

#include "VLRange.h"

#include <QString>
#include <QStringList>

#include <vector>

// One styled run of a highlighted text: its UTF-16 range and its style class
// names (the value of TSHighlighterStylesAttributeName), most general first.
struct TSStyleClassRun
{
    VLRange range;
    QStringList styleClasses;

    bool operator==(const TSStyleClassRun &) const = default;
};

// A text as the syntax highlighter answers it: the exact string and its
// styled runs, in text order, not overlapping, each within the string.
// Characters between runs carry no style classes. A plain value; any thread.
struct TSHighlightedText
{
    QString string;
    std::vector<TSStyleClassRun> runs;

    bool operator==(const TSHighlightedText &) const = default;
};
