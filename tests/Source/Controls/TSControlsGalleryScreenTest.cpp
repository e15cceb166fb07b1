#include "GalleryScreenSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool controlsGalleryIsShown(const QImage &screen)
{
    return screen.width() >= 1200 && screen.pixelColor(590, 4) == QColor(240, 240, 240)
        && screen.pixelColor(1190, 4) == QColor(40, 40, 40);
}

// Whether a pixel of the half (x from left to left + 600) is within a few
// levels of the colour.
bool halfShows(const QImage &screen, int left, const QColor &colour)
{
    for (int y = 0; y < std::min(screen.height(), 900); ++y)
        for (int x = left; x < left + 600; ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= 4 && std::abs(pixel.green() - colour.green()) <= 4
                && std::abs(pixel.blue() - colour.blue()) <= 4)
                return true;
        }
    return false;
}

// The gallery program on this virtual screen; the screenshot is kept for a look.
TEST(ControlsGalleryScreen, ShowsTheControlsInBothAppearances)
{
    const QImage screen = galleryScreen(QStringLiteral(CONTROLS_GALLERY_PROGRAM), controlsGalleryIsShown,
                                        QStringLiteral("controls-gallery.png"));
    ASSERT_TRUE(controlsGalleryIsShown(screen));

    // Without a window manager the window may never become active: the
    // buttons then draw their gradients at half strength over the background.
    auto halfOver = [](const QColor &colour, const QColor &background) {
        return QColor((colour.red() + background.red() + 1) / 2, (colour.green() + background.green() + 1) / 2,
                      (colour.blue() + background.blue() + 1) / 2);
    };
    for (const auto &[left, background] : {std::pair{0, QColor(240, 240, 240)}, std::pair{600, QColor(40, 40, 40)}}) {
        SCOPED_TRACE(left);
        for (const QColor &scheme : {QColor(66, 161, 236), QColor(18, 159, 21)})
            EXPECT_TRUE(halfShows(screen, left, scheme) || halfShows(screen, left, halfOver(scheme, background)))
                << "the blue button's top and the green one's bottom, " << qPrintable(scheme.name());
    }
}

} // namespace
