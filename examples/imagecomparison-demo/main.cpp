// Shows two images in a comparison view: two files given on the command
// line, or two generated pictures that differ in two blocks. The toolbar
// switches among Two-Up, One-Up, Split and Difference and holds the
// alignment item, whose popover chooses how B is aligned onto A. Space
// swaps the image in One-Up and Difference; "0" fits.

#include "ImageComparisonDemoFixture.h"
#include "ImageComparisonDemoWindow.h"
#include "TSCoreImageRep.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageTransparencyBackgroundController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QShortcut>

static QImage readImage(const QString &path, QWidget *window)
{
    // Read as the image importers read it: oriented, within the size limit.
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(path), &error);
    if (rep)
        return rep->ciImage();
    QMessageBox::warning(window, QStringLiteral("Image Comparison"), error.localizedDescription());
    return {};
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("imageA"), QStringLiteral("The first image."));
    parser.addPositionalArgument(QStringLiteral("imageB"), QStringLiteral("The second image."));
    parser.process(application);

    ImageComparisonDemoWindow window;
    window.resize(1000, 700);
    TSLImageComparisonView *view = window.view();
    TSLImageTransparencyBackgroundController transparency;
    transparency.setUpdateHandler([view](const QBrush &brush) { view->display()->setTransparencyColor(brush); });
    transparency.start();
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("0")), &window), &QShortcut::activated,
                     [view] { view->display()->zoomImageToFit(); });

    const QStringList files = parser.positionalArguments();
    QImage a = imageComparisonDemoPicture(false);
    QImage b = imageComparisonDemoPicture(true);
    if (files.size() == 2) {
        a = readImage(files[0], &window);
        b = readImage(files[1], &window);
    }
    view->display()->setCurrentZoomMode(TSLImageZoomModeFit);
    view->setImages(TSLCIImage(a), TSLCIImage(b));
    window.show();
    view->display()->zoomImageToFit(false);
    view->setFocus();
    return application.exec();
}
