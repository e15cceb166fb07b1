#pragma once

#include "QDWDrawablePDFPageReader.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Page 1 of a small PDF drawn as a shape in the painter's brush colour, or
// handed out as one outline. The page's content stream is replayed through
// our own operator table: paths, transforms, clips and fills count; colour,
// text, image and shading operators are ignored, so a caller tints an asset
// by its brush. Strokes add nothing to the outline ("S" alone strokes with
// the painter's pen when drawing). The application's assets live in the
// resource folder "PDFAssets". The page is read by a module loaded with the
// first document made (QDWDrawablePDFPageReader.h). Main thread for
// pdfNamed(); an object is read-only once made, so drawing it is safe from
// any thread.
class QDWDrawablePDF
{
public:
    using Operation = QDWDrawablePDFOperation;

    // The cached asset of that name, made from "PDFAssets/<name>.pdf" the first
    // time; null when there is none (nothing is cached, a later call tries again).
    static std::shared_ptr<QDWDrawablePDF> pdfNamed(const QString &name);
    static std::shared_ptr<QDWDrawablePDF> pdfWithData(const QByteArray &data);

    // A document that cannot be read gives an object without one: size zero, draws nothing, no outline.
    explicit QDWDrawablePDF(const QByteArray &data);

    bool hasDocument() const { return m_hasDocument; }
    // Page 1's media box size in points.
    QSizeF size() const { return m_mediaBox.size(); }
    const std::vector<Operation> &operations() const { return m_operations; }

    // Page 1 stretched to fill the rectangle, standing upright whichever way the painter's y axis runs.
    void drawInRect(QPainter *painter, const QRectF &rect) const;
    // Page 1 at its natural size in the painter's current (PDF-style, y up) coordinates.
    void drawInContext(QPainter *painter) const;
    // The union of what page 1 fills, each fill clipped, in page coordinates (y up); none when it fills nothing.
    std::optional<QPainterPath> path() const;

private:
    struct ScanState;
    void scan(ScanState &state) const;

    bool m_hasDocument = false;
    QRectF m_mediaBox;
    std::vector<Operation> m_operations;
};
