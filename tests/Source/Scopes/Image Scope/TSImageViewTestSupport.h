#pragma once

#include "TSLCIImage.h"
#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"

#include <QImage>
#include <QTest>

#include <memory>

// An image of the given size, every pixel of one colour.
inline TSLCIImage solidImage(int width, int height, QColor color = Qt::red)
{
    QImage pixels(width, height, QImage::Format_RGBA8888);
    pixels.fill(color);
    return TSLCIImage(pixels);
}

// A shown image view of the given size.
inline std::unique_ptr<TSLImageView> shownImageView(int width = 400, int height = 300)
{
    auto view = std::make_unique<TSLImageView>();
    view->resize(width, height);
    view->show();
    return view;
}

// A window's resize reaches its children through the window system.
inline bool resizeTopLevel(TSLImageView &view, int width, int height)
{
    view.resize(width, height);
    return QTest::qWaitFor([&view, width, height] { return view.scrollView()->size() == QSize(width, height); });
}

// Waits until no zoom or snap-back runs.
inline bool waitForAnimations(TSLImageView &view)
{
    return QTest::qWaitFor([&view] { return !view.scrollView()->isAnimating(); }, 2000);
}
