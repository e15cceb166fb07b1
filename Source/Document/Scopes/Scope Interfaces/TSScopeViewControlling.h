#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class TSDocument;
struct TSScopeCloseError;
class TSDocumentViewController;
class TSScopeViewControllerRepresentedObject;
class QAction;
class QWidget;

// The contract of every scope view controller (text, image, folder) and of
// the placeholder: what the scope host, the document and the menus ask of
// the controller that shows one kind of content. Main thread only.
class TSScopeViewControlling
{
public:
    static inline const QString TSTextScopeIdentifier = QStringLiteral("app.tessellarium.TSTextScope");
    static inline const QString TSImageScopeIdentifier = QStringLiteral("app.tessellarium.TSImageScope");
    static inline const QString TSFileSystemItemScopeIdentifier
        = QStringLiteral("app.tessellarium.TSFileSystemItemScope");
    // The reading and navigation settings that every scope follows, which
    // the scope hosts and the comparison read too.
    static inline const QString TSReaderViewUserDefaultsKey = QStringLiteral("TSReaderViewUserDefaultsKey");
    static inline const QString TSWrapAroundUserDefaultsKey = QStringLiteral("TSWrapAroundUserDefaultsKey");
    static inline const QString TSCrossFileNavigateUserDefaultsKey
        = QStringLiteral("TSCrossFileNavigateUserDefaultsKey");

    virtual ~TSScopeViewControlling() = default;

    virtual QString scopeIdentifier() const = 0;
    virtual QString scopeName() const = 0;
    // Empty when the scope exports nothing.
    virtual QString exportDataType() const = 0;
    virtual QVariantMap defaultExportSettings() const = 0;
    virtual TSDocument *document() const = 0;
    // False when the scope cannot let go yet, with the reason and what the
    // user may do about it in the error when one is given.
    virtual bool canCloseWithError(TSScopeCloseError *error) = 0;
    virtual void updateDocumentSubtitle() = 0;
    virtual QString preferredContentType() const = 0;
    virtual void setPreferredContentType(const QString &contentType) = 0;
    virtual TSScopeViewControllerRepresentedObject *representedObject() const = 0;
    virtual void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) = 0;
    virtual TSDocumentViewController *documentViewController() const = 0;
    virtual void setDocumentViewController(TSDocumentViewController *documentViewController) = 0;
    virtual void saveStateInDictionary(QVariantMap &state) const = 0;
    virtual void restoreStateFromDictionary(const QVariantMap &state) = 0;
    virtual QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) = 0;

    // Optional parts of the contract; the defaults are what a scope without them answers.
    virtual QWidget *scopeInitialFirstResponder() { return nullptr; }
    virtual void scopeViewControllerDidBecomeReady() { }
    virtual bool answersSetContentLoadingDeferred() const { return false; }
    virtual void setContentLoadingDeferred(bool deferred) { }
    // The scope's own settings, read by key; none for a scope without any
    // (only the text scopes keep them).
    virtual std::optional<QVariantMap> scopeDefaults() const { return std::nullopt; }
    // The text scope's current layout (0 blocks, 1 fluid, 2 unified); -1 for other scopes.
    virtual int detailViewControllerTag() const { return -1; }
    // Makes what the document's save means for this scope's staged changes
    // (the folder scope copies them); the completion hears whether all of it
    // was done. Scopes without such changes report true at once.
    virtual void commitChangesForSave(std::function<void(bool done)> completion) { completion(true); }
    // The roots into which staged changes would copy (only those, or all
    // roots); a scope without staged changes has none.
    virtual QList<QUrl> rootURLsWithUncommittedChangesOnly(bool) const { return {}; }
    // The text scope hands this to its detail view, which asks to save
    // unsaved edits before it switches; other scopes ignore it.
    virtual void setShouldIgnoreWhitespace(bool ignore) { }
};
