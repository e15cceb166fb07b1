#include "PLUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PLUserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir folder;
};

TEST_F(PLUserDefaultsTest, StoredValueWinsOverTheRegisteredOne)
{
    PLUserDefaults defaults(path());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("tab")).isValid());
    defaults.registerDefaults({{QStringLiteral("tab"), 4}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 4);
    defaults.setObject(8, QStringLiteral("tab"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 8);
    defaults.removeObjectForKey(QStringLiteral("tab"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 4);
}

TEST_F(PLUserDefaultsTest, ValuesSurviveInTheFileButRegistrationsDoNot)
{
    {
        PLUserDefaults defaults(path());
        defaults.registerDefaults({{QStringLiteral("wrap"), true}});
        defaults.setObject(0.5, QStringLiteral("spacing"));
        defaults.setObject(false, QStringLiteral("ruler"));
        defaults.synchronize();
    }
    PLUserDefaults reopened(path());
    EXPECT_DOUBLE_EQ(reopened.doubleForKey(QStringLiteral("spacing")), 0.5);
    EXPECT_FALSE(reopened.boolForKey(QStringLiteral("ruler")));
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("wrap")).isValid());
}

TEST_F(PLUserDefaultsTest, ChangesAreAnnouncedByKey)
{
    PLUserDefaults defaults(path());
    QStringList keys;
    QObject::connect(&defaults, &PLUserDefaults::valueChanged, [&](const QString &key) { keys.append(key); });
    defaults.setObject(1, QStringLiteral("a"));
    defaults.registerDefaults({{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}});
    defaults.removeObjectForKey(QStringLiteral("a"));
    defaults.removeObjectForKey(QStringLiteral("never"));
    // Registering "a" changes nothing while a value is stored; "b" changes.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
}

} // namespace
