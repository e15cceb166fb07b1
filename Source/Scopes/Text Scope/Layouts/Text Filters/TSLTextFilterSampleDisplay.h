#pragma once

#include "TSRegularExpression.h"

#include <QList>
#include <QMap>
#include <QString>

// One bubble of the sample: a matched stretch of the source ("delete") or the
// replacement inserted right behind it ("insert"), in display positions.
struct TSLTextFilterSampleMark
{
    // The bubble's rounded ends: 2 the start, 8 the end, 10 both.
    static constexpr int RoundedStart = 2;
    static constexpr int RoundedEnd = 8;
    static constexpr int RoundedBoth = 10;

    qsizetype start = 0;
    qsizetype length = 0;
    bool insertion = false;
    int roundedEdgeMask = 0;
    // Points by which the bubble's end is drawn short before a bubble that follows at once.
    double additionalEndInset = 0;
};

// What the sample pane shows for a source text and a filter: the source with
// each match's replacement inserted behind it, the bubbles, and the extra
// space after single characters that keeps bubbles apart from each other and
// from the text around them. Edits of the display map back to the source,
// where the replacements do not exist. A plain value.
class TSLTextFilterSampleDisplay
{
public:
    static constexpr double BubbleGap = 2;
    static constexpr double AdjacentBubbleGap = 4;

    // The plain source when there is no expression or it stops on the text.
    static TSLTextFilterSampleDisplay displayForSource(const QString &source, const TSRegularExpression *regex,
                                                       const QString &replaceTemplate);

    const QString &text() const { return m_text; }
    const QList<TSLTextFilterSampleMark> &marks() const { return m_marks; }
    // Display position of a character → the space after it, in points.
    const QMap<qsizetype, double> &kerns() const { return m_kerns; }
    // Whether the display character at the position belongs to an inserted replacement.
    bool isInserted(qsizetype position) const;
    // The end of the inserted replacement that holds the position.
    qsizetype endOfInsertionAt(qsizetype position) const;
    // The source range of a display range: inserted characters take no room there.
    std::pair<qsizetype, qsizetype> editableRangeForTestedRange(qsizetype location, qsizetype length) const;

private:
    QString m_text;
    QList<TSLTextFilterSampleMark> m_marks;
    QMap<qsizetype, double> m_kerns;
};
