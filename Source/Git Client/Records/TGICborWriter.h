#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

// Writes CBOR straight to the end of a byte array: the shapes the history's records use, maps
// of unstated length, arrays of stated length, texts and integers. A stream writer costs a
// device call for every item, which a walk's tens of thousands of records felt. Any thread;
// one writer per array.
class TGICborWriter
{
public:
    explicit TGICborWriter(QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    void startMap();
    void endMap();
    // The `count` items that follow are the array.
    void startArray(qsizetype count);
    void append(QLatin1String text);
    void append(const QString &text);
    void append(qint64 value);

private:
    // The array made longer by `size` bytes, and where they start.
    char *extended(qsizetype size);
    void appendHead(quint8 majorType, quint64 argument);
    // A text already in UTF-8 (ASCII keys are).
    void appendText(const char *utf8, qsizetype length);
    static qsizetype headSize(quint64 argument);
    static void writeHead(char *head, quint8 majorType, quint64 argument);

    QByteArray &m_bytes;
};
