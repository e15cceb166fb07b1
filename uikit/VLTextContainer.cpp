/*
 * Describes the area for text and tells its layout manager when the size or padding really
 * changes; the tracking flags are only stored.
 */
#include "VLTextContainer.h"

#include "VLLayoutManager.h"

// Room kept free at the right of every line fragment.
static constexpr double kFragmentNarrowing = 18;

VLTextContainer::VLTextContainer(QSizeF size)
    : m_size(size)
{
}

VLTextContainer::~VLTextContainer() = default;

void VLTextContainer::setSize(QSizeF size)
{
    // Setting the same size again must not cost a new layout.
    if (size == m_size)
        return;
    m_size = size;
    geometryDidChange();
}

void VLTextContainer::setLineFragmentPadding(double padding)
{
    if (padding == m_lineFragmentPadding)
        return;
    m_lineFragmentPadding = padding;
    geometryDidChange();
}

bool VLTextContainer::isSimpleRectangularTextContainer() const
{
    return true;
}

QRectF VLTextContainer::lineFragmentRectForProposedRect(const QRectF &proposedRect, VLInteger, Qt::LayoutDirection,
                                                        QRectF *remainingRect) const
{
    if (remainingRect)
        *remainingRect = QRectF();
    // The left edge stays and the right one moves in: a proposed width of 200 becomes 182.
    QRectF fragment = proposedRect;
    fragment.setWidth(proposedRect.width() - kFragmentNarrowing);
    return fragment;
}

void VLTextContainer::geometryDidChange()
{
    // A container not yet given to a layout manager has no one to tell.
    if (m_layoutManager)
        m_layoutManager->textContainerChangedGeometry(this);
}
