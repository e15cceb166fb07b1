/*
 * Turns a highlight.js style sheet into text attributes per style class and paints them onto a
 * text storage. fromStyleSheet() parses the sheet with regular expressions into a dictionary keyed
 * by class, from which the constructor also takes the text colour. applyToTextStorage() gathers
 * the stretches that carry style classes and asks attributesForStyleClasses() for the combined
 * attributes of each. These are worked out once per class list and then served from a cache, which
 * stays valid because the dictionary does not change after construction.
 */
#include "TSLSyntaxHighlighterTheme.h"

#include "TSHighlightingTextStorage.h"

#include <QRegularExpression>

#include <vector>

// The text colour is read from the member, not from the parameter, which has been moved from by
// then. This relies on m_styleDictionary being declared before m_textColor. Without a base colour
// the result is an invalid QColor.
TSLSyntaxHighlighterTheme::TSLSyntaxHighlighterTheme(QHash<QString, QVariantMap> styleDictionary, QString name,
                                                     QFont font, QColor backgroundColor)
    : m_styleDictionary(std::move(styleDictionary))
    , m_name(std::move(name))
    , m_font(std::move(font))
    , m_textColor(m_styleDictionary.value(TSLHighlighterBaseClass).value(ForegroundColorAttributeName).value<QColor>())
    , m_backgroundColor(std::move(backgroundColor))
{
}

// Adds one declaration ("color: #abc") of a rule to the class's attributes.
static void addDeclaration(QVariantMap &attributes, const QString &property, const QString &value, const QFont &font)
{
    // QColor could not parse "#abc !important", so the marker is cut off and "#abc" remains.
    const QString cleanValue = QString(value).remove(QStringLiteral("!important")).trimmed();
    if (property == u"color") {
        // A value QColor cannot parse is skipped, which leaves an earlier colour of the class in
        // place.
        if (const QColor color(cleanValue); color.isValid())
            attributes.insert(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName, color);
    } else if (property == u"background" || property == u"background-color") {
        if (const QColor color(cleanValue); color.isValid())
            attributes.insert(TSLSyntaxHighlighterTheme::BackgroundColorAttributeName, color);
    } else if (property == u"font-weight" || property == u"font-style") {
        // Starts from the font already gathered for this class, so that weight and slant add up:
        // bold followed by italic gives both.
        QFont styled = attributes.value(TSLSyntaxHighlighterTheme::FontAttributeName, font).value<QFont>();
        // A word that is not a number converts to 0, so "normal" clears bold; "500" stays regular
        // and "700" becomes bold.
        if (property == u"font-weight")
            styled.setBold(cleanValue == u"bold" || cleanValue.toInt() >= 600);
        else
            styled.setItalic(cleanValue == u"italic" || cleanValue == u"oblique");
        attributes.insert(TSLSyntaxHighlighterTheme::FontAttributeName, styled);
    }
}

TSLSyntaxHighlighterTheme TSLSyntaxHighlighterTheme::fromStyleSheet(const QString &styleSheet, const QString &name,
                                                                    const QFont &font)
{
    QString sheet = styleSheet;
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QHash<QString, QVariantMap> styles;
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    for (const QRegularExpressionMatch &match : rule.globalMatch(sheet)) {
        QStringList classes;
        // Only plain class selectors (".hljs-keyword", ".hljs-title.function_" read as its last class) style runs.
        for (const QString &selector : match.captured(1).split(u',')) {
            // Trimmed before the test for spaces, or a selector on its own line after a comma
            // would be rejected for its leading whitespace.
            const QString trimmed = selector.trimmed();
            if (trimmed.startsWith(u'.') && !trimmed.contains(u' '))
                classes.append(trimmed.mid(trimmed.lastIndexOf(u'.') + 1));
        }
        for (const QString &declaration : match.captured(2).split(u';')) {
            // The piece after the last semicolon has no colon and is skipped.
            const qsizetype colon = declaration.indexOf(u':');
            if (colon < 0)
                continue;
            const QString property = declaration.left(colon).trimmed().toLower();
            const QString value = declaration.mid(colon + 1).trimmed();
            // Rules naming the same class accumulate in one entry, and a later declaration
            // overrides an earlier one of the same kind.
            for (const QString &styleClass : std::as_const(classes))
                addDeclaration(styles[styleClass], property, value, font);
        }
    }
    // Must be read before the dictionary is moved into the theme below.
    const QColor background
        = styles.value(TSLHighlighterBaseClass).value(BackgroundColorAttributeName, QColor(Qt::white)).value<QColor>();
    return TSLSyntaxHighlighterTheme(std::move(styles), name, font, background);
}

// The reference points into the cache, and a later call that inserts may move the entries, so use
// it before calling again.
const QVariantMap &TSLSyntaxHighlighterTheme::attributesForStyleClasses(const QStringList &styleClasses)
{
    if (const auto cached = m_attributesCache.constFind(styleClasses); cached != m_attributesCache.cend())
        return *cached;
    QVariantMap attributes;
    // Walks from the last class to the first and fills only missing keys. For classes a and b,
    // where both set a colour and only a sets a background, the colour comes from b and the
    // background from a.
    for (auto styleClass = styleClasses.crbegin(); styleClass != styleClasses.crend(); ++styleClass) {
        const QVariantMap classAttributes = m_styleDictionary.value(*styleClass);
        for (auto attribute = classAttributes.cbegin(); attribute != classAttributes.cend(); ++attribute) {
            if (!attributes.contains(attribute.key()))
                attributes.insert(attribute.key(), attribute.value());
        }
    }
    return *m_attributesCache.insert(styleClasses, attributes);
}

void TSLSyntaxHighlighterTheme::applyToTextStorage(TSHighlightingTextStorage &storage)
{
    // Gathered before anything is written, so that the storage does not change while it is being
    // enumerated.
    std::vector<std::pair<VLRange, QStringList>> stretches;
    storage.enumerateAttribute(TSHighlighterStylesAttributeName, {0, storage.length()},
                               [&](const QVariant &value, VLRange stretch) {
                                   QStringList classes = value.toStringList();
                                   if (!classes.isEmpty())
                                       stretches.emplace_back(stretch, std::move(classes));
                               });
    if (stretches.empty())
        return;
    // The font is reset only where highlighting reaches: an edit from the
    // first character would have every line measured again.
    const VLInteger begin = stretches.front().first.location;
    // Includes the gaps between stretches: {10, 5} and {40, 8} give {10, 38}.
    const VLRange span{begin, stretches.back().first.end() - begin};
    storage.beginEditing();
    // The plain font goes on first, so that bold or italic from an earlier theme disappears and
    // the class fonts below can override it.
    storage.addAttribute(FontAttributeName, m_font, span);
    for (const auto &[stretch, classes] : stretches) {
        const QVariantMap &attributes = attributesForStyleClasses(classes);
        for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute)
            storage.addAttribute(attribute.key(), attribute.value(), stretch);
    }
    storage.endEditing();
}
