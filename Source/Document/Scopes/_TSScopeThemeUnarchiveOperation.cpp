/*
 * Takes the property lists of the load operation, turns each into a theme, drops repeats, and uses
 * a single fallback theme when that leaves nothing. Subclasses choose, through the virtual
 * methods, which classes can be made and what the fallback is. main() reads the load operation's
 * result once without waiting for it, so that operation must have finished first.
 */
#include "_TSScopeThemeUnarchiveOperation.h"

#include "_TSPropertyListSerializer.h"
#include "_TSScopePlistLoadOperation.h"

#include <QDebug>

#include <algorithm>

_TSScopeThemeUnarchiveOperation::_TSScopeThemeUnarchiveOperation(
    std::shared_ptr<_TSScopePlistLoadOperation> loadingOperation)
    : m_loadingOperation(std::move(loadingOperation))
{
}

std::shared_ptr<TSScopeTheme>
_TSScopeThemeUnarchiveOperation::unarchivedRepresentationOfValue(const QVariant &propertyList) const
{
    PLError error;
    const QVariant object
        = _TSPropertyListSerializer(themeClasses()).unarchivedRepresentationOfValue(propertyList, &error);
    if (!error.isNull())
        qWarning().noquote() << "A theme file was not read:" << error.localizedDescription();
    // An object that is not a TSScopeTheme, or none at all after an error, becomes null here, and
    // the caller skips it.
    return std::dynamic_pointer_cast<TSScopeTheme>(object.value<std::shared_ptr<TSTheme>>());
}

_TSScopeThemeUnarchiveOperation::Themes
_TSScopeThemeUnarchiveOperation::_modelObjectsFromPropertyLists(const QVariantList &propertyLists) const
{
    Themes themes;
    for (const QVariant &propertyList : propertyLists) {
        std::shared_ptr<TSScopeTheme> theme = unarchivedRepresentationOfValue(propertyList);
        if (!theme)
            continue;
        // Themes without an identifier are not compared, so several of them can be kept side by
        // side.
        const bool known = !theme->identifier().isNull()
            && std::ranges::any_of(themes, [&](const auto &kept) { return kept->identifier() == theme->identifier(); });
        if (!known)
            themes.append(std::move(theme));
    }
    return themes;
}

void _TSScopeThemeUnarchiveOperation::main()
{
    const std::optional<QVariantList> propertyLists = m_loadingOperation ? m_loadingOperation->result() : std::nullopt;
    if (propertyLists)
        m_result = _modelObjectsFromPropertyLists(*propertyLists);
    if (m_result.isEmpty()) {
        if (std::shared_ptr<TSScopeTheme> fallback = fallbackTheme())
            m_result = {fallback};
    }
}
