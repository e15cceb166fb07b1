/*
 * Checks that a window's frame can be written as text and read back. The text holds the frame and
 * the screen's available area, each as x, y, width and height. Restoring must reproduce the frame,
 * leave the window alone when the text is unusable, and bring a far-off frame back into view.
 */
#include "TSWindowFrameString.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TSWindowFrameString, NamesTheFrameAndTheScreenInNineParts)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QString text = TSWindowFrameStringForWindow(&window);
    EXPECT_EQ(text,
              QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 ")
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(frame.width())
                  .arg(frame.height())
                  .arg(available.x())
                  .arg(available.y())
                  .arg(available.width())
                  .arg(available.height()));
    // The eight numbers each end in a space, so splitting yields an empty ninth part.
    EXPECT_EQ(text.split(QLatin1Char(' ')).size(), 9);
}

TEST(TSWindowFrameString, RestoresTheSavedFrame)
{
    QWidget saved;
    saved.setGeometry(60, 70, 420, 310);
    const QString text = TSWindowFrameStringForWindow(&saved);

    QWidget restored;
    ASSERT_TRUE(TSWindowSetFrameFromString(&restored, text));
    EXPECT_EQ(restored.frameGeometry(), saved.frameGeometry());
}

TEST(TSWindowFrameString, RefusesTextThatNamesNoFrame)
{
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"three numbers", QStringLiteral("1 2 3")},
        {"a word", QStringLiteral("1 2 wide 4 ")},
        {"no size", QStringLiteral("1 2 0 4 ")},
    };
    // A refusal must come before any change: the window keeps its geometry even when the first
    // numbers are valid, as in "1 2 wide 4 ".
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.setGeometry(10, 20, 100, 80);
        EXPECT_FALSE(TSWindowSetFrameFromString(&window, row.text));
        EXPECT_EQ(window.geometry(), QRect(10, 20, 100, 80));
    }
}

TEST(TSWindowFrameString, AFrameOffEveryScreenComesBackOntoTheScreen)
{
    QWidget window;
    // The four screen numbers may be left out; the frame's four are enough.
    ASSERT_TRUE(TSWindowSetFrameFromString(&window, QStringLiteral("-90000 -90000 300 200 ")));
    EXPECT_EQ(window.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
}

} // namespace
