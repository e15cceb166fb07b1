/*
 * Translates comparison mode numbers to their names and keeps the mode read from the user defaults
 * within 0 to 3.
 */
#include "TSLImageComparisonModeSetting.h"

#include "PLUserDefaults.h"

const QStringList &TSLImageComparisonModeSetting::modeNames()
{
    static const QStringList modes
        = {QStringLiteral("Two-Up"), QStringLiteral("One-Up"), QStringLiteral("Split"), QStringLiteral("Difference")};
    return modes;
}

QString TSLImageComparisonModeSetting::nameForMode(quint64 mode)
{
    // 2 gives "Split", while 0 and 7 both give "Two-Up".
    return mode >= 1 && mode <= 3 ? modeNames().at(qsizetype(mode)) : modeNames().first();
}

quint64 TSLImageComparisonModeSetting::storedMode()
{
    // Read unsigned, so that a negative value is as out of range as a large one.
    const auto stored = quint64(PLUserDefaults::standardUserDefaults().integerForKey(DefaultsKey));
    return stored < 3 ? stored : 3;
}

void TSLImageComparisonModeSetting::registerDefault()
{
    // The static's initializer runs on the first call only, so repeated calls register nothing
    // again.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({{DefaultsKey, 0}});
        return true;
    }();
    Q_UNUSED(registered);
}
