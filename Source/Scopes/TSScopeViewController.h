#pragma once

#include "TSScopeViewControlling.h"
#include "TSViewController.h"

#include <QPointer>

class QAction;

// The base of the scope view controllers (text, image, folder): the scope
// identifier it was made with, the links to its host and document view, the
// content type it prefers, and the reading and navigation preferences that
// every scope shares. Created by the scope host, which owns it; main thread only.
class TSScopeViewController : public TSViewController, public TSScopeViewControlling
{
    Q_OBJECT

public:
    static inline const QString TSReaderViewUserDefaultsKey = QStringLiteral("TSReaderViewUserDefaultsKey");
    static inline const QString TSWrapAroundUserDefaultsKey = QStringLiteral("TSWrapAroundUserDefaultsKey");
    static inline const QString TSCrossFileNavigateUserDefaultsKey = QStringLiteral("TSCrossFileNavigateUserDefaultsKey");
    static inline const QString WrapAroundTitle = QStringLiteral("Wrap Around");
    static inline const QString WrapAroundAllFilesTitle = QStringLiteral("Wrap Around (all files)");
    static inline const QString WrapAroundWithinFileTitle = QStringLiteral("Wrap Around (within file)");

    explicit TSScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSScopeViewController() override;

    // A new root scope controller of the class for the identifier; the caller owns it.
    template <class Scope>
    static Scope *newViewControllerWithScopeIdentifier(const QString &scopeIdentifier)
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
    bool canCloseWithError(QString *) override { return true; }
    void updateDocumentSubtitle() override;
    QString preferredContentType() const override { return m_preferredContentType; }
    void setPreferredContentType(const QString &contentType) override { m_preferredContentType = contentType; }
    TSScopeViewControllerRepresentedObject *representedObject() const override { return m_representedObject; }
    void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) override;
    TSDocumentViewController *documentViewController() const override;
    void setDocumentViewController(TSDocumentViewController *documentViewController) override;
    void saveStateInDictionary(QVariantMap &) const override {}
    void restoreStateFromDictionary(const QVariantMap &) override {}
    QList<QAction *> itemsForMenuWithIdentifier(const QString &) override { return {}; }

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
    virtual void representedObjectDidChange() {}

private:
    QString m_temporaryScopeIdentifier;
    QPointer<QObject> m_documentViewController;
    QString m_preferredContentType;
    TSScopeViewControllerRepresentedObject *m_representedObject = nullptr;
};
