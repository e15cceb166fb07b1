#pragma once

#include <QImage>

#include <deque>

// The copies of an image that the screen is drawn from: the image in sRGB as
// 8-bit premultiplied ARGB (the format QPainter draws fastest), and halved
// copies of it for small zoom factors, each made once on first use (a
// reduced level is made without the full-size copy when that is not made
// yet). A frame never converts the whole image. Main thread only.
class TSLImageDisplayPyramid
{
public:
    explicit TSLImageDisplayPyramid(QImage source);

    // Level 0 is full size; level k is halved k times (rounded up).
    const QImage &level(int k) const;

    // The level to draw at s device pixels per image pixel: the smallest copy
    // that still has at least one pixel per device pixel, so that bilinear
    // sampling never skips pixels.
    static int levelForScale(double s);

private:
    // Level k halved from the nearest finer level made, or from the source.
    // The levels between are steps that are not kept: a large picture shown
    // reduced holds only the copy it is drawn from, not every finer one (a
    // quarter of the image's size more), and zooming in makes them when
    // they are drawn.
    QImage madeLevel(int k) const;
    // Whether an image of this size is large enough to be halved once more.
    static bool hasLevelAfter(const QSize &size);

    QImage m_source;
    // A deque keeps handed-out levels in place; a level not made yet is null.
    mutable std::deque<QImage> m_levels;
};
