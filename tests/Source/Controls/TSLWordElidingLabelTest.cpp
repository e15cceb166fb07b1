#include "TSLWordElidingLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QFontMetrics labelMetrics()
{
    return QFontMetrics(QApplication::font());
}

int advance(const QString &text)
{
    return labelMetrics().horizontalAdvance(text);
}

} // namespace

// Widths are measured in the test's own font, so each row holds in any font.
TEST(TSLWordElidingLabel, KeepsTheLastWholeWordThatFitsThenAnEllipsis)
{
    const QString name = QStringLiteral("Grace Brewster Murray Hopper");
    const struct
    {
        const char *what;
        QString text;
        int width;
        QString shown;
    } rows[] = {
        {"all of it fits", name, advance(name), name},
        {"room for more than all of it", name, advance(name) + 50, name},
        {"one pixel short of all of it", name, advance(name) - 1, QStringLiteral("Grace Brewster Murray…")},
        {"exactly two words and the ellipsis", name, advance(QStringLiteral("Grace Brewster…")),
         QStringLiteral("Grace Brewster…")},
        {"one pixel short of three words", name, advance(QStringLiteral("Grace Brewster Murray…")) - 1,
         QStringLiteral("Grace Brewster…")},
        {"exactly the first word", name, advance(QStringLiteral("Grace…")), QStringLiteral("Grace…")},
        {"runs of spaces end a word once", QStringLiteral("Ada  Lovelace  King"),
         advance(QStringLiteral("Ada  Lovelace…")) + 1, QStringLiteral("Ada  Lovelace…")},
        {"a tab ends a word", QStringLiteral("Ada\tLovelace"), advance(QStringLiteral("Ada…")), QStringLiteral("Ada…")},
        {"letters outside ASCII", QStringLiteral("Zoë Ångström Øster"), advance(QStringLiteral("Zoë Ångström…")),
         QStringLiteral("Zoë Ångström…")},
        {"a single word that fits", QStringLiteral("Hopper"), advance(QStringLiteral("Hopper")),
         QStringLiteral("Hopper")},
        {"empty", QString(), 0, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TSLWordElidingLabel::elidedAtWordEnd(row.text, labelMetrics(), row.width), row.shown);
    }
}

// Nothing shorter than the first word can end at a word: the word is cut
// between characters rather than showing nothing.
TEST(TSLWordElidingLabel, AFirstWordTooLongAloneIsCutBetweenCharacters)
{
    const QString text = QStringLiteral("Bartholomew Roberts");
    const int width = advance(QStringLiteral("Bartholomew…")) - 1;
    const QString shown = TSLWordElidingLabel::elidedAtWordEnd(text, labelMetrics(), width);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(QStringLiteral("Bartholomew").startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_GT(shown.size(), 1);
    EXPECT_LE(advance(shown), width);
}

// In a narrow row the label shrinks down to its ellipsis, keeps its whole
// text, and draws the same pixels as a label given the words that fit.
TEST(TSLWordElidingLabel, ANarrowLabelDrawsTheWordsThatFitAndKeepsItsText)
{
    const QString name = QStringLiteral("Grace Brewster Murray Hopper");
    TSLWordElidingLabel label;
    label.setText(name);
    EXPECT_LT(label.minimumSizeHint().width(), advance(QStringLiteral("Grace")));
    EXPECT_GE(label.sizeHint().width(), advance(name));

    const int width = advance(QStringLiteral("Grace Brewster Murray…")) - 1;
    label.resize(width, label.sizeHint().height());
    EXPECT_EQ(label.text(), name);
    QLabel expected(QStringLiteral("Grace Brewster…"));
    expected.resize(label.size());
    EXPECT_EQ(label.grab().toImage(), expected.grab().toImage());
}
