#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

// The title of a path bar's file item as runs of text, each drawn in its own
// style: the file's name in the item's font, a version's reference (a tag or
// a branch) in bold, and a parenthesised note (a hash, "Working Copy") dimmed
// with digits of one width. A plain value; fonts and colours are read from the
// application on the main thread.
class TSLPathTitle
{
public:
    enum class Style { Plain, Reference, Note };
    struct Run
    {
        QString text;
        Style style = Style::Plain;
        bool operator==(const Run &) const = default;
    };

    TSLPathTitle() = default;
    // One plain run; an empty text gives an empty title.
    TSLPathTitle(const QString &plain);

    TSLPathTitle &append(const QString &text, Style style = Style::Plain);

    const QList<Run> &runs() const { return m_runs; }
    QString string() const;
    bool isEmpty() const { return m_runs.isEmpty(); }

    // The run's font and colour beside text in the base font and colour.
    static QFont fontForStyle(Style style, const QFont &base);
    static QColor colorForStyle(Style style, const QColor &base);
    // The width of the whole title beside text in the base font.
    int width(const QFont &base) const;

private:
    QList<Run> m_runs;
};
