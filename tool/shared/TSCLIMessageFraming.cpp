#include "TSCLIMessageFraming.h"

#include <QCborValue>
#include <QtEndian>

static constexpr qsizetype kLengthSize = 4;

QByteArray TSCLIMessageFraming::frame(const QCborMap &message)
{
    const QByteArray body = QCborValue(message).toCbor();
    QByteArray framed(kLengthSize, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), framed.data());
    return framed + body;
}

void TSCLIMessageFraming::append(const QByteArray &bytes)
{
    if (!m_bad)
        m_buffer.append(bytes);
}

std::optional<QCborMap> TSCLIMessageFraming::takeMessage()
{
    if (m_bad || m_buffer.size() < kLengthSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length > quint32(MaximumMessageLength)) {
        m_bad = true;
        return std::nullopt;
    }
    if (m_buffer.size() < kLengthSize + qsizetype(length))
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(m_buffer.mid(kLengthSize, length), &error);
    m_buffer.remove(0, kLengthSize + length);
    if (error.error != QCborError::NoError || !value.isMap()) {
        m_bad = true;
        return std::nullopt;
    }
    return value.toMap();
}
