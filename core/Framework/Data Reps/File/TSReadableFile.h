#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

#include <optional>

// A file opened for reading by its native path, closed when the object goes.
// Reads at an offset and never moves a shared position, so several threads
// may read one open file at once. Errors come back as TSDispatchIOErrorDomain
// values with the system's error number.
class TSReadableFile
{
public:
    // An empty URL gives the general domain's error with code 0.
    static TSReadableFile open(const QUrl &url, PLError *error);

    TSReadableFile(TSReadableFile &&other) noexcept;
    TSReadableFile &operator=(TSReadableFile &&other) noexcept;
    TSReadableFile(const TSReadableFile &) = delete;
    TSReadableFile &operator=(const TSReadableFile &) = delete;
    ~TSReadableFile();

    bool isOpen() const { return m_descriptor >= 0; }

    // Fills up to length bytes from offset; fewer only at the end of the file.
    // The count read, or -1 and the error.
    qint64 read(qint64 offset, char *buffer, qint64 length, PLError *error) const;

    // The size of the open file, or nothing and the error.
    std::optional<quint64> size(PLError *error) const;

    // The size the file system reports for a path, or nothing and the error.
    static std::optional<quint64> sizeOfFile(const QUrl &url, PLError *error);

private:
    explicit TSReadableFile(int descriptor)
        : m_descriptor(descriptor)
    {
    }

    int m_descriptor = -1;
};
