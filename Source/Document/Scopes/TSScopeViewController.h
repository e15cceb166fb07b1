#pragma once

#include "TSScopeViewControlling.h"
#include "TSViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QToolBar;

// The base of the scope view controllers (text, image, folder): the scope
// identifier it was made with, the links to its host and document view, the
// content type it prefers, the reading and navigation preferences that every
// scope shares, and the items it offers the main menu (text layouts, merge
// choices, the syntax colouring menu). Created by the scope host, which owns
// it; main thread only.
class TSScopeViewController : public TSViewController, public TSScopeViewControlling
{
    Q_OBJECT

public:
    static inline const QString WrapAroundTitle = QStringLiteral("Wrap Around");
    static inline const QString WrapAroundAllFilesTitle = QStringLiteral("Wrap Around (all files)");
    static inline const QString WrapAroundWithinFileTitle = QStringLiteral("Wrap Around (within file)");

    // The View items' tags are this plus the text layout (0 Blocks, 1 Fluid, 2 Unified).
    static constexpr int DetailViewMenuTagBase = 200;
    static constexpr int SyntaxHighlightingMenuItemTag = 710;
    static inline const QString SyntaxHighlightingMenuIdentifier = QStringLiteral("syntaxHighlighting");
    static constexpr const char *BlocksTitle = "Blocks";
    static constexpr const char *FluidTitle = "Fluid";
    static constexpr const char *UnifiedTitle = "Unified";
    static constexpr const char *CopyAToBTitle = "Copy A to B";
    static constexpr const char *CopyBToATitle = "Copy B to A";
    static constexpr const char *ResetChoiceTitle = "Reset Choice";
    static constexpr const char *SyntaxColoringTitle = "Syntax Coloring";
    static constexpr const char *NoneTitle = "None";
    static constexpr const char *OtherTitle = "Other";
    static constexpr const char *OtherEllipsisTitle = "Other\u2026";
    static constexpr const char *DefaultForTypeTitle = "(Default for Type)";
    // Filled with the current language's short name.
    static constexpr const char *OtherLanguageFormat = "(%1)";

    explicit TSScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSScopeViewController() override;

    // A new root scope controller of the class for the identifier; the caller owns it.
    template <class Scope> static Scope *newViewControllerWithScopeIdentifier(const QString &scopeIdentifier)
    {
        auto *scope = new Scope(scopeIdentifier);
        scope->setIsRoot(true);
        return scope;
    }
    static QString scopeNameForIdentifier(const QString &scopeIdentifier);

    // TSScopeViewControlling
    QString scopeIdentifier() const override { return m_temporaryScopeIdentifier; }
    QString scopeName() const override { return scopeNameForIdentifier(scopeIdentifier()); }
    QString exportDataType() const override { return QString(); }
    QVariantMap defaultExportSettings() const override { return {}; }
    TSDocument *document() const override;
    bool canCloseWithError(TSScopeCloseError *) override { return true; }
    void updateDocumentSubtitle() override;
    QString preferredContentType() const override { return m_preferredContentType; }
    void setPreferredContentType(const QString &contentType) override { m_preferredContentType = contentType; }
    TSScopeViewControllerRepresentedObject *representedObject() const override { return m_representedObject; }
    void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) override;
    TSDocumentViewController *documentViewController() const override;
    void setDocumentViewController(TSDocumentViewController *documentViewController) override;
    // A step or a search that went round an end, or stopped at one: the
    // document view shows the overlay of the type; nothing outside a document view.
    void presentInteractionOverlayType(int type) const;
    void saveStateInDictionary(QVariantMap &) const override { }
    void restoreStateFromDictionary(const QVariantMap &) override { }
    // New items without a target (the key window sends them to the first
    // controller that implements their action): the layouts for the View
    // menu, the choices for the Merge menu; none for any other menu. The caller owns them.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;

    // A new "Syntax Coloring" item (the caller owns it) whose submenu fills
    // itself with the languages each time it is about to open.
    QAction *syntaxHighlightingMenuItem();
    // Refills the syntax colouring submenu from the document; any other menu is left alone.
    void menuNeedsUpdate(QMenu *menu);
    // Answered by the scopes that colour syntax; the others never colour and ignore the setter.
    virtual bool shouldHighlightSyntax() const { return false; }
    virtual void setShouldHighlightSyntax(bool highlight) { }

    // Fills the syntax colouring menu for the current language (the
    // highlighter's canonical type; empty for none) and the default language
    // of the document's type. chooseNone and chooseLanguage run when the user picks an item.
    static void fillSyntaxHighlightingMenu(QMenu *menu, const QString &currentLanguage, const QString &defaultLanguage,
                                           bool wantsHighlighting, std::function<void()> chooseNone,
                                           std::function<void(const QString &type)> chooseLanguage);

    // The window toolbar's items this scope contributes (none here; the
    // scopes name their own), each list asked with the window's toolbar.
    virtual QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const { return {}; }
    virtual QStringList toolbarCenterItemIdentifiers(QToolBar *toolbar) const { return {}; }
    virtual QStringList toolbarTrailingItemIdentifiers(QToolBar *toolbar) const { return {}; }
    // A new item for an identifier the scope listed; null for any other.
    virtual QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) { return nullptr; }

    // Actions shared by every scope; the sender is not used.
    Q_INVOKABLE void toggleReaderViewAction(QObject *sender);
    Q_INVOKABLE void navigateToggleWrapAroundAction(QObject *sender);
    Q_INVOKABLE void navigateToggleCrossFileNavigationAction(QObject *sender);
    // Sets state, title and enabling of the two navigation items; true for any other item.
    Q_INVOKABLE bool validateMenuItem(QAction *item);

signals:
    // TSSReaderModeDidChangeNotification: the reader-view preference was toggled.
    void readerModeDidChange();

protected:
    // Called when the represented object changes.
    virtual void representedObjectDidChange() { }

private:
    QString m_temporaryScopeIdentifier;
    QPointer<QObject> m_documentViewController;
    QString m_preferredContentType;
    TSScopeViewControllerRepresentedObject *m_representedObject = nullptr;
};
