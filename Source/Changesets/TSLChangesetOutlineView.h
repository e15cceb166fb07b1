#pragma once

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
// released) and sends the space bar to its delegate's preview instead of
// moving the selection. Main thread only.
class TSLChangesetOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit TSLChangesetOutlineView(QWidget *parent = nullptr);

    bool isMouseDownInProgress() const { return m_mouseDownInProgress; }
    TSLChangesetOutlineViewDelegate *outlineDelegate() const { return m_outlineDelegate; }
    void setOutlineDelegate(TSLChangesetOutlineViewDelegate *delegate) { m_outlineDelegate = delegate; }
    // No type-select: letters would jump between rows by their names.
    void keyboardSearch(const QString &) override {}

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A row that cannot be selected (a folder) leaves the selection as it is.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    bool m_mouseDownInProgress = false;
    TSLChangesetOutlineViewDelegate *m_outlineDelegate = nullptr;
};
