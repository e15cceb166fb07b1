#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The imported kit's root view of an image scope: the merge-choice bar
// across the top (in a merge), the comparison filling the middle and the
// scope's bottom toolbar under it. Null empties a slot; a view that is
// replaced is taken out and left to its owner. Main thread only.
class TSImageScopeContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit TSImageScopeContainerView(QWidget *parent = nullptr);

    // The kit's maker of an empty container.
    static TSImageScopeContainerView *containerView();

    QWidget *mergeConflictView() const { return m_slots[MergeConflict]; }
    void setMergeConflictView(QWidget *view) { install(MergeConflict, view); }
    QWidget *contentView() const { return m_slots[Content]; }
    void setContentView(QWidget *view) { install(Content, view); }
    QWidget *toolbarView() const { return m_slots[Toolbar]; }
    void setToolbarView(QWidget *view) { install(Toolbar, view); }
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden);

private:
    enum Slot { MergeConflict, Content, Toolbar, SlotCount };

    void install(Slot slot, QWidget *view);

    QVBoxLayout *m_column;
    QPointer<QWidget> m_slots[SlotCount];
    bool m_toolbarHidden = false;
};
