#pragma once

#include <QPointer>
#include <QWidget>

class TSLCommitGraphView;

// A commit list's cell: the graph gutter of a fixed width on the left, the
// row's content beside it to the right edge, both of full height. Main thread.
class TSLCommitGraphCellView : public QWidget
{
    Q_OBJECT
public:
    TSLCommitGraphCellView(QWidget *contentView, double gutterWidth, QWidget *parent = nullptr);

    TSLCommitGraphView *graphView() const { return m_graphView; }
    QWidget *contentView() const;
    double gutterWidth() const { return m_gutterWidth; }
    // The gutter changes only for a different width.
    void setGutterWidth(double gutterWidth);
    // A reused cell draws no graph until it is given the next row; the
    // content is reset through its own prepareForReuse() slot when it has one.
    void prepareForReuse();

private:
    TSLCommitGraphView *m_graphView;
    QPointer<QWidget> m_contentView;
    double m_gutterWidth;
};
