#pragma once

#include "TSCLIRequest.h"
#include "TSCLISerializedFile.h"

#include <QByteArray>
#include <QCborValue>
#include <QFile>
#include <QString>

#include <optional>

// A file as tsdiff sends it and the application reads it off the
// connection: the path as given and its canonical path. The file must exist.
inline TSCLISerializedFile TSSentFile(const QString &path, std::optional<bool> temporary = false)
{
    const auto sent
        = TSCLIRequestFile::expected(QFile::encodeName(path).toStdString(), temporary, std::nullopt, nullptr);
    const auto read = sent
        ? TSCLISerializedFile::fromCbor(QCborValue::fromCbor(QByteArray::fromStdString(sent->toCbor().toCbor())))
        : std::nullopt;
    return read.value_or(TSCLISerializedFile());
}
