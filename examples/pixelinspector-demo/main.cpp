/*
 * Shows two images side by side with the pixel inspector's panel and feeds it from the mouse. An
 * image view turns the pointer into a document point and passes it to the coordinator, which has a
 * data source for the images and for mapping that point back to a pixel. A double-click locks the
 * readout and a press releases it. With --moves a timer plays a fixed series of these actions and
 * prints the panel's state after them.
 */
#include "TSFile.h"
#include "TSLCIImage.h"
#include "TSLHexValueView.h"
#include "TSLImagePixelInspectorController.h"
#include "TSLImagePixelInspectorCoordinator.h"
#include "TSLImagePixelInspectorCoordinatorDataSource.h"
#include "TSLImagePixelInspectorViewController.h"
#include "TSLPixelInspectorState.h"
#include "TSLReduceMotion.h"
#include "TSLSwatchAndHexView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Both images at the document's origin, one document point per pixel; the
// document's y runs up from the bottom, image points run down from the top.
class DemoDataSource : public TSLImagePixelInspectorCoordinatorDataSource
{
public:
    // Index 0 is A and index 1 is B, here and in hasAlpha. Both arrays are filled before the
    // coordinator gets the source.
    TSLCIImage images[2];
    // As decoded: the inspector's images all carry an alpha channel.
    bool hasAlpha[2] = {false, false};

    TSLCIImage pixelInspectorImageA() const override { return images[0]; }
    TSLCIImage pixelInspectorImageB() const override { return images[1]; }
    PLColorSpace pixelInspectorNativeColorSpaceA() const override { return space(images[0]); }
    PLColorSpace pixelInspectorNativeColorSpaceB() const override { return space(images[1]); }
    QRectF pixelInspectorContentRectA() const override { return images[0].extent(); }
    QRectF pixelInspectorContentRectB() const override { return images[1].extent(); }
    // No file is reported for either side, even when the image was read from a path.
    std::shared_ptr<TSFile> pixelInspectorFileA() const override { return nullptr; }
    std::shared_ptr<TSFile> pixelInspectorFileB() const override { return nullptr; }
    bool pixelInspectorImageHasAlphaA() const override { return hasAlpha[0]; }
    bool pixelInspectorImageHasAlphaB() const override { return hasAlpha[1]; }
    QString pixelInspectorCoordinatesTextForDocumentPoint(QPointF point, const TSLImagePixelSample *,
                                                          const TSLImagePixelSample *) const override
    {
        return QString::asprintf("Coordinates: (%.2f, %.2f)", point.x(), point.y());
    }
    bool pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint, bool *inside) const override
    {
        return map(images[0], point, imagePoint, inside);
    }
    bool pixelInspectorMapDocumentPointToImagePointB(QPointF point, QPointF *imagePoint, bool *inside) const override
    {
        return map(images[1], point, imagePoint, inside);
    }

private:
    // A null image gives a default-constructed colour space, so its own is never asked for.
    static PLColorSpace space(const TSLCIImage &image)
    {
        return image.isNull() ? PLColorSpace() : PLColorSpace::fromQColorSpace(image.colorSpace());
    }
    // Both outputs are written before the null check, so a caller that ignores the result still
    // reads a zero point and false. A true result means only that there is an image; whether the
    // point lies on it is told by inside.
    static bool map(const TSLCIImage &image, QPointF point, QPointF *imagePoint, bool *inside)
    {
        *imagePoint = QPointF();
        *inside = false;
        if (image.isNull())
            return false;
        // Flips y: in an image 180 high, document point (30, 150) becomes image point (30, 30).
        // The hit test allows one extra pixel on each side, so for a width of 240 an x from -1 to
        // 241 still counts as inside.
        const QRectF extent = image.extent();
        *imagePoint = QPointF(point.x(), extent.height() - point.y());
        *inside = extent.adjusted(-1, -1, 1, 1).contains(point);
        return true;
    }
};

// One image at 1:1 that reports the pointer in document coordinates.
class DemoImageView : public QLabel
{
public:
    // The event handlers call these three without checking them, so each must be set before the
    // view gets mouse events; calling an empty std::function throws.
    std::function<void(QPointF)> hovered;
    std::function<void(QPointF)> doubleClicked;
    std::function<void(QPointF)> clicked;

    explicit DemoImageView(const QImage &image)
    {
        setPixmap(QPixmap::fromImage(image));
        // The fixed size keeps the layout from stretching the label, so one widget point stays one
        // image pixel.
        setFixedSize(image.size());
        // Without tracking, Qt sends move events only while a button is held, and plain hovering
        // would report nothing.
        setMouseTracking(true);
    }

    // Widget y runs down and document y runs up, so in a view 180 high the local point (30, 30)
    // becomes (30, 150). The data source's map undoes this flip.
    QPointF documentPoint(QPointF local) const { return QPointF(local.x(), height() - local.y()); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override { hovered(documentPoint(event->position())); }
    void mousePressEvent(QMouseEvent *event) override { clicked(documentPoint(event->position())); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { doubleClicked(documentPoint(event->position())); }
};

// Reads the image at path, or draws one when the path is empty or the file cannot be read. A read
// error is printed but does not stop the demo.
QImage demoImage(const QString &path, int variant)
{
    if (!path.isEmpty()) {
        QImageReader reader(path);
        // Applies the orientation stored in the file, which QImageReader otherwise leaves to the
        // caller.
        reader.setAutoTransform(true);
        const QImage read = reader.read();
        if (!read.isNull())
            return read;
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(reader.errorString()));
    }
    // A hue sweep; the second image is warmer and carries a grey block.
    QImage image(240, 180, QImage::Format_RGB888);
    // Hue follows x and saturation follows y, from 0.3 in the top row to nearly 1 in the bottom
    // one. Pixel (120, 90) gets hue 0.5 and saturation 0.65.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsvF(x / 240.0, 0.3 + 0.7 * y / 180.0, 0.9));
    // The tint is painted last and so covers the block too. At alpha 40 of 255, about 16 percent,
    // the grey 128 becomes roughly (148, 120, 108).
    if (variant == 1) {
        QPainter painter(&image);
        painter.fillRect(60, 40, 60, 50, QColor(128, 128, 128));
        painter.fillRect(QRect(0, 0, 240, 180), QColor(255, 80, 0, 40));
    }
    // Only tags the pixels as sRGB; setColorSpace converts nothing.
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// Puts the panel's current state on one line. The first arg call fills %1 to %5 together and
// leaves %6 for the second, which prints a dash when there is no delta value.
QString demoReadout(TSLImagePixelInspectorViewController *controller)
{
    const TSLPixelInspectorState &state = *controller->state();
    return QStringLiteral("%1 | A %2 %3 | B %4 %5 | delta %6")
        .arg(state.lastCoordinatesText, state.lastCoordinateTextA,
             controller->swatchAndHexView()->hexValueViewA()->shownValue().string, state.lastCoordinateTextB,
             controller->swatchAndHexView()->hexValueViewB()->shownValue().string)
        .arg(state.lastHasDeltaValue ? QString::number(state.lastDeltaValue, 'f', 3) : QStringLiteral("-"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    // removeAll also takes the flag out of the list, so what remains are the image paths, wherever
    // the flag stood.
    const bool scripted = arguments.removeAll(QStringLiteral("--moves")) > 0;
    if (scripted)
        TSLSetReduceMotionOverride(true);

    // Declared before the coordinator, which keeps a pointer to it, and therefore destroyed after
    // it.
    DemoDataSource source;
    QImage shown[2];
    for (int side = 0; side < 2; ++side) {
        // value() gives an empty string for a missing argument, so with one path A is the file and
        // B is the drawn picture.
        shown[side] = demoImage(arguments.value(side), side);
        source.images[side] = TSLCIImage(shown[side]);
        source.hasAlpha[side] = shown[side].hasAlphaChannel();
    }
    TSLImagePixelInspectorCoordinator coordinator(std::make_unique<TSLImagePixelInspectorController>());
    coordinator.setDataSource(&source);
    TSLImagePixelInspectorViewController *inspector = coordinator.viewController();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pixel Inspector"));
    auto *row = new QHBoxLayout(&window);
    DemoImageView *views[2];
    for (int side = 0; side < 2; ++side) {
        views[side] = new DemoImageView(shown[side]);
        views[side]->hovered = [&coordinator](QPointF point) { coordinator.updateForDocumentPoint(point); };
        // The point is sent before the freeze, so the locked readout belongs to the pixel that was
        // double-clicked.
        views[side]->doubleClicked = [&coordinator, inspector](QPointF point) {
            coordinator.updateForDocumentPoint(point);
            inspector->setFrozen(true);
        };
        // A press acts only on a frozen panel. Qt delivers a press ahead of the double-click
        // event, so double-clicking a frozen panel first releases it and then locks it at the new
        // point.
        views[side]->clicked = [&coordinator, inspector](QPointF point) {
            if (!inspector->isFrozen())
                return;
            coordinator.updateForDocumentPoint(point);
            inspector->setFrozen(false);
        };
        row->addWidget(views[side], 0, Qt::AlignTop);
    }
    row->addWidget(coordinator.contentViewController()->view());
    window.resize(1000, 900);
    window.show();
    coordinator.setSidebarVisible(true);
    coordinator.updateMaximaCache();

    if (!scripted)
        return application.exec();

    // Moves over both images, the lock, moves that the lock ignores, the
    // options menu's two settings; each step prints what the panel shows.
    QTextStream out(stdout);
    // sendEvent runs the handler at once, so the hover callback has returned by the time this
    // does. The local point has y running down, as in a real event.
    auto moveTo = [&views](int side, QPoint local) {
        QMouseEvent move(QEvent::MouseMove, local, views[side]->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(views[side], &move);
    };
    auto *steps = new QTimer(&application);
    int step = 0;
    QObject::connect(steps, &QTimer::timeout, &application, [&] {
        // One case runs per tick. Moves and their printout are in separate cases, so the panel has
        // 400 ms to settle: the move in case 1 is printed by case 2.
        switch (step++) {
        case 0:
            moveTo(0, QPoint(30, 30));
            break;
        case 1:
            moveTo(1, QPoint(90, 60));
            break;
        case 2:
            out << "moved: " << demoReadout(inspector) << Qt::endl;
            inspector->toggleFreeze();
            // Sent after the freeze, so that the "locked" line can be compared with the "moved"
            // line.
            moveTo(0, QPoint(200, 150));
            break;
        case 3:
            out << "locked: " << demoReadout(inspector) << Qt::endl;
            break;
        case 4: {
            QMenu *menu = inspector->makeOptionsMenu();
            for (QAction *item : menu->actions()) {
                item->trigger();
                out << "option: " << item->text() << " " << (item->isChecked() ? "now on" : "now off") << Qt::endl;
            }
            delete menu;
            // popup() returns at once, unlike exec(), so the timer goes on and the next step
            // prints with this second menu open.
            inspector->makeOptionsMenu()->popup(window.mapToGlobal(QPoint(760, 500)));
            break;
        }
        case 5:
            out << "settled: " << demoReadout(inspector) << Qt::endl;
            break;
        default:
            // Stops only the timer. The window stays open until the user closes it.
            steps->stop();
            break;
        }
    });
    steps->start(400);
    return application.exec();
}
