#pragma once

#include "VLRange.h"

#include <QString>
#include <QStringView>

#include <ostream>
#include <vector>

// One call of an enumeration function, as the tests record it. A null text
// (no string wanted) is kept apart from an empty one.
struct Report
{
    QString text;
    VLRange range;
    bool flag = false;
    VLInteger index = 0;

    bool operator==(const Report &other) const
    {
        return text.isNull() == other.text.isNull() && text == other.text && range == other.range && flag == other.flag
            && index == other.index;
    }
};

inline Report nullText(VLRange range, bool flag, VLInteger index)
{
    return {QString(), range, flag, index};
}

inline void PrintTo(const Report &report, std::ostream *os)
{
    QString escaped;
    for (QChar c : report.text)
        escaped += c.unicode() < 0x20 || c.unicode() > 0x7E
            ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
            : QString(c);
    *os << (report.text.isNull() ? "null" : "\"" + escaped.toStdString() + "\"") << " {" << report.range.location
        << ", " << report.range.length << "} flag " << report.flag << " #" << report.index;
}

// A recorder to hand to an enumeration: appends every report, and stops after
// stopAfter reports when that is not negative.
struct ReportRecorder
{
    std::vector<Report> reports;
    int stopAfter = -1;

    auto function()
    {
        return [this](QStringView text, VLRange range, bool flag, VLInteger index, bool &stop) {
            reports.push_back({text.isNull() ? QString() : text.toString(), range, flag, index});
            if (stopAfter >= 0 && static_cast<int>(reports.size()) >= stopAfter)
                stop = true;
        };
    }
};
