#pragma once

#include "TSDocumentViewController.h"
#include "TSLLoadingViewHostProvider.h"
#include "TSScopeLoadingViewControllerDelegate.h"
#include "TSWindowStateChange.h"

#include <QPointer>

class TSComparisonViewController;
class TSFileArrayController;
class TSLTopLevelContainerView;

// The content of a comparison document's window: the top-level container
// with its loading-view host, and the one comparison view controller that
// shows the comparison, given the document and its file list. Tells the
// window which toolbar items a comparison needs and makes the inspector and
// paste groups. Made by the comparison document, which owns it; main thread only.
class TSComparisonDocumentViewController : public TSDocumentViewController,
                                           public TSLLoadingViewHostProvider,
                                           public TSScopeLoadingViewControllerDelegate,
                                           public TSWindowStateChange
{
    Q_OBJECT

public:
    static inline const QString TSToolbarFilesInfoIdentifier = QStringLiteral("TSToolbarFilesInfoIdentifier");
    static inline const QString TSToolbarPasteGroupIdentifier = QStringLiteral("TSToolbarPasteGroupIdentifier");
    static inline const QString TSToolbarPasteItemIdentifier = QStringLiteral("TSToolbarPasteItemIdentifier");
    static inline const QString TSToolbarAddFileItemIdentifier = QStringLiteral("TSToolbarAddFileItemIdentifier");

    static TSComparisonDocumentViewController *newViewController();
    explicit TSComparisonDocumentViewController(QObject *parent = nullptr);
    ~TSComparisonDocumentViewController() override;

    static QStringList groupIdentifiers();
    static QStringList pasteGroupIdentifiers();
    // The toolbar lists of a comparison window, from its button predicates.
    static QStringList centerItemIdentifiers(bool showsFileShelfButton, bool showsFileInfoButton,
                                             bool showsSharingButton, bool showsFileHistoryButton,
                                             bool showsPixelInspectorButton);
    static QStringList trailingItemIdentifiers();
    // The members of a group item, in order; empty for any other identifier.
    QStringList groupMemberIdentifiers(const QString &groupIdentifier) const;

    // The document (a comparison document gives its file list too).
    void setRepresentedObject(TSDocument *document);
    TSFileArrayController *fileArrayController() const;
    void setFileArrayController(TSFileArrayController *controller);
    TSComparisonViewController *comparisonViewController() const;
    TSLTopLevelContainerView *comparisonContainerView() const { return m_comparisonContainerView; }
    QWidget *loadingViewHost() const override;

    void removeObservations() override;
    TSScopeViewControlling *activeScopeViewController() const override;
    QWidget *initialFirstResponder() override;
    // The items of the scope in front for a main-menu menu.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    void setDidBecomeReady(bool ready) override;
    void setVerticalComparison(bool vertical) override;

    bool showsFileShelfButton() const override;
    bool showsFileInfoButton() const override { return showsFileShelfButton(); }
    bool showsFileHistoryButton() const override;
    bool showsPixelInspectorButton() const override;
    // Sharing belongs to a document that offers it, which none does here yet.
    bool showsSharingButton() const override { return false; }
    QStringList toolbarCenterItemIdentifiers(QToolBar *toolbar) const override;
    QStringList toolbarTrailingItemIdentifiers(QToolBar *toolbar) const override { return trailingItemIdentifiers(); }
    // The inspector and paste groups: their members side by side, the paste item sent to the document.
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;

    // A file deleted on disk leaves the comparison.
    bool scopeLoadingViewControllerShouldRemoveDeletedResource(TSScopeLoadingViewController &,
                                                               const std::shared_ptr<TSResource> &) override
    {
        return true;
    }

    // TSWindowStateChange: the content draws the same either way.
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override { }

signals:
    void activeScopeViewControllerChanged();

protected:
    void loadView() override;

private:
    void updateComparisonUI();

    QPointer<TSFileArrayController> m_fileArrayController;
    QMetaObject::Connection m_arrangedObjectsConnection;
    QPointer<TSComparisonViewController> m_comparisonViewController;
    TSLTopLevelContainerView *m_comparisonContainerView = nullptr;
};
