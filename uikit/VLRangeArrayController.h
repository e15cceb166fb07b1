#pragma once

#include "VLRange.h"

#include <QList>
#include <QObject>

// The arranged list of found character ranges and the selected one, as the
// text view controller keeps its search results. The two properties notify
// under their key names (VLArrangedObjectsKey, VLSelectionIndexKey), so that
// observers and bindings can follow them. Main thread only.
class VLRangeArrayController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QList<VLRange> arrangedObjects READ arrangedObjects WRITE setArrangedObjects NOTIFY arrangedObjectsChanged)
    Q_PROPERTY(qsizetype selectionIndex READ selectionIndex WRITE setSelectionIndex NOTIFY selectionIndexChanged)

public:
    // No selection.
    static constexpr qsizetype NoSelection = -1;

    explicit VLRangeArrayController(QObject *parent = nullptr);

    QList<VLRange> arrangedObjects() const { return m_arrangedObjects; }
    // Replacing the list selects nothing.
    void setArrangedObjects(const QList<VLRange> &ranges);
    qsizetype selectionIndex() const { return m_selectionIndex; }
    // An index outside the list selects nothing.
    void setSelectionIndex(qsizetype index);

signals:
    void arrangedObjectsChanged();
    void selectionIndexChanged();

private:
    QList<VLRange> m_arrangedObjects;
    qsizetype m_selectionIndex = NoSelection;
};
