/*
 * Sets a commit graph of fixed width to the left of a content widget that takes the remaining
 * space. The gutter width is kept as a double, while the graph gets it rounded, so 20.4 becomes 20
 * and 20.6 becomes 21. Before reuse, the content is reset first and then the graph's row is
 * cleared.
 */
#include "TSLCommitGraphCellView.h"

#include "TSLCommitGraphView.h"

#include <QHBoxLayout>
#include <QMetaObject>

#include <cmath>

TSLCommitGraphCellView::TSLCommitGraphCellView(QWidget *contentView, double gutterWidth, QWidget *parent)
    : QWidget(parent)
    , m_graphView(new TSLCommitGraphView(this))
    , m_contentView(contentView)
    , m_gutterWidth(gutterWidth)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_graphView->setFixedWidth(int(std::lround(gutterWidth)));
    m_graphView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(m_graphView);
    if (contentView)
        layout->addWidget(contentView, 1);
}

QWidget *TSLCommitGraphCellView::contentView() const
{
    return m_contentView.data();
}

void TSLCommitGraphCellView::setGutterWidth(double gutterWidth)
{
    if (gutterWidth == m_gutterWidth)
        return;
    m_gutterWidth = gutterWidth;
    m_graphView->setFixedWidth(int(std::lround(gutterWidth)));
}

void TSLCommitGraphCellView::prepareForReuse()
{
    // Looked up by name at run time, so content without an invokable prepareForReuse() is simply
    // left as it is.
    if (m_contentView && m_contentView->metaObject()->indexOfMethod("prepareForReuse()") >= 0)
        QMetaObject::invokeMethod(m_contentView, "prepareForReuse");
    m_graphView->setRow(nullptr);
}
