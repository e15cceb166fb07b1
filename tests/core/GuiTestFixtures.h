#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

// Fixture files for the image and content-sniffing tests, written into the
// test's own temporary folder.

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A PDF with one page per text, each text drawn word-wrapped.
inline void writePdf(const QString &path, const QStringList &pageTexts)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (qsizetype page = 0; page < pageTexts.size(); ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QRect(0, 0, painter.device()->width(), painter.device()->height() / 2), Qt::TextWordWrap,
                         pageTexts[page]);
    }
}

inline void writeFilledImage(const QString &path, QSize size, QImage::Format format, const char *fileFormat)
{
    QImage image(size, format);
    image.fill(QColor(200, 40, 40, 128));
    ASSERT_TRUE(image.save(path, fileFormat)) << path.toStdString();
}

// Bytes that are no text in any encoding: a fixed pseudo-random sequence.
inline QByteArray noiseBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The file's bytes in that format of a picture of noise, which no
// compression shortens, so that cutting the file cuts its pixels.
inline QByteArray noisePicture(const char *format)
{
    QImage image(64, 64, QImage::Format_RGB32);
    const QByteArray noise = noiseBytes(image.sizeInBytes());
    std::memcpy(image.bits(), noise.constData(), size_t(noise.size()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Collects the program's log lines while it lives.
class CapturedMessages
{
public:
    CapturedMessages()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&CapturedMessages::handle);
    }
    ~CapturedMessages() { qInstallMessageHandler(s_previous); }

    QStringList lines() const
    {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        std::lock_guard lock(s_mutex);
        s_lines.append(message);
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
