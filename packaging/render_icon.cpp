// Renders the application's scalable icon to the square PNG sizes of the
// icon theme: render-icon ICON.svg OUTPUT_FOLDER SIZE... writes
// OUTPUT_FOLDER/SIZExSIZE/apps/<icon name>.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render-icon ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: %s is not a valid SVG image\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    // Only the last suffix is dropped: a.b.svg gives a.b.png.
    const QString fileName = QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    for (int index = 3; index < argc; ++index) {
        // Text that is not a number converts to 0, so one test rejects it along with zero and
        // negative sizes. Sizes handled before it have already been written.
        const int size = QByteArray(argv[index]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "render-icon: %s is not a size\n", argv[index]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before the icon is drawn over
        // it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Ends painting before the image is saved.
        painter.end();
        // Both places take the same number: 48 gives 48x48/apps.
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = output.filePath(folder + u'/' + fileName);
        // mkpath also succeeds when the folder already exists, so a repeated run overwrites the
        // images.
        if (!output.mkpath(folder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
