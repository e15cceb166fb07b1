#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class TSLImageView;

// Draws the image of an image view over the view's transparency rendition:
// only the part inside the visible area plus the border, at device pixels, nearest-neighbour where an image pixel
// covers one device pixel or more and bilinear below, from the image's
// display copies. It lies under the image view's transparent scroll view and
// reaches borderWidth points beyond the image view on every side. It draws
// only when marked for display. Owned by the image view; main thread only.
class TSLMTKView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLMTKView(TSLImageView *imageView);

    TSLImageView *imageView() const { return m_imageView; }

    // The colour drawn under the image; the transparent colour draws nothing.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }

    // The visible part of the document, in document coordinates.
    QRectF viewPort() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TSLImageView> m_imageView;
    QColor m_backgroundColor = Qt::transparent;
    double m_borderWidth = 0;
};
