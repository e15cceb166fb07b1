#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One item of a URL's query, "name=value" or a bare "name", with the name
// and value percent-decoded once, as a URL parser hands them out. A value.
struct TSLURLQueryItem
{
    QString name;
    std::optional<QString> value;

    // The items of the URL's query in their order; empty without a query.
    static QList<TSLURLQueryItem> queryItemsOfURL(const QUrl &url);
    // The text percent-decoded once; none when a "%" does not start two
    // hexadecimal digits or the bytes are not UTF-8.
    static std::optional<QString> percentDecoded(const QString &text);
};
