#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// Text as GoogleTest prints it.
inline std::string str(const QString &text)
{
    return text.toStdString();
}

// A QString from UTF-16 code units, for texts with characters outside ASCII.
inline QString utf16Text(const char16_t *units)
{
    return QString::fromUtf16(units);
}

// Writes the bytes to the path, making its folder first.
inline void writeTestFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
