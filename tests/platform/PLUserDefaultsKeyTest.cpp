/*
 * Checks typed keys over a settings store that each test opens on an INI file in its own temporary
 * folder. Tests write through a key or straight through the store, which lets them plant values of
 * the wrong type, and then compare what the key reads. Making a key already registers its default
 * with the store, so the tests tell registered values from stored ones. Shade and its two
 * conversion functions stand for an enum that is stored by its number.
 */
#include "PLUserDefaultsKey.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The numbers leave gaps at 0 and 2, so checking only the smallest and largest value would let a
// number without a case through.
enum class Shade : qint64 { none = -1, light = 1, dark = 3 };

constexpr qint64 rawValue(Shade shade)
{
    return qint64(shade);
}

// The tag argument picks the overload for the type, which a return type cannot do. The numbers are
// checked one by one because the cast itself would accept any qint64; an unknown one gives
// nullopt, and the key then reads its default.
std::optional<Shade> fromRawValue(PLRawValueTag<Shade>, qint64 raw)
{
    if (raw == -1 || raw == 1 || raw == 3)
        return Shade(raw);
    return std::nullopt;
}

namespace {

class PLUserDefaultsKeyTest : public ::testing::Test
{
protected:
    // Declared before the store, whose initialiser needs the folder's path; the folder is also
    // removed only after the store is gone.
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath(QStringLiteral("settings.ini"))};
};

// What a key reads for a stored value, typed or as the text INI gives back
// after a restart; values that do not convert read as the default.
TEST_F(PLUserDefaultsKeyTest, StoredValuesThatDoNotConvertReadAsTheDefault)
{
    const PLUserDefaultsKey<Shade> shade(QStringLiteral("shade"), Shade::light, defaults);
    const PLUserDefaultsKey<bool> flag(QStringLiteral("flag"), true, defaults);
    const PLUserDefaultsKey<qint64> count(QStringLiteral("count"), 30, defaults);
    const PLUserDefaultsKey<double> level(QStringLiteral("level"), 0.5, defaults);

    struct Row
    {
        const char *name;
        QString key;
        QVariant stored;
        QVariant expected;
    };
    const Row rows[] = {
        {"enum case", shade.name(), 3, qint64(Shade::dark)},
        {"enum case as text", shade.name(), QStringLiteral("-1"), qint64(Shade::none)},
        {"enum gap", shade.name(), 0, qint64(Shade::light)},
        {"enum beyond", shade.name(), 7, qint64(Shade::light)},
        {"enum not a number", shade.name(), QStringLiteral("dark"), qint64(Shade::light)},
        {"bool as text", flag.name(), QStringLiteral("false"), false},
        {"bool nonsense", flag.name(), QStringLiteral("maybe"), true},
        {"integer as text", count.name(), QStringLiteral("12"), qint64(12)},
        {"integer written as real", count.name(), 13.0, qint64(13)},
        {"integer with a fraction", count.name(), 13.5, qint64(30)},
        {"integer nonsense", count.name(), QStringLiteral("many"), qint64(30)},
        {"real as text", level.name(), QStringLiteral("0.25"), 0.25},
        {"real nonsense", level.name(), QStringLiteral("grey"), 0.5},
    };
    // The rows share one store and each overwrites the last value of its key, so every expectation
    // rests on its own row alone.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.setObject(row.stored, row.key);
        if (row.key == shade.name())
            EXPECT_EQ(rawValue(shade.value()), row.expected.toLongLong());
        else if (row.key == flag.name())
            EXPECT_EQ(flag.value(), row.expected.toBool());
        else if (row.key == count.name())
            EXPECT_EQ(count.value(), row.expected.toLongLong());
        else
            EXPECT_DOUBLE_EQ(level.value(), row.expected.toDouble());
    }
}

TEST_F(PLUserDefaultsKeyTest, MakingAKeyRegistersItsStoredDefault)
{
    const PLUserDefaultsKey<QColor> color(QStringLiteral("color"), QColor(0, 249, 0), defaults);
    const PLUserDefaultsKey<Shade> shade(QStringLiteral("shade"), Shade::dark, defaults);
    // Defaults are registered in their stored form: the colour as text, Shade::dark as the number
    // 3.
    EXPECT_EQ(defaults.registeredDefaults(),
              (QVariantMap{{QStringLiteral("color"), PLArchivedColorText(QColor(0, 249, 0))},
                           {QStringLiteral("shade"), qint64(3)}}));
    EXPECT_EQ(color.value(), QColor(0, 249, 0));
    // value() gives the colour although nothing is stored, since a registered default does not
    // count as a stored value.
    EXPECT_FALSE(defaults.hasStoredValueForKey(QStringLiteral("color")));
}

TEST_F(PLUserDefaultsKeyTest, AnOptionalKeyWithoutDefaultRegistersNothing)
{
    const PLUserDefaultsKey<std::optional<qint64>> limit(QStringLiteral("limit"), std::nullopt, defaults);
    EXPECT_TRUE(defaults.registeredDefaults().isEmpty());
    EXPECT_FALSE(limit.value().has_value());
    limit.setValue(5);
    EXPECT_EQ(limit.value(), 5);
    // Setting nullopt removes the stored value instead of storing an empty one.
    limit.setValue(std::nullopt);
    EXPECT_FALSE(defaults.hasStoredValueForKey(QStringLiteral("limit")));
    defaults.setObject(QStringLiteral("lots"), QStringLiteral("limit"));
    EXPECT_FALSE(limit.value().has_value());
}

TEST_F(PLUserDefaultsKeyTest, AnObserverGetsTheCurrentValueAndEveryChange)
{
    const PLUserDefaultsKey<bool> flag(QStringLiteral("flag"), true, defaults);
    QObject context;
    QList<bool> seen;
    flag.observe(&context, [&](bool value) { seen.append(value); });
    flag.setValue(false);
    defaults.setObject(1, QStringLiteral("other"));
    defaults.removeObjectForKey(QStringLiteral("flag"));
    // The first true arrives on observing, false comes from setValue(), and the removal brings
    // back the default true. The write to "other" adds nothing.
    EXPECT_EQ(seen, (QList<bool>{true, false, true}));
}

} // namespace
