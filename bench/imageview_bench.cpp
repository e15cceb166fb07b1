// The time to paint one frame of a 24-megapixel image (6000 x 4000) in a
// 1600 x 1000 image view at zoom factors 0.1, 1 and 16: the view's
// transparency background (the 12-point checkerboard), the render view's
// visible rectangle and the crosshair layer, as a window's backing store
// gets them. The display copies
// are made before the timing starts (once per image); their making is timed
// on its own.

#include "ImageViewDemoFixture.h"
#include "TSLCIImage.h"
#include "TSLImageDisplayPyramid.h"
#include "TSLImageView.h"
#include "TSThemeColors.h"

#include <QApplication>

#include <benchmark/benchmark.h>

static const QImage &fixture()
{
    static const QImage image = imageViewDemoFixture(6000, 4000);
    return image;
}

static void BM_PaintFrame(benchmark::State &state)
{
    const double zoomFactor = state.range(0) / 100.0;
    TSLImageView view;
    view.resize(1600, 1000);
    view.setTransparencyColor(checkerboardPatternColorWithSize(12, Qt::white, secondaryCheckerBoardColor()));
    view.show();
    const TSLCIImage image(fixture());
    view.setImage(image);
    view.setZoomFactor(zoomFactor);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&frame); // makes the display copies
    for (auto _ : state) {
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(QStringLiteral("zoom factor %1").arg(zoomFactor).toStdString());
}
BENCHMARK(BM_PaintFrame)->Arg(10)->Arg(100)->Arg(1600)->Unit(benchmark::kMillisecond);

static void BM_MakeDisplayCopies(benchmark::State &state)
{
    for (auto _ : state) {
        const TSLCIImage image(fixture());
        benchmark::DoNotOptimize(image.displayCopies().level(TSLImageDisplayPyramid::levelForScale(0.1)).constBits());
    }
}
BENCHMARK(BM_MakeDisplayCopies)->Unit(benchmark::kMillisecond);
