#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

// The layout of one paragraph of styled Markdown, in points: indents from
// the leading margin (a negative tail indent is measured from the trailing
// margin, 0 means none), spacing and left tab stops. Plain value; any thread.
struct TSLParagraphStyle
{
    double lineHeightMultiple = 0;
    double paragraphSpacingBefore = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    std::vector<double> tabStops;

    bool operator==(const TSLParagraphStyle &) const = default;
};

Q_DECLARE_METATYPE(TSLParagraphStyle)

// TSLParagraphStyle: the value at a paragraph's first character applies to
// the whole paragraph.
inline const QString TSLParagraphStyleAttributeName = QStringLiteral("TSLParagraphStyle");
