#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A forward scanner over colour text that skips a set of characters (and
// white space) before each number, like the parsers of the colour texts
// expect. A value over a borrowed text; any thread.
class TSColorTextScanner
{
public:
    TSColorTextScanner(QStringView text, QString skipped);

    // A decimal number with optional sign, fraction and exponent.
    std::optional<double> scanDouble();
    // A whole decimal number with optional sign.
    std::optional<qint64> scanInteger();
    // Hexadecimal digits.
    std::optional<quint64> scanHex();
    // Whether only skipped characters remain.
    bool isAtEnd();

private:
    void skip();

    QStringView m_text;
    QString m_skipped;
    qsizetype m_position = 0;
};
