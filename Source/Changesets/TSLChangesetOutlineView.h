#pragma once

#include <QElapsedTimer>
#include <QTreeView>

class QObject;

// What the changeset outline asks of its delegate: the space bar previews
// the selected file.
class TSLChangesetOutlineViewDelegate
{
public:
    virtual ~TSLChangesetOutlineViewDelegate() = default;
    virtual void quickLookSelection(QObject *sender) = 0;
};

// The changeset's folder outline: knows while a mouse button is down in it
// (the outline defers its rebuilds and selection changes until it is
// released) and how long the second click of a double click may still come
// (rebuilds wait for that too: one that replaced the rows between the clicks
// would turn the double click into a single click), and sends the space bar
// to its delegate's preview instead of moving the selection. Main thread only.
class TSLChangesetOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit TSLChangesetOutlineView(QWidget *parent = nullptr);

    bool isMouseDownInProgress() const { return m_mouseDownInProgress; }
    // Milliseconds until the double-click interval since the last release has passed; 0 once it has.
    int doubleClickWaitRemaining() const;
    TSLChangesetOutlineViewDelegate *outlineDelegate() const { return m_outlineDelegate; }
    void setOutlineDelegate(TSLChangesetOutlineViewDelegate *delegate) { m_outlineDelegate = delegate; }
    // No type-select: letters would jump between rows by their names.
    void keyboardSearch(const QString &) override { }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A row that cannot be selected (a folder) leaves the selection as it is.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    bool m_mouseDownInProgress = false;
    QElapsedTimer m_sinceRelease;
    TSLChangesetOutlineViewDelegate *m_outlineDelegate = nullptr;
};
