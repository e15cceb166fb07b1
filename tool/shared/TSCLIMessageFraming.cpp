#include "TSCLIMessageFraming.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QtEndian>

static constexpr qsizetype kLengthSize = 4;

QByteArray TSCLIMessageFraming::frame(const QCborMap &message)
{
    return frame([&message](QCborStreamWriter &writer) { QCborValue(message).toCbor(writer); });
}

// The length goes in front of the message once it is written, in place: no copy of the body.
QByteArray TSCLIMessageFraming::frame(const std::function<void(QCborStreamWriter &writer)> &writeMessage)
{
    QByteArray framed(kLengthSize, Qt::Uninitialized);
    {
        // A writer given the array itself would write from its start.
        QBuffer buffer(&framed);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QCborStreamWriter writer(&buffer);
        writeMessage(writer);
    }
    qToBigEndian(quint32(framed.size() - kLengthSize), framed.data());
    return framed;
}

void TSCLIMessageFraming::append(const QByteArray &bytes)
{
    if (m_bad)
        return;
    // Taken messages leave their bytes at the front until the rest is worth
    // moving: removing each one as it goes would move the whole buffer for
    // every small message of a long stream.
    if (m_taken > 0 && (m_taken == m_buffer.size() || m_taken >= m_buffer.size() / 2)) {
        m_buffer.remove(0, m_taken);
        m_taken = 0;
    }
    m_buffer.append(bytes);
}

std::optional<QByteArray> TSCLIMessageFraming::takeFrame()
{
    const qsizetype available = m_buffer.size() - m_taken;
    if (m_bad || available < kLengthSize)
        return std::nullopt;
    const char *start = m_buffer.constData() + m_taken;
    const quint32 length = qFromBigEndian<quint32>(start);
    if (length > quint32(MaximumMessageLength)) {
        m_bad = true;
        return std::nullopt;
    }
    if (available < kLengthSize + qsizetype(length))
        return std::nullopt;
    m_taken += kLengthSize + qsizetype(length);
    return QByteArray(start + kLengthSize, qsizetype(length));
}

std::optional<QCborMap> TSCLIMessageFraming::takeMessage()
{
    const std::optional<QByteArray> frame = takeFrame();
    if (!frame)
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(*frame, &error);
    if (error.error != QCborError::NoError || !value.isMap()) {
        m_bad = true;
        return std::nullopt;
    }
    return value.toMap();
}
