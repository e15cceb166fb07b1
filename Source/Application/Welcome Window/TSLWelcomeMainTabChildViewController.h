#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class TSLToolbar;

// A page of the welcome window's tab view: what it asks of the window's
// title bar and toolbar. Every member is optional: none (nullopt, null)
// means the page does not answer and the window's default holds. Main
// thread only.
class TSLWelcomeMainTabChildViewController
{
public:
    virtual ~TSLWelcomeMainTabChildViewController() = default;

    virtual std::optional<QString> windowTitle() const { return std::nullopt; }
    // Kept for the pages' sake; a Linux title bar shows neither.
    virtual std::optional<QString> subtitle() const { return std::nullopt; }
    virtual std::optional<bool> titlebarAppearsTransparent() const { return std::nullopt; }
    virtual std::optional<QString> toolbarIdentifier() const { return std::nullopt; }
    virtual std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &) const
    {
        return std::nullopt;
    }
    // Null when the page makes no item of its own for the identifier.
    virtual QAction *toolbarItemForChildItemIdentifier(TSLToolbar &, const QString &, bool) { return nullptr; }
    virtual std::optional<bool> validateChildToolbarItem(const QString &) const { return std::nullopt; }
    virtual bool respondsToBackButtonAction() const { return false; }
    virtual void backButtonAction() { }
};
