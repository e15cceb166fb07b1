#pragma once

#include "VLRange.h"

#include <QString>

#include <utility>
#include <vector>

// Replacements of one text, recorded the way they are made (each range in
// the text as the replacements before it left it) and kept as what they
// amount to in the original text: ascending, non-overlapping ranges with
// their new characters, so that many of them are written in one pass. A
// replacement that meets or touches earlier ones is folded into them.
// Recording in ascending order costs a constant per replacement; a
// replacement in front of earlier ones walks back over those after it.
// Holds the original text shared, never copied. Plain value; one thread.
class TSTextSplices
{
public:
    using Replacement = std::pair<VLRange, QString>;

    explicit TSTextSplices(const QString &original);

    const QString &original() const { return m_original; }
    bool isEmpty() const { return m_replacements.empty(); }
    // The length of the text with every replacement made.
    qsizetype currentLength() const { return m_original.size() + m_lengthChange; }

    // Replaces the range of the current text; a range reaching beyond its end
    // is cut to it, one starting beyond it changes nothing.
    void replace(VLRange range, const QString &string);
    // Characters of the current text.
    QString currentText(VLRange range) const;
    // The replacements in original coordinates, ascending.
    const std::vector<Replacement> &replacements() const { return m_replacements; }
    // The whole current text, built once.
    QString currentText() const;

private:
    // Replacements [first, last) that meet or touch a range, and the length
    // change of those before them.
    struct Span
    {
        std::size_t first;
        std::size_t last;
        qsizetype changeBefore;
    };
    Span spanMeeting(qsizetype start, qsizetype end) const;
    // The current text from start to end, where no replacement outside the span reaches.
    QString textOfSpan(qsizetype start, qsizetype end, const Span &span) const;
    static qsizetype changeOf(const Replacement &replacement)
    {
        return replacement.second.size() - replacement.first.length;
    }

    QString m_original;
    std::vector<Replacement> m_replacements;
    qsizetype m_lengthChange = 0;
};
