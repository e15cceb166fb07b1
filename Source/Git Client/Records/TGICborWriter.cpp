#include "TGICborWriter.h"

#include <QStringEncoder>
#include <QtEndian>

#include <cstring>

// Major types and the markers of a container of unstated length.
static constexpr quint8 kUnsigned = 0;
static constexpr quint8 kNegative = 1;
static constexpr quint8 kText = 3;
static constexpr quint8 kArray = 4;
static constexpr char kMapOfUnstatedLength = char(0xbf);
static constexpr char kBreak = char(0xff);

void TGICborWriter::startMap()
{
    *extended(1) = kMapOfUnstatedLength;
}

void TGICborWriter::endMap()
{
    *extended(1) = kBreak;
}

void TGICborWriter::startArray(qsizetype count)
{
    appendHead(kArray, quint64(count));
}

void TGICborWriter::append(QLatin1String text)
{
    appendText(text.data(), text.size());
}

void TGICborWriter::appendText(const char *utf8, qsizetype length)
{
    appendHead(kText, quint64(length));
    std::memcpy(extended(length), utf8, size_t(length));
}

// The text is converted in place, after room for the head of its longest UTF-8 form; a
// shorter head moves it back. A text with a lone surrogate, which no commit's decoded text
// holds, is written as QString writes it.
void TGICborWriter::append(const QString &text)
{
    const qsizetype longest = text.size() * 3;
    const qsizetype room = headSize(quint64(longest));
    const qsizetype start = m_bytes.size();
    char *head = extended(room + longest);
    char *const textStart = head + room;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype length = encoder.appendToBuffer(textStart, text) - textStart;
    if (encoder.hasError()) {
        m_bytes.resize(start);
        const QByteArray utf8 = text.toUtf8();
        appendText(utf8.constData(), utf8.size());
        return;
    }
    const qsizetype size = headSize(quint64(length));
    if (size < room)
        std::memmove(head + size, textStart, size_t(length));
    writeHead(head, kText, quint64(length));
    m_bytes.resize(start + size + length);
}

void TGICborWriter::append(qint64 value)
{
    // A negative n is written as -1 - n.
    if (value < 0)
        appendHead(kNegative, ~quint64(value));
    else
        appendHead(kUnsigned, quint64(value));
}

char *TGICborWriter::extended(qsizetype size)
{
    const qsizetype used = m_bytes.size();
    m_bytes.resize(used + size);
    return m_bytes.data() + used;
}

void TGICborWriter::appendHead(quint8 majorType, quint64 argument)
{
    writeHead(extended(headSize(argument)), majorType, argument);
}

// The shortest head that holds the argument.
qsizetype TGICborWriter::headSize(quint64 argument)
{
    if (argument < 24)
        return 1;
    if (argument <= 0xff)
        return 2;
    if (argument <= 0xffff)
        return 3;
    return argument <= 0xffffffff ? 5 : 9;
}

void TGICborWriter::writeHead(char *head, quint8 majorType, quint64 argument)
{
    const quint8 type = quint8(majorType << 5);
    switch (headSize(argument)) {
    case 1:
        head[0] = char(type | argument);
        break;
    case 2:
        head[0] = char(type | 24);
        head[1] = char(argument);
        break;
    case 3:
        head[0] = char(type | 25);
        qToBigEndian(quint16(argument), head + 1);
        break;
    case 5:
        head[0] = char(type | 26);
        qToBigEndian(quint32(argument), head + 1);
        break;
    default:
        head[0] = char(type | 27);
        qToBigEndian(argument, head + 1);
    }
}
