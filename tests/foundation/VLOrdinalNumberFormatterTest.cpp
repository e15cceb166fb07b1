/*
 * Checks that numbers become English ordinals, that text or an invalid variant gives a null
 * string, and that parsing an ordinal back is refused with an error text.
 */
#include "VLOrdinalNumberFormatter.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(VLOrdinalNumberFormatter, FormatsNumbersAsOrdinalsOfTheLocale)
{
    // The default locale is shared by the whole process, so it is saved here and put back at the
    // end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const VLOrdinalNumberFormatter formatter;
    struct Case
    {
        QVariant value;
        QString expected;
    };
    // 2.9 gives 2nd because the fraction is cut off, not rounded; 11 takes th although it ends in
    // 1.
    const Case cases[] = {
        {1, "1st"},     {2, "2nd"},   {3, "3rd"},
        {4, "4th"},     {11, "11th"}, {22, "22nd"},
        {101, "101st"}, {2.9, "2nd"}, {qint64(1000000), "1,000,000th"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(formatter.stringForObjectValue(c.value), c.expected);
    }
    EXPECT_TRUE(formatter.stringForObjectValue(QStringLiteral("3")).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant()).isNull());
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatter.stringForObjectValue(2), "2nd") << "a session without a locale reads English";
    QLocale::setDefault(previous);
}

TEST(VLOrdinalNumberFormatter, ParsingIsRefused)
{
    const VLOrdinalNumberFormatter formatter;
    // Starts out valid, so the check below proves that the refused call cleared it.
    QVariant object = 5;
    QString error;
    EXPECT_FALSE(formatter.getObjectValue(&object, "1st", &error));
    EXPECT_FALSE(object.isValid());
    EXPECT_EQ(error, "Not implemented");
    EXPECT_FALSE(formatter.getObjectValue(&object, "1st", nullptr));
}
