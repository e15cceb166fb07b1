#pragma once

#include <QImage>
#include <QString>

#include <optional>

// What a list cell shows in place of an item's own name: the title a caller
// chose for a comparison, with an optional subtitle and icon. A plain value;
// any thread.
struct TSLCellCustomDisplayInformation
{
    QString title;
    QString subtitle = {};
    QImage icon = {};

    // None without a title.
    static std::optional<TSLCellCustomDisplayInformation> make(const QString &title, const QString &subtitle = {},
                                                               const QImage &icon = {})
    {
        if (title.isEmpty())
            return std::nullopt;
        return TSLCellCustomDisplayInformation{title, subtitle, icon};
    }

    bool operator==(const TSLCellCustomDisplayInformation &) const = default;
};
