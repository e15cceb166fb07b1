/*
 * Scans the markup once from left to right, appending text to the result and keeping a stack of
 * the class lists of the open spans. Each tag ends the current run before the stack changes and
 * starts the next one after, so a run has one fixed set of classes. Markup it cannot read gives up
 * the whole conversion instead of returning part of it.
 */
#include "TSLHighlighterHTML.h"

#include "TSLSyntaxHighlighterTheme.h"

// Takes the name between "&" and ";". Numeric forms are hexadecimal after "#x" and decimal after
// "#": "#x27" and "#39" both give an apostrophe.
static std::optional<QString> decodeEntity(QStringView entity)
{
    if (entity == u"amp")
        return QStringLiteral("&");
    if (entity == u"lt")
        return QStringLiteral("<");
    if (entity == u"gt")
        return QStringLiteral(">");
    if (entity == u"quot")
        return QStringLiteral("\"");
    if (entity == u"apos")
        return QStringLiteral("'");
    if (!entity.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const uint codePoint = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
        ? entity.mid(2).toUInt(&ok, 16)
        : entity.mid(1).toUInt(&ok, 10);
    // toUInt() clears ok for missing or bad digits; 0x10FFFF is the last Unicode code point.
    if (!ok || codePoint > 0x10FFFF)
        return std::nullopt;
    const char32_t character = codePoint;
    // Above 0xFFFF this yields two UTF-16 units, which the run lengths then count.
    return QString::fromUcs4(&character, 1);
}

// The class attribute of an opening tag such as <span class="hljs-title function_">.
static std::optional<QStringList> spanClasses(QStringView tag)
{
    static const QString prefix = QStringLiteral("span class=\"");
    if (!tag.startsWith(prefix) || !tag.endsWith(u'"'))
        return std::nullopt;
    // The length leaves out the prefix and the closing quote; the rest is split at spaces, so
    // "hljs-title function_" gives two classes.
    return tag.mid(prefix.size(), tag.size() - prefix.size() - 1).toString().split(u' ', Qt::SkipEmptyParts);
}

std::optional<TSHighlightedText> TSLHighlightedTextFromHTML(const QString &html)
{
    TSHighlightedText result;
    QList<QStringList> openSpans;
    QStringList runClasses{TSLHighlighterBaseClass};
    qsizetype runStart = 0;
    const auto closeRun = [&] {
        const qsizetype end = result.string.size();
        // Empty stretches and text outside spans get no run, but the start still moves on. With
        // "a" before a span holding "if", the closing tag records start 1 and length 2.
        if (!openSpans.isEmpty() && end > runStart)
            result.runs.push_back({VLRange{VLInteger(runStart), VLInteger(end - runStart)}, runClasses});
        runStart = end;
    };
    const auto reopenRun = [&] {
        runClasses = QStringList{TSLHighlighterBaseClass};
        for (const QStringList &classes : std::as_const(openSpans))
            runClasses += classes;
    };

    qsizetype position = 0;
    while (position < html.size()) {
        const QChar character = html[position];
        if (character == u'<') {
            const qsizetype tagEnd = html.indexOf(u'>', position);
            if (tagEnd < 0)
                return std::nullopt;
            const QStringView tag = QStringView(html).mid(position + 1, tagEnd - position - 1);
            // Must come before the stack changes, because closeRun() looks at openSpans to tell
            // whether the ending text was inside a span.
            closeRun();
            if (tag == u"/span") {
                if (openSpans.isEmpty())
                    return std::nullopt;
                openSpans.removeLast();
            } else {
                std::optional<QStringList> classes = spanClasses(tag);
                if (!classes)
                    return std::nullopt;
                openSpans.append(*classes);
            }
            reopenRun();
            position = tagEnd + 1;
        } else if (character == u'&') {
            const qsizetype entityEnd = html.indexOf(u';', position);
            if (entityEnd < 0)
                return std::nullopt;
            const std::optional<QString> decoded
                = decodeEntity(QStringView(html).mid(position + 1, entityEnd - position - 1));
            if (!decoded)
                return std::nullopt;
            result.string += *decoded;
            position = entityEnd + 1;
        } else {
            result.string += character;
            ++position;
        }
    }
    if (!openSpans.isEmpty())
        return std::nullopt;
    return result;
}
