#pragma once

#include "PLError.h"
#include "TSStringEncoding.h"
#include "VLLineRangeTable.h"

#include <QByteArray>
#include <QString>

#include <memory>

// What reading a file as text found: the text (null when none was found),
// the encoding it was decoded with (invalid for none, as for rich documents
// whose text is extracted), the last error a reading step reported, whether
// the file began with a UTF-8 byte order mark, and the file's bytes when a
// step needed them whole (empty for a UTF-8 text decoded while it was read,
// and when they could not be read). When the text was decoded straight into
// the text views' form (a line feed, the text, a line feed), that string is
// mutatedString and string shares its memory; otherwise mutatedString is
// null. A reading made ahead of its import also counts the lines of
// mutatedString on its own thread: mutatedLineRanges, shared by the copies of
// the reading, for the one that imports it to move out; null otherwise. A
// plain value.
struct TSTextFileReading
{
    QString string;
    QString mutatedString;
    std::shared_ptr<VLLineRangeTable> mutatedLineRanges;
    TSStringEncoding encoding;
    PLError error;
    bool hasUTF8ByteOrderMark = false;
    QByteArray data;

    bool hasString() const { return !string.isNull(); }
};
