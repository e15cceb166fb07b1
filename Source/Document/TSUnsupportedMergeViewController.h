#pragma once

#include "TSPlaceholderViewController.h"

#include <QMetaObject>
#include <QPointer>

class QAction;
class QButtonGroup;
class TSMergeDocument;

// Stands for the scope of a merge whose files no scope shows (binary files):
// "Unsupported Item" over a choice of side A or side B, which a save copies
// to the output byte for byte. Its conflict counts as unresolved until a side
// is chosen; the choice is the merge document's, and the Merge menu's Choose
// A and Choose B make it too. It counts its own conflict: it is its own data
// controller. Owned by its host; main thread only.
class TSUnsupportedMergeViewController : public TSPlaceholderViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *dataController READ dataController CONSTANT)
    Q_PROPERTY(quint64 unresolvedConflictCount READ unresolvedConflictCount NOTIFY unresolvedConflictCountChanged)

public:
    static constexpr const char *ChooseATitle = "Choose A";
    static constexpr const char *ChooseBTitle = "Choose B";

    static TSUnsupportedMergeViewController *newViewController();
    ~TSUnsupportedMergeViewController() override;

    QObject *dataController() { return this; }
    // 1 until a side is chosen, then 0.
    quint64 unresolvedConflictCount() const;
    // The side buttons, A's first.
    QButtonGroup *sideButtons() const { return m_sideButtons; }

    TSDocument *document() const override;
    void setDocumentViewController(TSDocumentViewController *documentViewController) override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;

    Q_INVOKABLE void chooseAMenuItemAction(QObject *sender = nullptr);
    Q_INVOKABLE void chooseBMenuItemAction(QObject *sender = nullptr);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;

signals:
    void unresolvedConflictCountChanged();

protected:
    void loadView() override;

private:
    TSUnsupportedMergeViewController() = default;

    TSMergeDocument *mergeDocument() const;
    void chooseSide(qint32 side);
    void sideDidChange();

    QButtonGroup *m_sideButtons = nullptr;
    QMetaObject::Connection m_sideConnection;
};
