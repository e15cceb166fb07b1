// Drawable PDF assets: the operator table's outline against a real renderer,
// drawing upright and stretched, and the application's own assets.

#include "QDWDrawablePDF.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A one-page PDF with the content stream, its objects and cross-reference table laid out by hand.
QByteArray onePagePDF(const QByteArray &content, int width = 200, int height = 200)
{
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %1 %2] /Contents 4 0 R /Resources << >> >>")
            .arg(width)
            .arg(height)
            .toLatin1(),
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects.at(index) + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

QImage whiteCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

TEST(QDWDrawablePDF, ClippedFillOutlineAgreesWithARenderer)
{
    // A clip that "n" ends, a fill partly outside it, and a stroke that adds nothing to the outline.
    const QByteArray content = "0 0 100 100 re W n 50 50 150 100 re f 10 w 0 0 m 200 200 l S";
    const QDWDrawablePDF drawable(onePagePDF(content));
    const std::optional<QPainterPath> outline = drawable.path();
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->boundingRect(), QRectF(50, 50, 50, 50));

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("clip.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The renderer draws the stroke; the agreement is about the fills, so its copy has none.
    file.write(onePagePDF("0 0 100 100 re W n 50 50 150 100 re f"));
    file.close();
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                           QStringLiteral("-singlefile"), file.fileName(), folder.filePath(QStringLiteral("clip"))}),
        0);
    const QImage rendered(folder.filePath(QStringLiteral("clip.pgm")));
    ASSERT_EQ(rendered.size(), QSize(200, 200));
    int inside = 0;
    int disagreements = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QPointF centre(x + 0.5, 200 - (y + 0.5));
            const bool contained = outline->contains(centre);
            // Pixels on an edge are anti-aliased by the renderer: only clear ones count.
            bool onEdge = false;
            for (const QPointF step : {QPointF(1.5, 0), QPointF(-1.5, 0), QPointF(0, 1.5), QPointF(0, -1.5)})
                onEdge = onEdge || outline->contains(centre + step) != contained;
            if (onEdge)
                continue;
            inside += contained;
            disagreements += contained != (qGray(rendered.pixel(x, y)) < 128);
        }
    }
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(disagreements, 0);
}

TEST(QDWDrawablePDF, DrawsStretchedAndUprightInBothPainterOrientations)
{
    // The upper half of the page, in the page's own y-up coordinates.
    const QDWDrawablePDF drawable(onePagePDF("1 0 0 rg 0 50 100 50 re f", 100, 100));
    EXPECT_EQ(drawable.size(), QSizeF(100, 100));
    for (const bool flipped : {false, true}) {
        QImage canvas = whiteCanvas(200, 100);
        QPainter painter(&canvas);
        painter.setBrush(Qt::blue);
        painter.setPen(Qt::NoPen);
        QRectF target(0, 0, 200, 100);
        if (flipped) {
            painter.translate(0, 100);
            painter.scale(1, -1);
        }
        drawable.drawInRect(&painter, target);
        painter.end();
        // The top of the picture either way, across the whole stretched width, in the painter's colour.
        EXPECT_EQ(canvas.pixelColor(190, 25), QColor(Qt::blue)) << "flipped " << flipped;
        EXPECT_EQ(canvas.pixelColor(190, 75), QColor(Qt::white)) << "flipped " << flipped;
    }
}

TEST(QDWDrawablePDF, ClosingAndStrokingAndBrokenStreams)
{
    // "h" closes the subpath, so the stroke runs back along the diagonal.
    const QDWDrawablePDF closed(onePagePDF("0 0 m 100 0 l 100 100 l h S", 100, 100));
    QImage canvas = whiteCanvas(100, 100);
    QPainter painter(&canvas);
    painter.setPen(QPen(Qt::black, 4));
    closed.drawInContext(&painter);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_FALSE(closed.path().has_value()) << "strokes add nothing to the outline";

    // A stream that runs out of operands stops where it is and keeps what it filled.
    const QDWDrawablePDF broken(onePagePDF("0 0 10 10 re f 5 l f", 100, 100));
    ASSERT_TRUE(broken.path().has_value());
    EXPECT_EQ(broken.path()->boundingRect(), QRectF(0, 0, 10, 10));

    const QDWDrawablePDF unreadable(QByteArray("not a PDF"));
    EXPECT_FALSE(unreadable.hasDocument());
    EXPECT_TRUE(unreadable.size().isEmpty());
    EXPECT_FALSE(unreadable.path().has_value());
}

TEST(QDWDrawablePDF, TheApplicationsAssetsAreCachedByName)
{
    for (const char *name : {"PrintA", "PrintB", "Added", "Deleted", "Modified", "TessellariumSolid"}) {
        const auto asset = QDWDrawablePDF::pdfNamed(QString::fromLatin1(name));
        ASSERT_NE(asset, nullptr) << name;
        EXPECT_EQ(QDWDrawablePDF::pdfNamed(QString::fromLatin1(name)), asset) << name;
        ASSERT_TRUE(asset->path().has_value()) << name;
        EXPECT_FALSE(asset->path()->isEmpty()) << name;
    }
    EXPECT_EQ(QDWDrawablePDF::pdfNamed(QStringLiteral("NoSuchAsset")), nullptr);
}

// qpdf and the TLS libraries it pulls in cost every start about 10 ms: a
// program that links the assets starts without them, and they come with the
// reader module when the first page is read.
TEST(QDWDrawablePDF, QpdfLoadsWithTheFirstPageReadNotWithTheProgram)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QStringLiteral("libQt6Gui"))) << linked.toStdString();
    for (const char *library : {"libqpdf", "libgnutls"})
        EXPECT_FALSE(linked.contains(QLatin1String(library))) << library;

    const QDWDrawablePDF drawable(onePagePDF("0 0 10 10 re f", 10, 10));
    EXPECT_TRUE(drawable.hasDocument());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libTSDrawablePDFReader.so")) << "the reader module was not loaded";
    EXPECT_TRUE(mapped.contains("libqpdf")) << "the reader module did not bring qpdf";
}
