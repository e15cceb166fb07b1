#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads one member of a ZIP archive held in memory (the packages of .docx
// and .odt documents): stored or deflated members, found through the
// central directory. Reentrant.
class TSZipArchiveReader
{
public:
    TSZipArchiveReader() = delete;

    // A member inflates to at most this many bytes; larger ones (or archives
    // that claim so) are refused, so a crafted package cannot exhaust memory.
    static constexpr qint64 LargestMemberSize = qint64(256) << 20;

    // Nothing when the archive is malformed, has no member of that name, the
    // member uses another compression method or fails its checks.
    static std::optional<QByteArray> dataOfEntry(const QByteArray &archive, const QString &name);
};
