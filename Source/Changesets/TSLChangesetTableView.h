#pragma once

#include "TSLVimKeyTableView.h"

// The changeset's file table: knows while a mouse button is down in it (the
// list defers selection changes from the changeset until it is released)
// and sends the space bar to its delegate's preview instead of moving the
// selection. Main thread only.
class TSLChangesetTableView : public TSLVimKeyTableView
{
    Q_OBJECT

public:
    explicit TSLChangesetTableView(QWidget *parent = nullptr);

    bool isMouseDownInProgress() const { return m_mouseDownInProgress; }
    // Without it, a press below the rows leaves the selection as it is.
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_mouseDownInProgress = false;
    bool m_allowsEmptySelection = true;
};
