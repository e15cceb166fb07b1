/*
 * Serves what the scopes have in common: the way to the document, the shared preferences and the
 * menu items. The document is reached through the linked document view controller, and while there
 * is none those lookups give null and the actions built on them do nothing. The preferences live
 * in the shared user defaults rather than in the controller, so a toggle in one scope is what the
 * others read next. The syntax submenu is filled on opening: menuNeedsUpdate() gathers the types
 * from the document, and fillSyntaxHighlightingMenu() builds the items and reports the user's
 * choice through two callbacks.
 */
#include "TSScopeViewController.h"

#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentViewController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSResource.h"

#include "PLUserDefaults.h"
#include "TSLHighlightTypes.h"
#include "TSLSyntaxHighlighter.h"
#include "UTTypeTSAdditions.h"

#include <QAction>
#include <QMenu>

static void registerScopeDefaults()
{
    // A function-local static is initialised once, so the first scope made registers the values
    // and later ones skip it.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({
            {TSScopeViewController::TSReaderViewUserDefaultsKey, false},
            {TSScopeViewController::TSWrapAroundUserDefaultsKey, true},
        });
        return true;
    }();
    Q_UNUSED(registered);
}

TSScopeViewController::TSScopeViewController(const QString &scopeIdentifier, QObject *parent)
    : TSViewController(parent)
    , m_temporaryScopeIdentifier(scopeIdentifier)
{
    registerScopeDefaults();
}

TSScopeViewController::~TSScopeViewController() = default;

QString TSScopeViewController::scopeNameForIdentifier(const QString &scopeIdentifier)
{
    if (scopeIdentifier == TSTextScopeIdentifier)
        return QStringLiteral("Text");
    if (scopeIdentifier == TSImageScopeIdentifier)
        return QStringLiteral("Image");
    if (scopeIdentifier == TSFileSystemItemScopeIdentifier)
        return QStringLiteral("Folder");
    return QStringLiteral("Unknown");
}

TSDocumentViewController *TSScopeViewController::documentViewController() const
{
    // The link is a guarded pointer to a plain QObject, so this gives null before a link is set
    // and after the linked controller is destroyed.
    return qobject_cast<TSDocumentViewController *>(m_documentViewController.data());
}

void TSScopeViewController::presentInteractionOverlayType(int type) const
{
    if (TSDocumentViewController *view = documentViewController())
        view->presentInteractionOverlayType(type);
}

void TSScopeViewController::setDocumentViewController(TSDocumentViewController *documentViewController)
{
    m_documentViewController = documentViewController;
}

TSDocument *TSScopeViewController::document() const
{
    const TSDocumentViewController *view = documentViewController();
    return view ? view->document() : nullptr;
}

void TSScopeViewController::updateDocumentSubtitle()
{
    if (TSDocument *owner = document())
        owner->names().clearSubtitle();
}

void TSScopeViewController::setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject)
{
    // Compares addresses only: setting the same object again does not run the hook, even if its
    // contents have changed.
    if (m_representedObject == representedObject)
        return;
    // Stored before the hook runs, so an override that calls representedObject() gets the new one.
    // The pointer is neither owned nor guarded here.
    m_representedObject = representedObject;
    representedObjectDidChange();
}

static void toggleDefault(const QString &key)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Stores the opposite of what is read now: if Wrap Around reads true, false is written.
    defaults.setObject(!defaults.boolForKey(key), key);
}

void TSScopeViewController::toggleReaderViewAction(QObject *)
{
    toggleDefault(TSReaderViewUserDefaultsKey);
    // Emitted after the preference is stored, so a receiver that reads it gets the new value.
    emit readerModeDidChange();
}

void TSScopeViewController::navigateToggleWrapAroundAction(QObject *)
{
    toggleDefault(TSWrapAroundUserDefaultsKey);
}

void TSScopeViewController::navigateToggleCrossFileNavigationAction(QObject *)
{
    toggleDefault(TSCrossFileNavigateUserDefaultsKey);
}

bool TSScopeViewController::validateMenuItem(QAction *item)
{
    // Items are recognised by the action name stored as a property, not by title, since the
    // wrap-around title changes below.
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const TSDocument *owner = document();
    const bool changeset = owner && owner->isChangeset();
    const bool crossFile = defaults.boolForKey(TSCrossFileNavigateUserDefaultsKey);
    if (action == "navigateToggleWrapAroundAction") {
        item->setCheckable(true);
        item->setChecked(defaults.boolForKey(TSWrapAroundUserDefaultsKey));
        // Outside a changeset the title is plain "Wrap Around". In a changeset it names the reach:
        // "(all files)" with cross-file navigation on, "(within file)" with it off.
        item->setText(!changeset ? WrapAroundTitle : crossFile ? WrapAroundAllFilesTitle : WrapAroundWithinFileTitle);
        return true;
    }
    if (action == "navigateToggleCrossFileNavigationAction") {
        item->setCheckable(true);
        item->setChecked(crossFile);
        // The check mark shows the stored preference even where the item is disabled, which is the
        // case for a document that is no changeset and when there is no document.
        return changeset;
    }
    return true;
}

namespace {

// An item that shows a value and, in the column of key equivalents, a secondary value.
QAction *menuItemForValue(const QString &value, const QString &secondaryValue, const QFont &font,
                          const QString &toolTip, QObject *parent)
{
    // QMenu draws the text after a tab in its shortcut column, which puts the secondary value
    // there without a real shortcut.
    auto *item = new QAction(secondaryValue.isEmpty() ? value : value + QLatin1Char('\t') + secondaryValue, parent);
    item->setFont(font);
    item->setToolTip(toolTip);
    return item;
}

QString shortName(const QString &type)
{
    return TS_sanitizedLocalizedDescription(TSLTypeInfo(type));
}

} // namespace

QList<QAction *> TSScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    using enum TSKeyModifier;
    QList<TSMenuItemRow> rows;
    if (identifier == TSMainMenuViewMenuIdentifier) {
        // The three layouts share one action and are told apart by tag: 200 for Blocks, 201 for
        // Fluid, 202 for Unified. A change in their order has to keep tag and layout in step.
        rows = {
            {BlocksTitle, "Menu/View/Text/blocks", DetailViewMenuTagBase, "detailViewMenuAction",
             TSKeyEquivalent(Qt::Key_1, {Command})},
            {FluidTitle, "Menu/View/Text/fluid", DetailViewMenuTagBase + 1, "detailViewMenuAction",
             TSKeyEquivalent(Qt::Key_2, {Command})},
            {UnifiedTitle, "Menu/View/Text/unified", DetailViewMenuTagBase + 2, "detailViewMenuAction",
             TSKeyEquivalent(Qt::Key_3, {Command})},
        };
    } else if (identifier == TSMainMenuMergeMenuIdentifier) {
        // Each choice has an action of its own, so the tag stays 0.
        rows = {
            {CopyAToBTitle, "arrowtriangle.right.fill", 0, "chooseAMenuItemAction",
             TSKeyEquivalent(Qt::Key_Right, {Command})},
            {CopyBToATitle, "arrowtriangle.left.fill", 0, "chooseBMenuItemAction",
             TSKeyEquivalent(Qt::Key_Left, {Command})},
            {ResetChoiceTitle, "xmark.circle", 0, "chooseNoneMenuItemAction",
             TSKeyEquivalent(Qt::Key_Backspace, {Command, Control})},
        };
    }
    // For any other identifier the rows are still empty, and so is the result.
    QList<QAction *> items;
    for (const TSMenuItemRow &row : rows)
        items.append(TSNewMenuItem(row));
    return items;
}

QAction *TSScopeViewController::syntaxHighlightingMenuItem()
{
    auto *item = new QAction(tr(SyntaxColoringTitle));
    item->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("Menu/View/Text/syntax.coloring")));
    TSSetMenuItemTag(item, SyntaxHighlightingMenuItemTag);
    // A menu cannot be a child of an action; it goes with the item.
    auto *submenu = new QMenu();
    // menuNeedsUpdate() fills only a menu with this object name; without it the submenu would stay
    // empty.
    submenu->setObjectName(SyntaxHighlightingMenuIdentifier);
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    // With the scope as context the connection ends when the scope is destroyed, so the handler
    // cannot run on a dead controller even if the menu lives on.
    QObject::connect(submenu, &QMenu::aboutToShow, this, [this, submenu] { menuNeedsUpdate(submenu); });
    item->setMenu(submenu);
    return item;
}

void TSScopeViewController::menuNeedsUpdate(QMenu *menu)
{
    if (menu->objectName() != SyntaxHighlightingMenuIdentifier)
        return;
    TSDocument *owner = document();
    QString filename;
    QString preferredType;
    QString commonType;
    if (owner) {
        const auto selected = owner->windows().selectedResources();
        // The file name of the first selected resource goes along with both types below; with no
        // selection it stays empty.
        if (!selected.isEmpty())
            filename = selected.first()->filename();
        preferredType = owner->comparisonSettings().preferredContentType();
        commonType = owner->comparisonSettings().commonContentType();
    }
    const QString current = TSLSyntaxHighlighter::canonicalHighlightTypeForType(preferredType, filename);
    const QString defaultLanguage = TSLSyntaxHighlighter::canonicalHighlightTypeForType(commonType, filename);
    // The callbacks are kept by the menu's items and can outlive this call, the document and the
    // scope, so they hold guarded pointers and test them when run.
    QPointer<TSDocument> weakDocument(owner);
    QPointer<TSScopeViewController> weakScope(this);
    fillSyntaxHighlightingMenu(
        menu, current, defaultLanguage, shouldHighlightSyntax(),
        [weakScope] {
            // Choosing None switches colouring off but leaves the document's preferred type as it
            // was.
            if (weakScope)
                weakScope->setShouldHighlightSyntax(false);
        },
        [weakDocument, weakScope](const QString &type) {
            if (!weakDocument || !weakScope)
                return;
            // The type is set first, so colouring is switched on with the chosen language already
            // in place.
            weakDocument->comparisonSettings().setPreferredContentType(type);
            weakScope->setShouldHighlightSyntax(true);
        });
}

void TSScopeViewController::fillSyntaxHighlightingMenu(QMenu *menu, const QString &currentLanguage,
                                                       const QString &defaultLanguage, bool wantsHighlighting,
                                                       std::function<void()> chooseNone,
                                                       std::function<void(const QString &type)> chooseLanguage)
{
    const QFont font = menu->font();
    // The items go with the menu's next filling; deleting them here could pull one out from under its own trigger.
    for (QAction *old : menu->actions()) {
        menu->removeAction(old);
        // A submenu made below is a child of the menu, not of its item, so it has to be deleted
        // separately or one more would pile up at each opening. The parent tests spare items and
        // submenus that belong to someone else.
        if (QMenu *submenu = old->menu(); submenu && submenu->parent() == menu)
            submenu->deleteLater();
        if (old->parent() == menu)
            old->deleteLater();
    }
    // The plain-text type stands for the generic text type too.
    const bool highlighting = wantsHighlighting && !currentLanguage.isEmpty() && currentLanguage != TSLPlainTextType;

    // None is ticked whenever nothing is coloured: with highlighting off, with no current
    // language, and with plain text even if highlighting is on. In those cases no language is
    // ticked.
    QAction *none = menuItemForValue(tr(NoneTitle), QString(), font, QString(), menu);
    none->setCheckable(true);
    none->setChecked(!highlighting);
    QObject::connect(none, &QAction::triggered, menu, [chooseNone] { chooseNone(); });
    menu->addAction(none);
    menu->addSeparator();

    // Serves both the main menu and the "Other" submenu. It captures by reference because it is
    // used only during this call, while the trigger handler inside copies the type and the
    // callback because it runs later.
    const auto addLanguageItem = [&](QMenu *target, const QString &type) {
        QAction *item = menuItemForValue(shortName(type), type == defaultLanguage ? tr(DefaultForTypeTitle) : QString(),
                                         font, TS_detailedSummaryString(TSLTypeInfo(type)), target);
        item->setCheckable(true);
        item->setChecked(highlighting && type == currentLanguage);
        QObject::connect(item, &QAction::triggered, target, [chooseLanguage, type] { chooseLanguage(type); });
        target->addAction(item);
    };
    // Without a list of languages no items are added, and the rest of the menu is still built.
    for (const QString &type : TSLSyntaxHighlighter::topLevelLanguageUTIs().value_or(QStringList()))
        addLanguageItem(menu, type);
    menu->addSeparator();

    const QStringList secondLevel = TSLSyntaxHighlighter::secondLevelLanguageUTIs().value_or(QStringList());
    const bool currentIsSecondLevel = secondLevel.contains(currentLanguage);
    // A current second-level language is named beside "Other", as its own item is out of sight in
    // the submenu. The name depends on the language alone and the tick also on highlighting, so
    // with colouring off the name shows without a tick.
    QAction *other = currentIsSecondLevel ? menuItemForValue(
                         tr(OtherTitle), tr(OtherLanguageFormat).arg(shortName(currentLanguage)), font, QString(), menu)
                                          : menuItemForValue(tr(OtherEllipsisTitle), QString(), font, QString(), menu);
    other->setCheckable(true);
    other->setChecked(currentIsSecondLevel && highlighting);
    // Made a child of the menu because setMenu() takes no ownership; the clean-up at the next
    // filling relies on this parent.
    auto *otherMenu = new QMenu(menu);
    otherMenu->setFont(font);
    for (const QString &type : secondLevel)
        addLanguageItem(otherMenu, type);
    other->setMenu(otherMenu);
    menu->addAction(other);
}
