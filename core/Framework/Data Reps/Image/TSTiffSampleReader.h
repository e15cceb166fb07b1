#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Reads the TIFF layouts that Qt's TIFF reader does not give at their depth
// and channels: grey with an alpha sample (Qt drops the alpha and narrows
// 16 bits to 8), colour with unassociated alpha (Qt premultiplies it, which
// loses values under partial alpha) and CMYK (Qt cannot read it at 16
// bits). They come as straight RGBA8888 or RGBA64, CMYK as RGBX with each
// colour the ink's complement times black's. Reentrant.
class TSTiffSampleReader
{
public:
    enum class Outcome {
        NotHandled, // not a TIFF, or a layout Qt reads as it is: let Qt read it
        Read,
        TooLarge,
        CutShort,
        Damaged,
    };

    // What the file holds when it is one of those layouts: the colour model
    // ("Grayscale", "RGB" or "CMYK"), bits a sample and whether it has alpha.
    struct SourceFormat
    {
        QString model;
        int depth = 0;
        bool hasAlpha = false;
    };
    // From the file's header alone; nullopt for any other file.
    static std::optional<SourceFormat> sourceFormat(const QString &path);

    explicit TSTiffSampleReader(const QString &path);

    // Reads the image when the file is one of those layouts and at most
    // maximumSide pixels a side.
    Outcome read(int maximumSide);

    // The image once read() answered Read.
    QImage image() const { return m_image; }
    // The size the header announced; invalid when there was none.
    QSize announcedSize() const { return m_announcedSize; }

private:
    QString m_path;
    QImage m_image;
    QSize m_announcedSize;
};
