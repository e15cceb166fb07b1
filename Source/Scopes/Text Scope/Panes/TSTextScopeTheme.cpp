/*
 * A theme is read from a property list by a serializer that looks up class names in themeClasses;
 * the properties tables tie stored keys to members. defaultTheme runs this once on the built-in
 * resource, with a theme made in code to fall back on. A loaded theme can then take its colours
 * from a syntax highlighter's theme.
 */
#include "TSTextScopeTheme.h"

#include "TSLSyntaxHighlighterTheme.h"
#include "TSPropertyListReader.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerLineNumbersTheme.h"
#include "_TSPropertyListSerializer.h"
#include "_TSTextScopeThemeUnarchiveOperation.h"

#include <QFile>

const QList<TSThemeProperty<TSTextScopeTheme>> &TSTextScopeTheme::properties()
{
    using T = TSTextScopeTheme;
    // Built once, on the first call, so the returned reference stays valid for the life of the
    // program. A new member needs its line here to have a key.
    static const QList<TSThemeProperty<T>> table = [] {
        QList<TSThemeProperty<T>> keys{
            TSThemePropertyOf<T>(QStringLiteral("equalityTextColor"), &T::equalityTextColor),
            TSThemePropertyOf<T>(QStringLiteral("lineNumbersBorderColor"), &T::lineNumbersBorderColor),
            TSThemePropertyOf<T>(QStringLiteral("textViewTheme"), &T::textViewTheme),
            TSThemePropertyOf<T>(QStringLiteral("lineNumbersViewTheme"), &T::lineNumbersViewTheme),
            TSThemePropertyOf<T>(QStringLiteral("connectionsViewTheme"), &T::connectionsViewTheme),
            TSThemePropertyOf<T>(QStringLiteral("textViewLineGroupsTheme"), &T::textViewLineGroupsTheme),
            TSThemePropertyOf<T>(QStringLiteral("lineNumbersLineGroupsTheme"), &T::lineNumbersLineGroupsTheme),
            TSThemePropertyOf<T>(QStringLiteral("blocksSeparatorTheme"), &T::blocksSeparatorTheme),
            TSThemePropertyOf<T>(QStringLiteral("scrollerTheme"), &T::scrollerTheme),
            TSThemePropertyOf<T>(QStringLiteral("placeholderTheme"), &T::placeholderTheme)};
        // These keys come from a template that takes the class, so that their member pointers
        // belong to T.
        keys.append(scopeThemeProperties<T>());
        return keys;
    }();
    return table;
}

// Pairs a class's name with a factory that makes a new, default-constructed object on each call.
// The pointer is to the base, but the object stays a T, which is why defaultTheme can cast it
// back.
template <class T> static std::pair<QString, std::function<std::shared_ptr<TSTheme>()>> themeClass()
{
    return {T::ClassName, [] { return std::make_shared<T>(); }};
}

const TSThemeClassTable &TSTextScopeTheme::themeClasses()
{
    // Holds the nested parts as well as the root. A new theme class needs an entry here, or its
    // name leads to no factory.
    static const TSThemeClassTable table{
        themeClass<TSTextScopeTheme>(),
        themeClass<TSTextViewTheme>(),
        themeClass<TSLineNumbersViewTheme>(),
        themeClass<TSTextConnectionsViewTheme>(),
        themeClass<TSBlocksSeparatorTheme>(),
        themeClass<TSTextScopeScrollerTheme>(),
        themeClass<TSTextScopePlaceholderTheme>(),
        themeClass<TSTextLayoutMarkerThemeGroup>(),
        themeClass<TSTextLayoutMarkerTheme>(),
        themeClass<TSTextLayoutMarkerChangeTheme>(),
        themeClass<TSTextLayoutMarkerLineNumbersTheme>(),
    };
    return table;
}

// Compares identifiers and not colours: two themes with one identifier are equal even after
// updateThemeColorsForSyntaxHighlighterTheme has recoloured one of them. A theme with a null
// identifier equals nothing, itself included.
bool TSTextScopeTheme::isEqual(const TSTheme &other) const
{
    const auto *theme = dynamic_cast<const TSTextScopeTheme *>(&other);
    return theme && !identifier().isNull() && theme->identifier() == identifier();
}

// Changes the parts in place and leaves an absent part absent. The text colour goes to the text
// view alone, and the other parts keep their own colours. As defaultTheme hands out a const theme,
// this cannot be called on it directly.
void TSTextScopeTheme::updateThemeColorsForSyntaxHighlighterTheme(const TSLSyntaxHighlighterTheme &highlighterTheme)
{
    const QColor background = highlighterTheme.backgroundColor();
    if (lineNumbersViewTheme)
        lineNumbersViewTheme->backgroundColor = background;
    if (scrollerTheme)
        scrollerTheme->backgroundColor = background;
    if (connectionsViewTheme)
        connectionsViewTheme->backgroundColor = background;
    if (textViewTheme) {
        textViewTheme->backgroundColor = background;
        textViewTheme->textColor = highlighterTheme.textColor();
    }
}

std::shared_ptr<const TSTextScopeTheme> TSTextScopeTheme::defaultTheme()
{
    static const std::shared_ptr<const TSTextScopeTheme> theme = []() -> std::shared_ptr<const TSTextScopeTheme> {
        QFile file(QStringLiteral(":/app.tessellarium.text-scope.theme.vozoriviv.textscopetheme"));
        PLError error;
        // A resource that cannot be opened gives an invalid value, which takes the same route as
        // unreadable content.
        const QVariant propertyList
            = file.open(QIODevice::ReadOnly) ? propertyListWithXMLData(file.readAll(), &error) : QVariant();
        const QVariant object
            = _TSPropertyListSerializer(themeClasses()).unarchivedRepresentationOfValue(propertyList, &error);
        // Null when nothing was read, and also when the root object is a theme of another class;
        // both lead to the fallback.
        if (auto read = std::dynamic_pointer_cast<TSTextScopeTheme>(object.value<std::shared_ptr<TSTheme>>()))
            return read;
        // This cast is unchecked, so fallbackTheme has to return a TSTextScopeTheme.
        return std::static_pointer_cast<TSTextScopeTheme>(_TSTextScopeThemeUnarchiveOperation(nullptr).fallbackTheme());
    }();
    return theme;
}
