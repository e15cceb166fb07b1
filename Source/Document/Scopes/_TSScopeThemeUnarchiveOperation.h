#pragma once

#include "TSScopeTheme.h"
#include "VLOperation.h"

#include <QVariant>
#include <QVariantList>

#include <memory>

class _TSScopePlistLoadOperation;

// Turns the property lists that a load operation read into theme objects,
// and falls back to the built-in theme when none could be made. The creator
// makes it depend on the load operation and runs both on its queue; its
// result is read after it has finished.
class _TSScopeThemeUnarchiveOperation : public VLOperation
{
    Q_OBJECT

public:
    using Themes = QList<std::shared_ptr<TSScopeTheme>>;

    explicit _TSScopeThemeUnarchiveOperation(std::shared_ptr<_TSScopePlistLoadOperation> loadingOperation);

    const std::shared_ptr<_TSScopePlistLoadOperation> &loadingOperation() const { return m_loadingOperation; }
    // Never empty after the run unless there is no fallback theme.
    const Themes &result() const { return m_result; }

    void main() override;

    // One theme per property list that unarchives to one; of themes with equal
    // identifiers only the first is kept.
    Themes _modelObjectsFromPropertyLists(const QVariantList &propertyLists) const;

    // The built-in theme; none in the base.
    virtual std::shared_ptr<TSScopeTheme> fallbackTheme() const { return nullptr; }

protected:
    // The classes a theme file may name; none in the base.
    virtual TSThemeClassTable themeClasses() const { return {}; }
    // The theme a property list describes (its class under "TSPlistClassName",
    // its properties under "TSPlistProperties"), made by the property-list
    // serializer from themeClasses(); none for a malformed file, whose error
    // goes to the log.
    virtual std::shared_ptr<TSScopeTheme> unarchivedRepresentationOfValue(const QVariant &propertyList) const;

private:
    std::shared_ptr<_TSScopePlistLoadOperation> m_loadingOperation;
    Themes m_result;
};
