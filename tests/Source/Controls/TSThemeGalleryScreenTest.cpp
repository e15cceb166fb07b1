#include "GalleryScreenSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Whether the screen shows the gallery: its two halves' backgrounds at their places.
bool galleryIsShown(const QImage &screen)
{
    return screen.width() >= 1040 && screen.pixelColor(516, 8) == QColor(240, 240, 240)
        && screen.pixelColor(1036, 8) == QColor(40, 40, 40);
}

// The gallery program on this virtual screen: the pictures and colours of both
// appearances, which the screenshot keeps for a look.
TEST(ThemeGalleryScreen, ShowsTheLightAndDarkHalves)
{
    const QImage screen
        = galleryScreen(QStringLiteral(THEME_GALLERY_PROGRAM), galleryIsShown, QStringLiteral("theme-gallery.png"));
    ASSERT_TRUE(galleryIsShown(screen));

    // The modified swatch: opaque enough to differ from each half's background,
    // lighter over the light background than over the dark one.
    const QColor lightSwatch = screen.pixelColor(50, 220);
    const QColor darkSwatch = screen.pixelColor(520 + 50, 220);
    EXPECT_NE(lightSwatch, QColor(240, 240, 240));
    EXPECT_NE(darkSwatch, QColor(40, 40, 40));
    EXPECT_GT(lightSwatch.blue(), lightSwatch.red());
    EXPECT_GT(darkSwatch.blue(), darkSwatch.red());
    // The first icon (A, tinted in the modified colour) drew something.
    bool tinted = false;
    for (int y = 40; y < 72; ++y)
        for (int x = 12; x < 44; ++x)
            tinted = tinted || screen.pixelColor(x, y) != QColor(240, 240, 240);
    EXPECT_TRUE(tinted);

    // The styled commit message: text in each half's own colour below the avatars.
    auto hasTextPixel = [&](int left, bool dark) {
        for (int y = 560; y < std::min(screen.height(), 850); ++y)
            for (int x = left + 12; x < left + 500; ++x) {
                const int gray = qGray(screen.pixel(x, y));
                if (dark ? gray > 200 : gray < 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasTextPixel(0, false));
    EXPECT_TRUE(hasTextPixel(520, true));
}

} // namespace
