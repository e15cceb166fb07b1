#pragma once

#include "QKView.h"

#include <QColor>
#include <QImage>

// A part of a VLScroller (its slot or its knob), drawn as a three-part
// image: start cap, centre fill stretched along the scroller, end cap, at
// 75 % opacity; the alternate images while the window is inactive. The
// application subclasses the slot to mark positions on it, drawing after the
// base in drawRect(). Owned by its scroller; main thread only.
class VLScrollerPart : public QKView
{
    Q_OBJECT

public:
    explicit VLScrollerPart(QWidget *parent = nullptr);

    // The scroller's orientation.
    bool isVertical() const;

    QImage startCapImage() const { return m_startCapImage; }
    void setStartCapImage(const QImage &image);
    QImage endCapImage() const { return m_endCapImage; }
    void setEndCapImage(const QImage &image);
    QImage centerFillImage() const { return m_centerFillImage; }
    void setCenterFillImage(const QImage &image);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QImage startCapImageAlternate() const { return m_startCapImageAlternate; }
    void setStartCapImageAlternate(const QImage &image);
    QImage endCapImageAlternate() const { return m_endCapImageAlternate; }
    void setEndCapImageAlternate(const QImage &image);
    QImage centerFillImageAlternate() const { return m_centerFillImageAlternate; }
    void setCenterFillImageAlternate(const QImage &image);
    QColor backgroundColorAlternate() const { return m_backgroundColorAlternate; }
    void setBackgroundColorAlternate(const QColor &color) { m_backgroundColorAlternate = color; }

    // Whether the active look applies: the window is the active one.
    bool isActive() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Sets the background colour as the painter's brush (it fills nothing),
    // then draws the images.
    virtual void drawRect(QPainter *painter, const QRectF &rect);
    void drawImagesInRect(QPainter *painter, const QRectF &rect);

private:
    QImage m_startCapImage;
    QImage m_endCapImage;
    QImage m_centerFillImage;
    QColor m_backgroundColor;
    QImage m_startCapImageAlternate;
    QImage m_endCapImageAlternate;
    QImage m_centerFillImageAlternate;
    QColor m_backgroundColorAlternate;
};
