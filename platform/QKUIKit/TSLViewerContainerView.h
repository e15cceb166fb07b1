#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The imported kit's container of one viewed file: a path bar across the top
// and the content filling the rest. Null empties a slot; a view that is
// replaced is taken out and left to its owner. Main thread only.
class TSLViewerContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLViewerContainerView(QWidget *parent = nullptr);

    // The kit's maker of an empty container.
    static TSLViewerContainerView *containerView();

    QWidget *pathBarView() const { return m_pathBarView; }
    void setPathBarView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);

private:
    void install(QPointer<QWidget> &slot, QWidget *view, int index, int stretch);

    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_pathBarView;
    QPointer<QWidget> m_contentView;
};
