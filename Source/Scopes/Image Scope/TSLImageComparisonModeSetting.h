#pragma once

#include <QString>
#include <QStringList>

// The comparison mode the image scope opens in: the four modes' names and the
// mode kept in the settings, where an out-of-range value means Difference.
class TSLImageComparisonModeSetting
{
public:
    static inline const QString DefaultsKey = QStringLiteral("TSLImageComparisonModeDefaultsKey");

    static const QStringList &modeNames();
    // "Two-Up" for any value outside 1 to 3.
    static QString nameForMode(quint64 mode);
    // Below 3 as stored; anything else (negative included) is Difference.
    static quint64 storedMode();
    static void registerDefault();
};
