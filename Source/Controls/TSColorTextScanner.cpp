/*
 * Reads numbers one after another from a borrowed text, which must outlive the scanner. Each scan
 * first skips ignorable characters, then measures the longest number ahead with a local end index
 * and moves the shared position only on success. After a failed scan the position therefore stands
 * at the first character that was not skippable, and another kind of scan can be tried there.
 */
#include "TSColorTextScanner.h"

TSColorTextScanner::TSColorTextScanner(QStringView text, QString skipped)
    : m_text(text)
    , m_skipped(std::move(skipped))
{
}

void TSColorTextScanner::skip()
{
    // The skip set wins over number syntax: a set that held "-" or "." would swallow a sign or a
    // leading point before a scan saw it.
    while (m_position < m_text.size() && (m_text[m_position].isSpace() || m_skipped.contains(m_text[m_position])))
        ++m_position;
}

bool TSColorTextScanner::isAtEnd()
{
    skip();
    return m_position >= m_text.size();
}

// ASCII digits only; QChar::isDigit() would also accept the decimal digits of other scripts.
static bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<double> TSColorTextScanner::scanDouble()
{
    skip();
    qsizetype end = m_position;
    if (end < m_text.size() && (m_text[end] == QLatin1Char('+') || m_text[end] == QLatin1Char('-')))
        ++end;
    qsizetype digits = 0;
    while (end < m_text.size() && isDigit(m_text[end]))
        ++end, ++digits;
    if (end < m_text.size() && m_text[end] == QLatin1Char('.')) {
        ++end;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are numbers, "." and
    // "-" are not.
    if (digits == 0)
        return std::nullopt;
    // An exponent counts only when digits follow it.
    if (end < m_text.size() && (m_text[end] == QLatin1Char('e') || m_text[end] == QLatin1Char('E'))) {
        qsizetype exponent = end + 1;
        if (exponent < m_text.size() && (m_text[exponent] == QLatin1Char('+') || m_text[exponent] == QLatin1Char('-')))
            ++exponent;
        if (exponent < m_text.size() && isDigit(m_text[exponent])) {
            while (exponent < m_text.size() && isDigit(m_text[exponent]))
                ++exponent;
            end = exponent;
        }
    }
    const double value = m_text.sliced(m_position, end - m_position).toString().toDouble();
    m_position = end;
    return value;
}

std::optional<qint64> TSColorTextScanner::scanInteger()
{
    skip();
    qsizetype end = m_position;
    if (end < m_text.size() && (m_text[end] == QLatin1Char('+') || m_text[end] == QLatin1Char('-')))
        ++end;
    const qsizetype firstDigit = end;
    while (end < m_text.size() && isDigit(m_text[end]))
        ++end;
    if (end == firstDigit)
        return std::nullopt;
    bool ok = false;
    const qint64 value = m_text.sliced(m_position, end - m_position).toString().toLongLong(&ok);
    // Digits that overflow 64 bits fail here, with the position still in front of them.
    if (!ok)
        return std::nullopt;
    m_position = end;
    return value;
}

// Takes neither sign nor "0x" prefix: "0x10" yields 0 and leaves the scanner at the "x".
std::optional<quint64> TSColorTextScanner::scanHex()
{
    skip();
    qsizetype end = m_position;
    while (end < m_text.size()
           && (isDigit(m_text[end])
               || (m_text[end].toLower() >= QLatin1Char('a') && m_text[end].toLower() <= QLatin1Char('f'))))
        ++end;
    if (end == m_position)
        return std::nullopt;
    bool ok = false;
    const quint64 value = m_text.sliced(m_position, end - m_position).toString().toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    m_position = end;
    return value;
}
