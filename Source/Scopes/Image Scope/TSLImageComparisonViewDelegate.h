#pragma once

#include <QPointF>

#include <optional>

class QMenu;
class TSLCIImage;
class TSLImageComparisonView;
class TSLImageView;

// What an image comparison view tells its owner. Every member is optional:
// the defaults do nothing (the hover with an image view falls back to the
// one without). The view holds its delegate without owning it. Main thread only.
class TSLImageComparisonViewDelegate
{
public:
    virtual ~TSLImageComparisonViewDelegate() = default;

    // The images are those the owner set, or null: in Two-Up only the image
    // of the half that asked.
    virtual QMenu *imageComparisonViewMenuForEvent(TSLImageComparisonView *view, const TSLCIImage &imageA,
                                                   const TSLCIImage &imageB)
    {
        return nullptr;
    }
    virtual void imageComparisonViewNeedsAppearanceUpdate(TSLImageComparisonView *view) { }
    // None leaves the placeholder where it is.
    virtual std::optional<bool> shouldShowPlaceholderImageComparisonView(TSLImageComparisonView *view)
    {
        return std::nullopt;
    }
    virtual void imageComparisonViewDidHoverAtDocumentPoint(TSLImageComparisonView *view, QPointF point) { }
    virtual void imageComparisonViewDidHoverAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                            TSLImageView *imageView)
    {
        imageComparisonViewDidHoverAtDocumentPoint(view, point);
    }
    virtual void imageComparisonViewDidSingleClickAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                                  TSLImageView *imageView)
    {
    }
    virtual void imageComparisonViewDidDoubleClickAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                                  TSLImageView *imageView)
    {
    }
    virtual void imageComparisonViewDidExitHover(TSLImageComparisonView *view) { }
    // The alignment changed through the alignment panel.
    virtual void imageComparisonViewDidChangeAlignment(TSLImageComparisonView *view) { }
};
