#pragma once

#include "PLError.h"
#include "TSStringEncoding.h"

#include <QByteArray>
#include <QString>

// What reading a file as text found: the text (null when none was found),
// the encoding it was decoded with (invalid for none, as for rich documents
// whose text is extracted), the last error a reading step reported, and the
// file's bytes as read (empty when they could not be read). A plain value.
struct TSTextFileReading
{
    QString string;
    TSStringEncoding encoding;
    PLError error;
    QByteArray data;

    bool hasString() const { return !string.isNull(); }
};
