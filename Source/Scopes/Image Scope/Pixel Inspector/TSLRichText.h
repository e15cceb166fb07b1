#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <Qt>

#include <optional>

// A short text with runs of font and colour and, when it has a paragraph
// style, one alignment: what the inspector's formatters hand its views to
// draw. Plain value.
struct TSLRichText
{
    struct Run
    {
        int start = 0;
        int length = 0;
        QFont font;
        QColor color;

        bool operator==(const Run &other) const = default;
    };

    QString string;
    QList<Run> runs;
    std::optional<Qt::Alignment> alignment;

    // One run over the whole text.
    static TSLRichText single(const QString &string, const QFont &font, const QColor &color,
                              std::optional<Qt::Alignment> alignment = std::nullopt)
    {
        return TSLRichText{string, {Run{0, int(string.size()), font, color}}, alignment};
    }

    bool operator==(const TSLRichText &other) const = default;
};
