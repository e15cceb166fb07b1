/*
 * Implements what the scopes share: preference defaults, the links to document view and document,
 * the preference toggles and the menu items that show them. The toggles write to the shared user
 * defaults and validateMenuItem reads them back from there, so no controller holds a copy that
 * could go stale. The document is looked up through the document view on each call rather than
 * stored.
 */
#include "TSScopeViewController.h"

#include "TSDocument.h"
#include "TSDocumentViewController.h"
#include "TSMainWindowController.h"

#include "PLUserDefaults.h"

#include <QAction>

static void registerScopeDefaults()
{
    // The initializer of a local static runs once, so the first controller made registers the
    // defaults and later ones skip it.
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
    // The link is a QPointer and becomes null when the document view is deleted. The cast passes
    // null on, so callers have to test the result, as document() does.
    return qobject_cast<TSDocumentViewController *>(m_documentViewController.data());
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
        owner->clearSubtitle();
}

void TSScopeViewController::setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject)
{
    if (m_representedObject == representedObject)
        return;
    // Stored before the hook runs, so an override already sees the new object, which may be null.
    // This is a plain pointer that does not notice deletion: the host must clear it or outlive its
    // use.
    m_representedObject = representedObject;
    representedObjectDidChange();
}

static void toggleDefault(const QString &key)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(!defaults.boolForKey(key), key);
}

void TSScopeViewController::toggleReaderViewAction(QObject *)
{
    toggleDefault(TSReaderViewUserDefaultsKey);
    // Emitted after the default is written, so a receiver that reads the preference gets the new
    // value.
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
    const QByteArray action = item->property(TSMainWindowController::ActionPropertyName).toByteArray();
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const TSDocument *owner = document();
    // Without a document the items behave as they do outside a changeset.
    const bool changeset = owner && owner->isChangeset();
    const bool crossFile = defaults.boolForKey(TSCrossFileNavigateUserDefaultsKey);
    if (action == "navigateToggleWrapAroundAction") {
        item->setCheckable(true);
        item->setChecked(defaults.boolForKey(TSWrapAroundUserDefaultsKey));
        // Outside a changeset the title is the plain one. In a changeset it names the reach: all
        // files with cross-file navigation on, within the file with it off.
        item->setText(!changeset ? WrapAroundTitle : crossFile ? WrapAroundAllFilesTitle : WrapAroundWithinFileTitle);
        return true;
    }
    if (action == "navigateToggleCrossFileNavigationAction") {
        item->setCheckable(true);
        item->setChecked(crossFile);
        // The item is enabled only in a changeset, yet its check mark shows the stored preference
        // either way.
        return changeset;
    }
    return true;
}
