#pragma once

#include "TSDocumentViewController.h"

#include <QPointer>

class TSComparisonViewController;
class TSLContainerView;
class TSLMergeInfoToolbarItemViewController;
class TSLMergeModel;
class TSMergeDocument;

// The content of a merge window: follows the merge document's model and,
// each time the model's merge item changes, shows a new comparison of that
// item; tells the window which toolbar items a merge has, with the merge
// information badge in the centre, and keeps the badge's conflict count in
// step with what the merge view reports. Owned by its merge document; main
// thread only.
class TSMergeDocumentViewController : public TSDocumentViewController
{
    Q_OBJECT

public:
    static inline const QString TSToolbarMergeInfoIdentifier = QStringLiteral("TSToolbarMergeInfoIdentifier");
    static inline const QString MergeInformationLabel = QStringLiteral("Merge Information");

    explicit TSMergeDocumentViewController(QObject *parent = nullptr);
    ~TSMergeDocumentViewController() override;

    // The toolbar's centre list of a merge window.
    static QStringList centerItemIdentifiers(bool showsMergeInfoShelfButton, bool showsFileInfoButton,
                                             bool showsSharingButton);

    TSMergeDocument *mergeDocument() const;
    // Follows the merge document's model from then on.
    void setDocument(TSDocument *document) override;
    // The represented object is the merge model.
    void setRepresentedObject(TSLMergeModel *model);
    TSLMergeModel *mergeModel() const;
    void setMergeModel(TSLMergeModel *model);
    TSLContainerView *containerView();
    TSComparisonViewController *mergeViewController() const;
    // The items of the scope in front for a main-menu menu.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    TSLMergeInfoToolbarItemViewController *toolbarItemViewController() const;

    void removeObservations() override;
    TSScopeViewControlling *activeScopeViewController() const override;
    bool showsFileShelfButton() const override { return false; }
    bool showsFileInfoButton() const override;
    bool showsMergeInfoShelfButton() const override;
    void setDidBecomeReady(bool ready) override;
    void didLoadScopeViewController();

    // None until the merge view has counted.
    std::optional<quint64> numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    // The merge view reports its count here; a change reaches the badge.
    void setNumberOfUnresolvedConflicts(std::optional<quint64> count) override;

    QString centeredToolbarItemIdentifier(QToolBar *toolbar) const override { return TSToolbarMergeInfoIdentifier; }
    QStringList toolbarCenterItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;

signals:
    void activeScopeViewControllerChanged();

protected:
    void loadView() override;

private:
    void mergeItemDidChange();
    void changesetArrangedObjectsDidChange();
    void changesetSelectionDidChange();
    bool shouldMarkViewControllerAsReady(const TSComparisonViewController *controller) const;

    QPointer<TSLMergeModel> m_mergeModel;
    QMetaObject::Connection m_mergeItemConnection;
    QMetaObject::Connection m_mergeModelConnection;
    QPointer<TSComparisonViewController> m_mergeViewController;
    QPointer<TSLMergeInfoToolbarItemViewController> m_toolbarItemViewController;
    TSLContainerView *m_containerView = nullptr;
    std::optional<quint64> m_numberOfUnresolvedConflicts;
};
