#pragma once

#include "TSChangesetItem.h"

#include <QList>
#include <QString>

class TSChangesetDocumentViewController;

// Steps a changeset window from file to file: through the listed items (the
// unsupported ones passed over when the setting asks), selecting the first
// or last change of the file it arrives at and naming it in an overlay.
// Owned by the window's content controller; main thread only.
class TSChangesetItemNavigator
{
public:
    static inline const QString SkipsUnsupportedItemsKey
        = QStringLiteral("TSCrossFileNavigateSkipsUnsupportedItemsUserDefaultsKey");

    explicit TSChangesetItemNavigator(TSChangesetDocumentViewController &window);

    QList<TSChangesetItem::Pointer> navigableChangesetItems() const;
    bool canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround);
    // Boundary change selection: 0 going forward, 1 going backward. Whether it moved to another file.
    bool advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround, qint64 boundaryChangeSelection);

private:
    // The index next to the current item's, -1 at an end without wrapping
    // around, with fewer than two items or without the current item among them.
    static qsizetype adjacentIndex(const QList<TSChangesetItem::Pointer> &items,
                                   const TSChangesetItem::Pointer &current, bool forward, bool wrapAround);
    TSChangesetItem::Pointer currentChangesetItem() const;

    TSChangesetDocumentViewController &m_window;
};
