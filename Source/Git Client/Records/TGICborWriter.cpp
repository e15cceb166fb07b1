#include "TGICborWriter.h"

#include <QtEndian>

// Major types and the markers of a container of unstated length.
static constexpr quint8 kUnsigned = 0;
static constexpr quint8 kNegative = 1;
static constexpr quint8 kText = 3;
static constexpr quint8 kArray = 4;
static constexpr char kMapOfUnstatedLength = char(0xbf);
static constexpr char kBreak = char(0xff);

void TGICborWriter::startMap()
{
    m_bytes.append(kMapOfUnstatedLength);
}

void TGICborWriter::endMap()
{
    m_bytes.append(kBreak);
}

void TGICborWriter::startArray(qsizetype count)
{
    appendHead(kArray, quint64(count));
}

void TGICborWriter::append(QLatin1String text)
{
    appendHead(kText, quint64(text.size()));
    m_bytes.append(text.data(), text.size());
}

void TGICborWriter::append(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendHead(kText, quint64(utf8.size()));
    m_bytes.append(utf8);
}

void TGICborWriter::append(qint64 value)
{
    // A negative n is written as -1 - n.
    if (value < 0)
        appendHead(kNegative, ~quint64(value));
    else
        appendHead(kUnsigned, quint64(value));
}

// The shortest head that holds the argument.
void TGICborWriter::appendHead(quint8 majorType, quint64 argument)
{
    const quint8 type = quint8(majorType << 5);
    char head[9];
    qsizetype length = 1;
    if (argument < 24) {
        head[0] = char(type | argument);
    } else if (argument <= 0xff) {
        head[0] = char(type | 24);
        head[1] = char(argument);
        length = 2;
    } else if (argument <= 0xffff) {
        head[0] = char(type | 25);
        qToBigEndian(quint16(argument), head + 1);
        length = 3;
    } else if (argument <= 0xffffffff) {
        head[0] = char(type | 26);
        qToBigEndian(quint32(argument), head + 1);
        length = 5;
    } else {
        head[0] = char(type | 27);
        qToBigEndian(argument, head + 1);
        length = 9;
    }
    m_bytes.append(head, length);
}
