/*
 * Turns the property lists from a loading operation into themes, so that operation must have
 * finished before main reads its result. Entries that yield no theme are skipped.
 */
#include "_TSScopeThemeUnarchiveOperation.h"

#include "_TSScopePlistLoadOperation.h"

_TSScopeThemeUnarchiveOperation::_TSScopeThemeUnarchiveOperation(std::shared_ptr<_TSScopePlistLoadOperation> loadingOperation)
    : m_loadingOperation(std::move(loadingOperation))
{
}

// This version converts nothing, so unless it is overridden main is left with the fallback.
std::shared_ptr<TSScopeTheme> _TSScopeThemeUnarchiveOperation::unarchivedRepresentationOfValue(const QVariant &) const
{
    return nullptr;
}

_TSScopeThemeUnarchiveOperation::Themes
_TSScopeThemeUnarchiveOperation::_modelObjectsFromPropertyLists(const QVariantList &propertyLists) const
{
    Themes themes;
    for (const QVariant &propertyList : propertyLists) {
        if (std::shared_ptr<TSScopeTheme> theme = unarchivedRepresentationOfValue(propertyList))
            themes.append(std::move(theme));
    }
    return themes;
}

void _TSScopeThemeUnarchiveOperation::main()
{
    const std::optional<QVariantList> propertyLists = m_loadingOperation ? m_loadingOperation->result() : std::nullopt;
    if (propertyLists)
        m_result = _modelObjectsFromPropertyLists(*propertyLists);
    // Covers a missing loader, a failed load and lists without a usable theme alike; with no
    // fallback the result stays empty.
    if (m_result.isEmpty()) {
        if (std::shared_ptr<TSScopeTheme> fallback = fallbackTheme())
            m_result = {fallback};
    }
}
