/*
 * Checks the theme and font controllers without opening a window, by writing user defaults or the
 * application palette and reading back what the controllers derive from them. Both are shared by
 * the whole process, so the fixture clears the keys used here and restores the palette after each
 * test. The theme tests cover how the style setting, the palette and the appearance setting
 * combine. The font tests cover defaults, limits, change signals, fallbacks for absent fonts and
 * display text.
 */
#include "PLUserDefaults.h"
#include "TSLPreferences.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kNormal = QStringLiteral("app.tessellarium.text-scope.theme.vozoriviv");
const QString kInverted = kNormal + QStringLiteral("-inverted");

// A palette of the window colour with text that reads on it (a dark one is
// a window darker than its text).
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    // White has lightness 255 and gets black text, while QColor(30, 30, 30) has lightness 30 and
    // gets white text.
    palette.setColor(QPalette::WindowText, window.lightness() < 128 ? Qt::white : Qt::black);
    return palette;
}

// Leaves the defaults and the palette as it found them.
class TSTextScopeControllersTest : public ::testing::Test
{
protected:
    // GoogleTest runs this even after a failed ASSERT in the test body, so the shared state is
    // reset in that case too.
    void TearDown() override
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        for (const QString &key :
             {TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey,
              TSTextScopeFontController::TSTextScopeFontInfoUserDefaultsKey,
              TSTextScopeFontController::LineHeightMultipleKey,
              TSTextScopeFontController::VLTextViewTabWidthUserDefaultsKey, QStringLiteral("AppearanceOverride")})
            defaults.removeObjectForKey(key);
        QApplication::setPalette(m_palette);
    }

    // Taken when the fixture is built, before the test body can replace the application palette.
    QPalette m_palette = QApplication::palette();
};

TEST_F(TSTextScopeControllersTest, TextStyleAndPaletteSelectTheTheme)
{
    TSTextScopeThemeController controller;
    struct Row
    {
        qint64 style;
        QColor window;
        // A reference is enough here because the rows point to the namespace constants, which
        // outlive the table.
        const QString &identifier;
    };
    // Styles 0 and 1 fix the theme whatever the window colour. Style 2 follows the palette, so it
    // gives the normal theme on white and the inverted one on the dark window.
    const Row rows[] = {
        {0, Qt::white, kNormal},   {0, QColor(30, 30, 30), kNormal},
        {1, Qt::white, kInverted}, {1, QColor(30, 30, 30), kInverted},
        {2, Qt::white, kNormal},   {2, QColor(30, 30, 30), kInverted},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.style);
        SCOPED_TRACE(row.window.name().toStdString());
        QApplication::setPalette(paletteWithWindow(row.window));
        // The controller was built before the loop, so it has to pick up each new style and
        // palette on its own.
        PLUserDefaults::standardUserDefaults().setObject(
            row.style, TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey);
        ASSERT_TRUE(controller.selectedTheme());
        EXPECT_EQ(controller.selectedTheme()->identifier(), row.identifier);
        // The print theme stays the normal one in every row, even when the selected theme is
        // inverted.
        EXPECT_EQ(controller.defaultPrintTheme()->identifier(), kNormal);
    }
}

TEST_F(TSTextScopeControllersTest, AppearanceSettingOverridesThePalette)
{
    TSTextScopeThemeController controller;
    QApplication::setPalette(paletteWithWindow(Qt::white));
    PLUserDefaults::standardUserDefaults().setObject(
        2, TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey);
    // Style 2 on a white palette would give the normal theme, as in the table above, so a true
    // result here can come only from this setting.
    PLUserDefaults::standardUserDefaults().setObject(2, QStringLiteral("AppearanceOverride"));
    EXPECT_TRUE(controller.shouldUseWhiteOnBlack());
}

TEST_F(TSTextScopeControllersTest, EverySelectionIsANewValueAndAnnounced)
{
    TSTextScopeThemeController controller;
    QSignalSpy spy(&controller, &TSTextScopeThemeController::selectedThemeChanged);
    const auto before = controller.selectedTheme();
    controller.updateSelectedTheme();
    ASSERT_EQ(spy.count(), 1);
    // The first comparison is of the pointers and the next one of the contents: updating yields
    // another object with equal values, and the signal is sent although nothing in the theme
    // differs.
    EXPECT_NE(controller.selectedTheme(), before);
    EXPECT_TRUE(controller.selectedTheme()->isEqual(*before));
}

TEST_F(TSTextScopeControllersTest, WithoutThemeFilesTheBuiltInThemeIsSelected)
{
    QTemporaryDir empty;
    for (qint64 style : {0, 1}) {
        PLUserDefaults::standardUserDefaults().setObject(
            style, TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey);
        // The controller is built after the style is stored and is given just the empty directory
        // to search. Both styles must then end at the same single theme.
        TSTextScopeThemeController controller({empty.path()});
        ASSERT_EQ(controller.themes().size(), 1);
        ASSERT_TRUE(controller.selectedTheme());
        EXPECT_EQ(controller.selectedTheme()->displayName(), QStringLiteral("Vizi (Subtle)"));
    }
}

TEST_F(TSTextScopeControllersTest, FontDefaults)
{
    TSTextScopeFontController controller;
    // This relies on no font being stored yet. Once updateFont has run below, the size is the
    // stored 11 instead.
    EXPECT_EQ(controller.font(), textEditorFont()) << "the system size, not 11";
    EXPECT_EQ(controller.tabWidth(), 4);
    EXPECT_EQ(controller.lineHeightMultipleInPercent(), 100);

    QSignalSpy fonts(&controller, &TSTextScopeFontController::fontChanged);
    controller.updateFont();
    const QVariantMap stored = PLUserDefaults::standardUserDefaults()
                                   .objectForKey(TSTextScopeFontController::TSTextScopeFontInfoUserDefaultsKey)
                                   .toMap();
    EXPECT_EQ(stored.value("fontName").toString(), textEditorFontOfSize(11).family());
    EXPECT_EQ(stored.value("fontSize").toDouble(), 11.0);
    EXPECT_EQ(controller.pointSize(), 11.0);
    EXPECT_EQ(fonts.count(), 1);

    // The font spy still counts one signal after this call, so setting the current size must not
    // announce a change.
    controller.setPointSize(11.0);
    EXPECT_EQ(fonts.count(), 1) << "the same size writes nothing";
    controller.setPointSize(14.0);
    EXPECT_EQ(controller.pointSize(), 14.0);

    QSignalSpy tabs(&controller, &TSTextScopeFontController::tabWidthChanged);
    controller.setTabWidth(8);
    EXPECT_EQ(controller.tabWidth(), 8);
    EXPECT_EQ(tabs.count(), 1);

    // Widths and sizes stay within what a text view lays out, where they are
    // written and where a stored value (written by an older version, say) is read.
    const std::pair<qint64, qint64> widths[] = {{20, 16}, {-5, 1}, {0, 1}, {16, 16}};
    for (const auto &[written, kept] : widths) {
        SCOPED_TRACE(written);
        // The setter must limit the value before storing it, so the raw default is read here
        // rather than the getter.
        controller.setTabWidth(written);
        EXPECT_EQ(PLUserDefaults::standardUserDefaults()
                      .objectForKey(TSTextScopeFontController::VLTextViewTabWidthUserDefaultsKey)
                      .toLongLong(),
                  kept);
        // Writing the default directly goes around the setter, so the getter has to apply the same
        // limits itself.
        PLUserDefaults::standardUserDefaults().setObject(written,
                                                         TSTextScopeFontController::VLTextViewTabWidthUserDefaultsKey);
        EXPECT_EQ(controller.tabWidth(), kept);
    }
    // The spy starts after the size became 14. NaN and infinity are ignored and 1000 is cut to
    // 288, which leaves one signal for three calls.
    QSignalSpy sizes(&controller, &TSTextScopeFontController::pointSizeChanged);
    controller.setPointSize(std::numeric_limits<double>::quiet_NaN());
    controller.setPointSize(std::numeric_limits<double>::infinity());
    EXPECT_EQ(controller.pointSize(), 14.0);
    controller.setPointSize(1000);
    EXPECT_EQ(controller.pointSize(), 288.0);
    EXPECT_EQ(sizes.count(), 1);
}

TEST_F(TSTextScopeControllersTest, AbsentFontsAndPresets)
{
    PLUserDefaults::standardUserDefaults().setObject(
        QVariantMap{{"fontName", "No Such Font Family"}, {"fontSize", 13.0}},
        TSTextScopeFontController::TSTextScopeFontInfoUserDefaultsKey);
    TSTextScopeFontController controller;
    // A stored family that is not installed falls back to the family of the text editor font, not
    // to an empty name.
    EXPECT_EQ(controller.font().family(), textEditorFont().family());
    EXPECT_FALSE(controller.font().family().isEmpty());

    // The current font is set to size 12 so that the presets below can be seen to take their size
    // from it, including those for tags with no font of their own.
    controller.updateFont(textEditorFontOfSize(12));
    for (int tag : {0, -2, 10, 14}) {
        SCOPED_TRACE(tag);
        const QFont preset = controller.presetFontForTag(tag);
        EXPECT_FALSE(preset.family().isEmpty());
        EXPECT_EQ(preset.pixelSize(), 12);
    }
    EXPECT_EQ(controller.presetFontForTag(0).family(), textEditorFont().family());
}

TEST_F(TSTextScopeControllersTest, FontDisplayText)
{
    // The size is cut to a whole number, not rounded: 12.7 shows as 12pt.
    EXPECT_EQ(TSTextScopeFontController::displayTextForFontInfo(QVariantMap{{"fontName", "Mono"}, {"fontSize", 12.7}}),
              QStringLiteral("Mono - 12pt"));
    EXPECT_TRUE(TSTextScopeFontController::displayTextForFontInfo(std::nullopt).isNull());
    // When the name is missing, the default family stands in for it but the given size of 9 is
    // kept.
    EXPECT_EQ(TSTextScopeFontController::displayTextForFontInfo(QVariantMap{{"fontSize", 9.0}}),
              textEditorFontOfSize(11).family() + QStringLiteral(" - 9pt"));
}

} // namespace
