#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

// The imported kit's container of one comparison: a path bar across the
// top, one shelf below it (setting a shelf replaces the one there), the
// content filling the rest, and an inspector along the trailing edge that
// takes its width from the content. Hidden views take no room; null empties
// a slot. A view that is replaced is taken out and left to its owner. Main
// thread only.
class TSLComparisonContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLComparisonContainerView(QWidget *parent = nullptr);

    // The kit's maker of an empty container.
    static TSLComparisonContainerView *containerView();

    QWidget *pathBarView() const { return m_pathBarView; }
    void setPathBarView(QWidget *view);
    QWidget *shelfView() const { return m_shelfView; }
    void setShelfView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    QWidget *inspectorView() const { return m_inspectorView; }
    void setInspectorView(QWidget *view);

private:
    void install(QPointer<QWidget> &slot, QWidget *view, QBoxLayout *layout, int index, int stretch);

    QBoxLayout *m_column = nullptr;
    QBoxLayout *m_row = nullptr;
    QPointer<QWidget> m_pathBarView;
    QPointer<QWidget> m_shelfView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_inspectorView;
};
