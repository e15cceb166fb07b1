#pragma once

#include "PLError.h"
#include "TSDataRep.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

// The data of one image in an image comparison: the bitmap plus what is known
// about the source's alpha channel. The image importers make it from a file
// (bitmap formats, SVG at twice its size, single-page PDFs that look like
// pictures) or from an image they rendered; the image scope and the pixel
// inspector read it. url and the image may be read and replaced from any
// thread; the alpha fields are set before the rep is handed on.
class TSCoreImageRep : public TSDataRep
{
public:
    // Loading errors: TSDataErrorDomain, this code, one of the messages
    // below as description, naming what is wrong with the file.
    static constexpr qint64 LoadingErrorCode = -2568;
    static inline const QString ErrorLoadingSVGImageMessage = QStringLiteral("Error loading SVG image.");
    static inline const QString UnknownErrorLoadingImageMessage = QStringLiteral("Unknown error loading the image.");
    static inline const QString NotAnImageMessage
        = QStringLiteral("The file is not an image in a format that Tessellarium reads.");
    static inline const QString ImageCutShortMessage
        = QStringLiteral("The file is cut short: it ends before its image data does.");
    static inline const QString ImageDamagedMessage = QStringLiteral("The image data in the file is damaged.");
    // Width, height, the limit.
    static inline const QString ImageTooLargeFormat
        = QStringLiteral("The image is too large: %1 × %2 pixels, where Tessellarium opens at most %3 a side.");

    // The image of the local file at url, or null with error set. A path
    // whose extension is exactly "svg" (case-sensitive) is rasterised at
    // scale 2 (CoreSVGRasterizer.h), the rasteriser's error underneath the
    // loading error; any other file is decoded at its depth and channels
    // with its orientation applied, at most TSMaximumImagePixelsPerSide
    // pixels a side (TSTiffSampleReader.h for the TIFF layouts that need
    // it); 8-bit colour comes in byte order (RGBX8888, or RGBA8888 with
    // alpha). The alpha fields say
    // whether the source has an alpha channel, when that can be told.
    static std::shared_ptr<TSCoreImageRep> makeWithURL(const QUrl &url, PLError *error);

    // Holds an image that the caller made; the alpha fields stay false and
    // the URL empty.
    explicit TSCoreImageRep(QImage image);

    // Holds the image that make answers, made on the first read (any
    // thread; readers meanwhile wait) and kept: for images that are often
    // never read, such as a comparison's document-level difference mask.
    static std::shared_ptr<TSCoreImageRep> makeDeferred(std::function<QImage()> make);

    // Whether the PDF at path is to be compared as a picture rather than as
    // a document: exactly one page, whose text stripped of surrounding white
    // space is empty or has at most 3 words (the spaces and punctuation
    // between them do not count) and fewer than 32 characters.
    // False for a file that cannot be opened as a PDF.
    static bool pdfIsImageAtPath(const QString &path);

    QString representedDataType() const override;

    // The image (internalImage()).
    QImage ciImage() const;

    bool sourceHasAlpha() const { return m_sourceHasAlpha; }
    void setSourceHasAlpha(bool sourceHasAlpha) { m_sourceHasAlpha = sourceHasAlpha; }
    // Whether sourceHasAlpha() could be determined.
    bool sourceHasAlphaKnown() const { return m_sourceHasAlphaKnown; }
    void setSourceHasAlphaKnown(bool known) { m_sourceHasAlphaKnown = known; }

    // The file the image was read from; empty when made from an image.
    QUrl url() const;
    void setUrl(const QUrl &url);

    // The image; null when there is none.
    QImage internalImage() const;
    void setInternalImage(const QImage &image);

private:
    TSCoreImageRep() = default;

    bool m_sourceHasAlpha = false;
    bool m_sourceHasAlphaKnown = false;
    mutable std::mutex m_mutex; // guards m_url, m_internalImage and m_make
    QUrl m_url;
    mutable QImage m_internalImage;
    mutable std::function<QImage()> m_make; // set until the deferred image is made
};
