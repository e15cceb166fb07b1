#pragma once

#include <QString>

// A part of a string that shares its memory instead of copying it, as a
// QString of its own (reference counted like any other: the memory lives as
// long as either string does, and changing either one detaches it). Made for
// texts of tens of megabytes that are needed both whole and in part. The
// part is not followed by a null character in memory, so it must only be
// read with its length, as every QString of this program is.
inline QString VLSharedSubstring(const QString &string, qsizetype position, qsizetype length)
{
    Q_ASSERT_X(position >= 0 && length >= 0 && position + length <= string.size(), "VLSharedSubstring",
               "the part must lie inside the string");
    QString part = string;
    QString::DataPointer &data = part.data_ptr();
    data.setBegin(data.data() + position);
    data.size = length;
    return part;
}
