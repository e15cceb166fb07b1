// A two-file comparison opened by the built tool on a real X server, in the
// light and the dark appearance: the texts a user reads first (the window's
// title, the path bar, the change count, the line numbers) stand out from the
// background they are painted on. The contrast is measured on the pixels the
// window shows, as the WCAG ratio between the text's extreme pixel and the
// background's most common colour. Each appearance saves a picture.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSDocumentViewController.h"
#include "TSLMainWindowTitleView.h"
#include "TSLPathComponentView.h"
#include "TSLPreferences.h"
#include "TSLSinglePathViewController.h"
#include "TSPathBarView.h"
#include "TSScreenshotPath.h"
#include "TSTextLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// WCAG's minimum for body text; line numbers, which the text scope's themes
// draw in a quieter grey than the lines beside them, are held to its minimum
// for secondary interface text.
constexpr double kTextContrast = 4.5;
constexpr double kSecondaryTextContrast = 3.0;

double relativeLuminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrastRatio(QRgb first, QRgb second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The widget as the screen shows it: its background is its most common
// colour, its text the pixel that differs most from that.
double shownContrast(QWidget *widget, const QRect &part)
{
    const QRect area(widget->mapToGlobal(part.topLeft()), part.size());
    const QImage shown = widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ++counts[shown.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 0;
    const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                             [](const auto &a, const auto &b) { return a.second < b.second; })->first;
    double best = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        best = std::max(best, contrastRatio(*it, background));
    return best;
}

double shownTextContrast(QWidget *widget)
{
    return shownContrast(widget, widget->rect());
}

const char *appearanceName(AppearanceOverride appearance)
{
    return appearance == AppearanceOverride::dark ? "dark" : "light";
}

QLabel *changeCountLabel(QWidget *window)
{
    static const QRegularExpression count(QStringLiteral("^(Change \\d+ of \\d+|No Changes)$"));
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && count.match(label->text()).hasMatch())
            return label;
    return nullptr;
}

struct Appearance
{
    const char *name;
    AppearanceOverride value;
};

class TSAppearanceContrastScreenTest : public TSRunningApplicationTest, public ::testing::WithParamInterface<Appearance>
{
protected:
    void TearDown() override
    {
        TSRunningApplicationTest::TearDown();
        TSLPreferences::AppearanceOverride().setValue(AppearanceOverride::followSystem);
    }

    TSDocument *shownComparison()
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->mainWindowController();
                    if (!document->isEmptyDocument() && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible() && changeCountLabel(controller->window()))
                        shown = document;
                }
                return shown != nullptr;
            },
            20000);
        return shown;
    }

    void switchAppearance(AppearanceOverride appearance)
    {
        TSLPreferences::AppearanceOverride().setValue(appearance);
        delegate.updateAppAppearance();
        spinFor(500);
    }

    static void expectTextsStandOut(TSDocument *document, QWidget *window)
    {
        struct ShownText
        {
            const char *name;
            QWidget *widget;
            double minimumContrast;
        };
        QList<ShownText> texts = {
            {"title", document->mainWindowController()->mainWindowTitleView(), kTextContrast},
            {"change count", changeCountLabel(window), kTextContrast},
        };
        // Each component of the path on its own: the side's badge would pass for
        // a label the background swallows.
        if (auto *bar = window->findChild<TSPathBarView *>())
            for (TSLPathComponentView *component : bar->findChildren<TSLPathComponentView *>())
                if (component->isVisible())
                    texts.append({"path component", component, kTextContrast});
        for (TSTextLineNumbersView *gutter : window->findChildren<TSTextLineNumbersView *>())
            if (gutter->isVisible())
                texts.append({"line numbers", gutter, kSecondaryTextContrast});
        ASSERT_GE(texts.size(), 6);
        for (const ShownText &text : texts) {
            SCOPED_TRACE(text.name);
            ASSERT_NE(text.widget, nullptr);
            EXPECT_GE(shownTextContrast(text.widget), text.minimumContrast);
        }
    }
};

// Opened in one appearance, then switched to the other while shown: each
// text follows the change.
TEST_P(TSAppearanceContrastScreenTest, ComparisonTextsStandOutFromTheirBackground)
{
    switchAppearance(GetParam().value);
    QDir().mkpath(path(QStringLiteral("left")));
    QDir().mkpath(path(QStringLiteral("right")));
    writeFile(path(QStringLiteral("left/notes.txt")), "one\ntwo\nthree\nfour\n");
    writeFile(path(QStringLiteral("right/notes.txt")), "one\n2\nthree\nfour\nfive\n");
    start(kTool, {path(QStringLiteral("left/notes.txt")), path(QStringLiteral("right/notes.txt"))});
    TSDocument *document = shownComparison();
    ASSERT_NE(document, nullptr);
    QWidget *window = document->mainWindowController()->window();
    const AppearanceOverride other =
        GetParam().value == AppearanceOverride::light ? AppearanceOverride::dark : AppearanceOverride::light;
    for (const AppearanceOverride appearance : {GetParam().value, other}) {
        SCOPED_TRACE(appearanceName(appearance));
        switchAppearance(appearance);
        expectTextsStandOut(document, window);
        saveScreenshot(window->window(), QStringLiteral("appearance-%1-then-%2-comparison.png")
                                             .arg(QLatin1String(GetParam().name), QLatin1String(appearanceName(appearance))));
    }
}

// The welcome window's sidebar, shown before the change of appearance: each
// row's title and picture against the row.
TEST_P(TSAppearanceContrastScreenTest, WelcomeSidebarReadsAfterAChangeOfAppearance)
{
    TSLWelcomeWindowController *welcome = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (welcome = shownWelcomeWindowController()) != nullptr; }, 20000));
    switchAppearance(GetParam().value);
    QWidget *window = welcome->window();
    QAbstractItemView *sidebar = nullptr;
    for (QAbstractItemView *list : window->findChildren<QAbstractItemView *>())
        if (list->isVisible() && list->model() && list->model()->rowCount() >= 5)
            sidebar = list;
    ASSERT_NE(sidebar, nullptr);
    for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
        const QModelIndex index = sidebar->model()->index(row, 0);
        if (sidebar->selectionModel()->isSelected(index) || !(index.flags() & Qt::ItemIsSelectable))
            continue;
        SCOPED_TRACE(index.data().toString().toStdString());
        const QRect rowArea = sidebar->visualRect(index);
        const QRect picture(rowArea.topLeft(), QSize(rowArea.height(), rowArea.height()));
        EXPECT_GE(shownContrast(sidebar->viewport(), rowArea), kTextContrast);
        EXPECT_GE(shownContrast(sidebar->viewport(), picture), kSecondaryTextContrast) << "no picture to see";
    }
    saveScreenshot(window, QStringLiteral("appearance-%1-welcome.png").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Appearances, TSAppearanceContrastScreenTest,
                         ::testing::Values(Appearance {"light", AppearanceOverride::light},
                                           Appearance {"dark", AppearanceOverride::dark}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
