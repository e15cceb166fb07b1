/*
 * Splits a URL's query into names with optional values and percent-decodes each of them a single
 * time. queryItemsOfURL() cuts the still-encoded query at "&" and at the first "=" before
 * percentDecoded() runs, so an encoded "%26" or "%3D" stays part of its text instead of acting as
 * a separator.
 */
#include "TSLURLQueryItem.h"

#include <QStringDecoder>

static int urlQueryHexDigit(QChar character)
{
    const char16_t unit = character.unicode();
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

std::optional<QString> TSLURLQueryItem::percentDecoded(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype index = 0; index < utf8.size(); ++index) {
        if (utf8.at(index) != '%') {
            bytes.append(utf8.at(index));
            continue;
        }
        // An escape needs two more bytes: in "%4", index 0 plus 2 reaches the size of 2 and the
        // decoding fails.
        if (index + 2 >= utf8.size())
            return std::nullopt;
        const int high = urlQueryHexDigit(QChar(utf8.at(index + 1)));
        const int low = urlQueryHexDigit(QChar(utf8.at(index + 2)));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        index += 2;
    }
    // Decoded only after all bytes are gathered, since one character may span several escapes:
    // "%C3%A9" is a single "é".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QList<TSLURLQueryItem> TSLURLQueryItem::queryItemsOfURL(const QUrl &url)
{
    QList<TSLURLQueryItem> items;
    if (!url.hasQuery())
        return items;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &part : query.split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        const QString rawName = equals < 0 ? part : part.left(equals);
        TSLURLQueryItem item;
        // Text with a malformed escape is kept raw: "100%" stays "100%".
        item.name = percentDecoded(rawName).value_or(rawName);
        if (equals >= 0) {
            const QString rawValue = part.mid(equals + 1);
            item.value = percentDecoded(rawValue).value_or(rawValue);
        }
        items.append(item);
    }
    return items;
}
