#pragma once

#include "TSProcessingTask.h"

#include <QByteArray>

class UTType;

// The exporter of an image as PNG, JPEG or TIFF data: the request's input
// object 0 is the image rep, the destination type comes from its options.
// Row 3 of the plug-in table; runs on a pipeline worker; reports progress
// 1.0 at the start and 100.0 at the end, and sets no error object.
class TSImageExporter : public TSProcessingTask
{
    Q_OBJECT

public:
    void main() override;

    // The Qt image format that writes the type ("png", "jpeg", "tiff");
    // empty when no installed writer does.
    static QByteArray imageFormatForType(const UTType &type);
};
