#pragma once

#include "VLRange.h"

#include <QRectF>
#include <QSizeF>

class VLLayoutManager;

// The area text is laid out in: its size, whether it follows the text view's
// width or height, and the padding at both ends of each line fragment. Every
// fragment is 18 points narrower than proposed, which keeps wrapped text
// clear of the scroller laid over the view's right edge. The application
// subclasses it. Owned by its layout manager; main thread only.
class VLTextContainer
{
public:
    explicit VLTextContainer(QSizeF size = QSizeF(0, 0));
    virtual ~VLTextContainer();

    QSizeF size() const { return m_size; }
    // Tells the layout manager, which lays the text out again.
    void setSize(QSizeF size);

    bool widthTracksTextView() const { return m_widthTracksTextView; }
    void setWidthTracksTextView(bool tracks) { m_widthTracksTextView = tracks; }
    bool heightTracksTextView() const { return m_heightTracksTextView; }
    void setHeightTracksTextView(bool tracks) { m_heightTracksTextView = tracks; }

    double lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(double padding);

    virtual bool isSimpleRectangularTextContainer() const;

    // The proposed rectangle, 18 points narrower; nothing remains beside it.
    virtual QRectF lineFragmentRectForProposedRect(const QRectF &proposedRect, VLInteger characterIndex,
                                                   Qt::LayoutDirection writingDirection, QRectF *remainingRect) const;

    VLLayoutManager *layoutManager() const { return m_layoutManager; }

private:
    friend class VLLayoutManager;
    void setLayoutManager(VLLayoutManager *layoutManager) { m_layoutManager = layoutManager; }
    void geometryDidChange();

    QSizeF m_size;
    bool m_widthTracksTextView = false;
    bool m_heightTracksTextView = false;
    double m_lineFragmentPadding = 5;
    VLLayoutManager *m_layoutManager = nullptr;
};
