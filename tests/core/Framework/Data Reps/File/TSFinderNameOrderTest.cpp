#include "TSFinderNameOrder.h"

#include "VLStringAdditions.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

// Names where the orders differ: digits by value, case, accents, equal
// collation with different spellings, names that are not valid UTF-8 (as
// decoded), the empty name, and ASCII signs that lie between the capitals
// and the small letters (before a small letter only once case is ignored).
static const QList<QString> kNames = {
    QStringLiteral("file10.txt"),
    QStringLiteral("file9.txt"),
    QStringLiteral("File9.txt"),
    QStringLiteral("file09.txt"),
    QStringLiteral("a"),
    QStringLiteral("B"),
    QStringLiteral("b"),
    QStringLiteral("\u00e4"),
    QStringLiteral("a\u0308"),
    QStringLiteral("z"),
    QStringLiteral("Zeta"),
    QStringLiteral("bad-\ufffd.txt"),
    QString(),
    QStringLiteral("file9.txt"),
    QStringLiteral("_under"),
    QStringLiteral(".hidden"),
    QStringLiteral("\u00c4rger"),
    QStringLiteral("arg"),
    QStringLiteral("[x"),
    QStringLiteral("Ax"),
    QStringLiteral("a_"),
    QStringLiteral("A_"),
    QStringLiteral("Ab"),
    QStringLiteral("ab"),
    QStringLiteral("aB"),
    QStringLiteral("abc"),
    QStringLiteral("ABC"),
    QStringLiteral("\u212a"),
    QStringLiteral("k"),
    QStringLiteral("K"),
};

// The order of finderCompare() itself, stable.
static QList<QString> sortedByFinderCompare()
{
    QList<QString> sorted = kNames;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return finderCompare(a, b) < 0; });
    return sorted;
}

static QList<QString> sortedByOrder()
{
    const TSFinderNameOrder order(kNames);
    QList<QString> sorted;
    for (const qsizetype index : order.sortedIndexes())
        sorted.append(kNames.at(index));
    return sorted;
}

TEST(TSFinderNameOrderTest, SortsAsFinderCompareInEveryLocale)
{
    const QLocale saved;
    for (const char *name : {"en_US", "de_DE", "sv_SE", "C"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(sortedByOrder(), sortedByFinderCompare());
        const TSFinderNameOrder order(kNames);
        for (qsizetype a = 0; a < kNames.size(); ++a) {
            for (qsizetype b = 0; b < kNames.size(); ++b)
                ASSERT_EQ(order.compare(a, b), finderCompare(kNames.at(a), kNames.at(b))) << a << " " << b;
        }
    }
    QLocale::setDefault(saved);
}
