// Shows one image in an image view: a file given on the command line, or a
// generated 4000 x 3000 picture with transparent parts. Drag to pan (the
// next wheel turn after dragging past an edge snaps back), "+" and "-" step
// the zoom, "0" fits, "1" shows actual pixels; the transparency follows the
// image settings. With --screenshot PATH it saves a picture of the window
// and quits.

#include "ImageViewDemoFixture.h"
#include "TSCoreImageRep.h"
#include "TSLCIImage.h"
#include "TSLImageLoadingView.h"
#include "TSLImageTransparencyBackgroundController.h"
#include "TSLImageView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("image"), QStringLiteral("The image to show."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("path"));
    parser.addOption(screenshot);
    parser.process(application);

    QWidget window;
    window.resize(1000, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new TSLImageView;
    layout->addWidget(view);
    view->setCurrentToolMode(TSLImageToolModePan);
    view->setCurrentZoomMode(TSLImageZoomModeFit);

    TSLImageTransparencyBackgroundController transparency;
    transparency.setUpdateHandler([view](const QBrush &brush) { view->setTransparencyColor(brush); });
    transparency.start();

    auto *badge = new TSLImageLoadingView(view);
    const auto placeBadge = [badge, view] {
        badge->resize(badge->sizeHint() * 1.2);
        badge->move((view->width() - badge->width()) / 2, (view->height() - badge->height()) / 2);
    };

    const auto shortcut = [&window](const char *key, auto action) {
        QObject::connect(new QShortcut(QKeySequence(QString::fromLatin1(key)), &window), &QShortcut::activated, action);
    };
    shortcut("+", [view] { view->zoomIn(); });
    shortcut("=", [view] { view->zoomIn(); });
    shortcut("-", [view] { view->zoomOut(); });
    shortcut("0", [view] { view->zoomImageToFit(); });
    shortcut("1", [view] { view->zoomImageToActualSize(); });

    window.show();
    badge->showWithText(QStringLiteral("Loading Image…"));
    placeBadge();

    // The picture comes in after the first frame, as a scope's images do.
    QTimer::singleShot(300, &window, [&] {
        QImage image;
        if (!parser.positionalArguments().isEmpty()) {
            // Read as the image importers read it: oriented, within the size limit.
            PLError error;
            const auto rep
                = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(parser.positionalArguments().constFirst()), &error);
            if (rep)
                image = rep->ciImage();
            else
                QMessageBox::warning(&window, QStringLiteral("Image View"), error.localizedDescription());
        } else {
            image = imageViewDemoFixture(4000, 3000);
        }
        view->setImage(TSLCIImage(image));
        view->zoomImageToFit(false);
        badge->hideWithAnimation();
        if (parser.isSet(screenshot))
            QTimer::singleShot(500, &window, [&] {
                window.grab().save(parser.value(screenshot));
                application.quit();
            });
    });
    return application.exec();
}
