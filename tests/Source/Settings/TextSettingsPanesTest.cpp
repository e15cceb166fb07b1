// The Text, Advanced and Develop panes over the test's own standard user
// defaults: the text the tab-width and size fields accept, the font wrapper's
// echo rules over a recording controller, what the text option boxes and the
// theme views tell open comparisons, the theme menu's separators, the
// syntax-colouring threshold and the diffing time limit.
#include "AdvancedPane.h"
#include "DevelopPane.h"
#include "OptionRow.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLSyntaxHighlighterThemeProvider.h"
#include "TSTextScopeFontControllerWrapper.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "TextFontView.h"
#include "TextOptionsViews.h"
#include "TextPane.h"
#include "TextThemeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One store serves the whole process, so a value written by one test stays visible to later ones
// until its key is removed.
PLUserDefaults &textPaneDefaults()
{
    return PLUserDefaults::standardUserDefaults();
}

// Runs several rounds because handling one queued call can queue another, which a single pass
// might leave undelivered.
void settleTextPanes()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A font controller that records every write and announces it at once, as
// the text scope's does when the stored value changes.
class RecordingFontController : public TSTextScopeFontControlling
{
public:
    // One entry per recorded call, in call order, as the method name and its argument. Tests
    // compare the whole list, so an extra or repeated write fails as well as a missing one.
    QStringList calls;
    QFont m_font = QFont(QStringLiteral("DejaVu Sans Mono"), 11);
    double m_size = 11;
    // A wrapper made over this controller starts from these values and drops a write equal to the
    // current one, so a test that expects a recorded call has to pass something else, such as 8
    // here.
    qint64 m_tabWidth = 4;
    qint64 m_lineHeight = 100;

    QFont font() const override { return m_font; }
    void updateFont(const std::optional<QFont> &font) override
    {
        // A missing font is logged with an empty family name and then stored as a default QFont.
        calls << QStringLiteral("updateFont %1").arg(font ? font->family() : QString());
        m_font = font.value_or(QFont());
        emit fontChanged(m_font);
    }
    double pointSize() const override { return m_size; }
    void setPointSize(double size) override
    {
        // QString formats the double without trailing zeros, so 14.0 is logged as "setPointSize
        // 14" and 12.5 as "setPointSize 12.5".
        calls << QStringLiteral("setPointSize %1").arg(size);
        // Stored before the signal goes out, so a slot that reads pointSize() back already gets
        // the new size. The other setters keep the same order.
        m_size = size;
        emit pointSizeChanged(size);
    }
    qint64 tabWidth() const override { return m_tabWidth; }
    void setTabWidth(qint64 width) override
    {
        calls << QStringLiteral("setTabWidth %1").arg(width);
        m_tabWidth = width;
        emit tabWidthChanged(width);
    }
    qint64 lineHeightMultipleInPercent() const override { return m_lineHeight; }
    void setLineHeightMultipleInPercent(qint64 percent) override
    {
        calls << QStringLiteral("setLineHeightMultipleInPercent %1").arg(percent);
        m_lineHeight = percent;
        emit lineHeightMultipleInPercentChanged(percent);
    }
    QFont presetFontForTag(int tag) const override
    {
        // The interface declares this method const, but the request has to appear in the log.
        // Casting const away is defined only while the object itself is not const, so tests must
        // not declare a const controller.
        const_cast<RecordingFontController *>(this)->calls << QStringLiteral("presetFontForTag %1").arg(tag);
        // The tag becomes part of the family name, so a later updateFont entry shows which preset
        // it came from: tag 13 gives "Preset13".
        return QFont(QStringLiteral("Preset%1").arg(tag), 11);
    }
};

// Clears the keys before and after each test, so a test starts without stored values even if an
// earlier one failed halfway, and leaves none behind. Tests of purely static functions use plain
// TEST instead.
class TextSettingsPanesTest : public ::testing::Test
{
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
    static void clearKeys()
    {
        // A test that stores under another key has to add it here, or its value carries over into
        // the tests that follow.
        for (const QString &key :
             {TSTextScopeThemeTextStyleTagUserDefaultsKey, TSShowLineNumbersUserDefaultsKey,
              TSHideAllInvisiblesUserDefaultsKey, TSShowInvisiblesInChangesOnlyDefaultsKey,
              TSTextScopeFoldUnchangedUserDefaultsKey, TSIgnoreWhitespaceUserDefaultsKey,
              TSTextScopePrefersNormalizedTextKey, TSHighlightSyntaxUserDefaultsKey, NSRecentDocumentsLimitKey,
              TSTextScopeDiffingTimeoutKey, TSTextScopeDiffingSelectedAlgorithmKey,
              TSLPreferences::VLTextViewLineWrapsUserDefaultsKey().name(),
              TSLPreferences::TSPlainTextRepLargeFileThreshold().name(),
              TSLPreferences::TSLTextScopeHighlightThemeNameKey().name()})
            textPaneDefaults().removeObjectForKey(key);
    }
};

// Collects the keys of every "TSTextScopeUserDefaultsDidChange" posted while it lives.
struct PostedKeys
{
    QStringList keys;
    QMetaObject::Connection connection;
    PostedKeys()
    {
        // Connected without a receiver object, the lambda runs directly inside the post. The list
        // is therefore complete as soon as the call that caused the change returns, and tests can
        // compare it without settling events first.
        connection = QObject::connect(
            &TSTextScopeUserDefaultsNotifier::sharedNotifier(),
            &TSTextScopeUserDefaultsNotifier::textScopeUserDefaultsDidChange, [this](const QVariantMap &userInfo) {
                const QStringList changed = userInfo.value(QStringLiteral("keys")).toStringList();
                // One key per notification makes the length of the list equal the number of posts,
                // which the "once per change" checks rely on.
                EXPECT_EQ(changed.size(), 1);
                keys << changed;
            });
    }
    // The lambda holds this object's address, so the connection must end with it; a later post
    // would otherwise write into a destroyed list.
    ~PostedKeys() { QObject::disconnect(connection); }
};

TEST(TextPaneTabWidthText, WholeNumbersOnlyKeptWithinOneToSixteen)
{
    // Whole numbers outside the range move to its nearer end: 20 gives 16 and -5 gives 1. Anything
    // that is not purely a number gives no width, including a blank on either side. The last row
    // is too large for qint64 and is refused, not reduced to 16.
    const std::pair<QString, std::optional<qint64>> rows[] = {
        {QStringLiteral("8"), 8},
        {QStringLiteral("+8"), 8},
        {QStringLiteral("16"), 16},
        {QStringLiteral("20"), 16},
        {QStringLiteral("-5"), 1},
        {QStringLiteral("0"), 1},
        {QStringLiteral(" 8"), std::nullopt},
        {QStringLiteral("8 "), std::nullopt},
        {QStringLiteral("8.0"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextPane::tabWidthFromText(text), expected);
    }
}

TEST(TextFontViewSizeText, FiniteCNumbersOfTheWholeText)
{
    // The number uses a point whatever the user's locale, so "12,5" is refused, while an exponent
    // is accepted: "1e1" is 10. The last row is finite as a double but beyond the range of a
    // float, and it is refused too.
    const std::pair<QString, std::optional<double>> rows[] = {
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("1e1"), 10},
        {QStringLiteral("+14"), 14},
        {QStringLiteral("14"), 14},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1e1x"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" 8"), std::nullopt},
        {QStringLiteral("12,5"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("-inf"), std::nullopt},
        {QStringLiteral("1e99"), std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextFontView::pointSizeFromText(text), expected);
    }
    // The text drops the fraction and does not round: 12.99 shows as 12. The shown text can thus
    // differ from the size that is held.
    EXPECT_EQ(TextFontView::pointSizeText(12.5), QStringLiteral("12"));
    EXPECT_EQ(TextFontView::pointSizeText(12.99), QStringLiteral("12"));
}

TEST_F(TextSettingsPanesTest, TheWrapperWritesOneSetterPerEditAndNoneOnAnEcho)
{
    RecordingFontController controller;
    TSTextScopeFontControllerWrapper wrapper(controller);
    EXPECT_TRUE(controller.calls.isEmpty()) << "making the wrapper writes nothing";

    wrapper.setPointSize(14);
    wrapper.setTabWidth(8);
    wrapper.setLineHeightMultipleInPercent(120);
    settleTextPanes(); // the controller's announcements come back, under isSyncing
    EXPECT_EQ(controller.calls,
              QStringList({QStringLiteral("setPointSize 14"), QStringLiteral("setTabWidth 8"),
                           QStringLiteral("setLineHeightMultipleInPercent 120")}));

    controller.calls.clear();
    wrapper.setPointSize(14); // already the controller's value
    wrapper.setTabWidth(8);
    EXPECT_TRUE(controller.calls.isEmpty());

    // Out-of-range and undefined sizes never reach the controller as they are.
    wrapper.setPointSize(std::numeric_limits<double>::quiet_NaN());
    wrapper.setPointSize(std::numeric_limits<double>::infinity());
    // A finite size beyond the limit is reduced to it, so 10000 arrives as 288, and the tab width
    // -3 is raised to 1. NaN and infinity have no nearest valid size and leave no entry, hence
    // only two calls in the list below.
    wrapper.setPointSize(10000);
    wrapper.setTabWidth(-3);
    EXPECT_EQ(controller.calls, QStringList({QStringLiteral("setPointSize 288"), QStringLiteral("setTabWidth 1")}));
}

TEST_F(TextSettingsPanesTest, AChangeElsewhereShowsLaterWithoutAWriteBack)
{
    RecordingFontController controller;
    TSTextScopeFontControllerWrapper wrapper(controller);
    // Sets the value and emits the signal by hand, as if something other than the wrapper had
    // changed it. Calling setTabWidth would add an entry to calls and hide whether the wrapper
    // writes back.
    controller.m_tabWidth = 6;
    emit controller.tabWidthChanged(6);
    EXPECT_EQ(wrapper.tabWidth(), 4) << "the store waits for the main thread's next turn";
    bool syncingWhenAnnounced = false;
    // Connecting after the emit still works because the wrapper takes the change over later,
    // during settling. The flag is sampled inside the announcement, since it is down again once
    // that has finished.
    QObject::connect(&wrapper, &TSTextScopeFontControllerWrapper::tabWidthChanged,
                     [&] { syncingWhenAnnounced = wrapper.isSyncing(); });
    settleTextPanes();
    EXPECT_EQ(wrapper.tabWidth(), 6);
    EXPECT_TRUE(syncingWhenAnnounced);
    EXPECT_FALSE(wrapper.isSyncing());
    EXPECT_TRUE(controller.calls.isEmpty());

    // A font equal to the current one announces nothing.
    int fontAnnouncements = 0;
    QObject::connect(&wrapper, &TSTextScopeFontControllerWrapper::fontChanged, [&] { ++fontAnnouncements; });
    // This is the font the wrapper took from the controller when it was made, so nothing has
    // changed from its point of view.
    emit controller.fontChanged(controller.m_font);
    settleTextPanes();
    EXPECT_EQ(fontAnnouncements, 0);
}

TEST_F(TextSettingsPanesTest, FontMenuNamesAndPresetButtons)
{
    // The name has three sources: a font without a family gets the word "Font", the system's
    // fixed-width font gets a fixed title whatever its real family is, and other fonts show their
    // family name.
    EXPECT_EQ(TSTextScopeFontControllerWrapper::fontDisplayName(QFont(QString())), QStringLiteral("Font"));
    EXPECT_EQ(TSTextScopeFontControllerWrapper::fontDisplayName(QFontDatabase::systemFont(QFontDatabase::FixedFont)),
              QStringLiteral("System Font Mono"));
    EXPECT_EQ(TSTextScopeFontControllerWrapper::fontDisplayName(QFont(QStringLiteral("Menlo"))),
              QStringLiteral("Menlo"));

    QStringList tags;
    for (const TextFontView::PresetFontItem &item : TextFontView::monospacedPresetItems())
        tags << QStringLiteral("%1 %2").arg(item.title).arg(item.tag);
    EXPECT_EQ(tags,
              QStringList({QStringLiteral("System Font Mono -2"), QStringLiteral("Andale Mono 14"),
                           QStringLiteral("Courier 12"), QStringLiteral("Courier New 13"), QStringLiteral("Menlo 10"),
                           QStringLiteral("Monaco 11")}));

    RecordingFontController controller;
    TextFontView view(200, controller);
    // The view does not build the font itself: it asks the controller for the preset with this tag
    // and hands the answer to updateFont. The order of the two log entries shows that path.
    view.applyPresetFont(13);
    EXPECT_EQ(controller.calls,
              QStringList({QStringLiteral("presetFontForTag 13"), QStringLiteral("updateFont Preset13")}));
    settleTextPanes();
    EXPECT_EQ(view.fontMenuButton()->text(), QStringLiteral("Preset13"));
}

TEST_F(TextSettingsPanesTest, TypingInTheSizeAndTabFieldsReachesTheController)
{
    RecordingFontController controller;
    TextPane pane(200, 290, controller);
    pane.show();
    pane.activateWindow();
    // The steps below depend on focus moving between fields, which needs an active window. If
    // activation fails, the test stops here instead of reporting misleading field values.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    QLineEdit *size = pane.fontView()->sizeComboBox()->field();
    size->setFocus();
    size->selectAll();
    // Each key press is an edit of its own, so sizes on the way, such as 1 and 12, may be written
    // before 12.5. That is why only the last call is compared.
    QTest::keyClicks(size, QStringLiteral("12.5"));
    settleTextPanes();
    EXPECT_EQ(controller.m_size, 12.5);
    EXPECT_EQ(controller.calls.last(), QStringLiteral("setPointSize 12.5"));

    QLineEdit *tab = pane.tabWidthField();
    tab->setFocus();
    tab->selectAll();
    // After "2" the width can be 2; after "20" it is held to 16. The controller and the stepper
    // take the 16, but the field's text is left alone so that it does not change under the user's
    // typing.
    QTest::keyClicks(tab, QStringLiteral("20"));
    settleTextPanes();
    EXPECT_EQ(controller.m_tabWidth, 16);
    EXPECT_EQ(pane.tabWidthStepper()->value(), 16);
    EXPECT_EQ(tab->text(), QStringLiteral("20")) << "typing stays as typed";
    // Moving the focus away ends the edit in the tab field, which is when its text is replaced by
    // the width in force.
    size->setFocus();
    EXPECT_EQ(tab->text(), QStringLiteral("16")) << "leaving the field shows the width that holds";
    tab->setFocus();

    controller.calls.clear();
    tab->selectAll();
    // Text that gives no width writes nothing, not even a fallback, so the earlier 16 stays.
    QTest::keyClicks(tab, QStringLiteral("abc"));
    EXPECT_TRUE(controller.calls.isEmpty());
    EXPECT_EQ(controller.m_tabWidth, 16);
}

TEST_F(TextSettingsPanesTest, TheTextStyleIsSetOnlyWhenNoneIsStored)
{
    // An invalid QVariant stands for "nothing stored" and ends as 2. The row for 0 matters most: a
    // stored 0 has to stay 0, so the pane must test whether a value exists, not whether it is
    // zero.
    const std::pair<QVariant, qint64> rows[] = {{QVariant(), 2}, {qint64(0), 0}, {qint64(1), 1}, {qint64(2), 2}};
    for (const auto &[stored, expected] : rows) {
        SCOPED_TRACE(stored.toString().toStdString());
        if (stored.isValid())
            textPaneDefaults().setObject(stored, TSTextScopeThemeTextStyleTagUserDefaultsKey);
        else
            textPaneDefaults().removeObjectForKey(TSTextScopeThemeTextStyleTagUserDefaultsKey);
        RecordingFontController controller;
        TextPane pane(200, 290, controller);
        pane.show();
        settleTextPanes();
        EXPECT_EQ(textPaneDefaults().objectForKey(TSTextScopeThemeTextStyleTagUserDefaultsKey).toLongLong(), expected);
        // Shows that the value really is in the store after the pane appeared, not merely returned
        // as a fallback on reading.
        EXPECT_TRUE(textPaneDefaults().hasStoredValueForKey(TSTextScopeThemeTextStyleTagUserDefaultsKey));
    }
}

TEST_F(TextSettingsPanesTest, ViewOptionsAnnounceTheirKeysInOrderWhenShownAndOncePerChange)
{
    // Made before the views, so that announcements from their construction or first showing are
    // caught as well.
    PostedKeys posted;
    TextViewOptionsView options(290);
    TextProcessingView processing(290);
    processing.show();
    // The processing options stay silent when shown, unlike the view options, which post their
    // five keys below.
    EXPECT_TRUE(posted.keys.isEmpty());
    options.show();
    const QStringList order{QStringLiteral("VLTextViewLineWrapsUserDefaultsKey"),
                            QStringLiteral("TSShowLineNumbersUserDefaultsKey"),
                            QStringLiteral("TSHideAllInvisiblesUserDefaultsKey"),
                            QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey"),
                            QStringLiteral("TSTextScopeFoldUnchangedUserDefaultsKey")};
    EXPECT_EQ(posted.keys, order);

    // Shown a second time, a change is still announced once.
    options.hide();
    // If the view connected anew each time it is shown, the click below would post its key twice.
    // The list is cleared after showing, so only the click counts.
    options.show();
    posted.keys.clear();
    options.wrapLinesRow()->checkBox()->click();
    EXPECT_EQ(posted.keys, QStringList{order.first()});
    EXPECT_FALSE(textPaneDefaults().boolForKey(order.first()));

    // "Show Invisible Characters" is the inverse of its key and gates "Only within Changes".
    posted.keys.clear();
    // The box starts checked, so the click unchecks it and the key, which means "hide", becomes
    // true. With the invisible characters hidden, the dependent box has nothing to limit and is
    // disabled.
    options.showInvisibleCharactersRow()->checkBox()->click();
    EXPECT_TRUE(textPaneDefaults().boolForKey(TSHideAllInvisiblesUserDefaultsKey));
    EXPECT_FALSE(options.invisiblesOnlyWithinChangesRow()->checkBox()->isEnabled());
    EXPECT_EQ(posted.keys, QStringList{TSHideAllInvisiblesUserDefaultsKey});

    // A change made elsewhere flips the switch and is announced too.
    posted.keys.clear();
    // Written straight to the defaults, without the row. The switch and the announcement are
    // checked with no settling between, so both must follow within this call.
    textPaneDefaults().setObject(false, TSShowLineNumbersUserDefaultsKey);
    EXPECT_FALSE(options.showLineNumbersRow()->isOn());
    EXPECT_EQ(posted.keys, QStringList{TSShowLineNumbersUserDefaultsKey});

    posted.keys.clear();
    // Both boxes start checked although nothing is stored, so one click each stores false. The
    // values are saved, but no key is posted.
    processing.ignoreWhitespaceRow()->checkBox()->click();
    processing.normalizeJSONRow()->checkBox()->click();
    EXPECT_TRUE(posted.keys.isEmpty());
    EXPECT_FALSE(textPaneDefaults().boolForKey(TSIgnoreWhitespaceUserDefaultsKey));
    EXPECT_FALSE(textPaneDefaults().boolForKey(TSTextScopePrefersNormalizedTextKey));
}

TEST_F(TextSettingsPanesTest, ThemeAndSyntaxViewsAnnounceTheirKeys)
{
    PostedKeys posted;
    TextThemeView theme(200);
    TextHighlightSyntaxView syntax;
    theme.show();
    syntax.show();
    EXPECT_EQ(posted.keys,
              QStringList({QStringLiteral("highlightTheme"), QStringLiteral("TSHighlightSyntaxUserDefaultsKey")}));

    posted.keys.clear();
    // The name is not checked against the known themes: the button shows it as given and the key
    // is announced as for an existing theme.
    theme.selectTheme(QStringLiteral("No Such Theme"));
    EXPECT_EQ(theme.themeMenuButton()->text(), QStringLiteral("No Such Theme"));
    syntax.toggle()->click();
    EXPECT_EQ(posted.keys,
              QStringList({QStringLiteral("highlightTheme"), QStringLiteral("TSHighlightSyntaxUserDefaultsKey")}));
    EXPECT_FALSE(textPaneDefaults().boolForKey(TSHighlightSyntaxUserDefaultsKey));
}

TEST(TextThemeMenu, SeparatorsAfterTheThirdBuiltInAndBeforeTheUsersThemes)
{
    // Builds the built-in themes B0, B1 and so on, followed by the user's U0, U1 and so on; the
    // flag in each entry tells the two kinds apart.
    const auto themes = [](int builtIn, int user) {
        QList<TSLSyntaxHighlighterThemeTuple> list;
        for (int index = 0; index < builtIn; ++index)
            list.append({QStringLiteral("B%1").arg(index), true, {}, {}});
        for (int index = 0; index < user; ++index)
            list.append({QStringLiteral("U%1").arg(index), false, {}, {}});
        return list;
    };
    // An entry without a value is a separator and is drawn as "--", so a whole menu can be
    // compared as one string.
    const auto render = [](const QList<std::optional<QString>> &entries) {
        QStringList texts;
        for (const std::optional<QString> &entry : entries)
            texts << entry.value_or(QStringLiteral("--"));
        return texts.join(QLatin1Char(' '));
    };
    // The first separator appears only when a fourth built-in theme follows: three give none, four
    // give one before B3. The second goes before the first user theme, even when no built-in theme
    // precedes it, as the last row shows.
    const std::tuple<int, int, const char *> rows[] = {
        {0, 0, ""},
        {3, 0, "B0 B1 B2"},
        {4, 0, "B0 B1 B2 -- B3"},
        {5, 0, "B0 B1 B2 -- B3 B4"},
        {3, 2, "B0 B1 B2 -- U0 U1"},
        {5, 1, "B0 B1 B2 -- B3 B4 -- U0"},
        {0, 1, "-- U0"},
    };
    for (const auto &[builtIn, user, expected] : rows) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(render(TextThemeView::themeMenuEntries(themes(builtIn, user))), QString::fromLatin1(expected));
    }
}

TEST_F(TextSettingsPanesTest, ThresholdPositionsAndLabels)
{
    // A threshold between two steps takes the next larger one: 300000 lies above 250 KB and goes
    // to position 1, 500 KB. Values beyond the largest size stay at position 4. Zero and negative
    // values mean no limit and take position 5, past all the sizes.
    const std::tuple<qint64, int, const char *> rows[] = {
        {250000, 0, "250 KB"}, {300000, 1, "500 KB"}, {1, 0, "250 KB"}, {1000000, 2, "1 MB"}, {2500000, 3, "2.5 MB"},
        {5000000, 4, "5 MB"},  {9000000, 4, "5 MB"},  {0, 5, "None"},   {-3, 5, "None"},
    };
    for (const auto &[threshold, position, label] : rows) {
        SCOPED_TRACE(threshold);
        EXPECT_EQ(SyntaxColoringThresholdView::positionForThreshold(threshold), position);
        EXPECT_EQ(SyntaxColoringThresholdView::labelForPosition(position), QString::fromLatin1(label));
    }

    // Stored before the pane is made, so the slider's first position has to come from the store;
    // 300000 is not itself a step and shows as 500 KB.
    TSLPreferences::TSPlainTextRepLargeFileThreshold().setValue(300000);
    AdvancedPane pane(200, 300, 10);
    EXPECT_EQ(pane.thresholdView()->slider()->value(), 1);
    EXPECT_EQ(pane.thresholdView()->stepLabel()->text(), QStringLiteral("500 KB"));
    // The last position is stored as 0, the same value the table above reads back as "None".
    pane.thresholdView()->slider()->setValue(5);
    EXPECT_EQ(TSLPreferences::TSPlainTextRepLargeFileThreshold().value(), 0);
    EXPECT_EQ(pane.thresholdView()->stepLabel()->text(), QStringLiteral("None"));
}

TEST_F(TextSettingsPanesTest, RecentDocumentsSystemItemRemovesTheKey)
{
    AdvancedPane pane(200, 300, 10);
    QComboBox *picker = pane.recentDocumentsPicker();
    EXPECT_EQ(picker->itemText(0), QStringLiteral("System (10)"));
    EXPECT_EQ(picker->currentIndex(), 0);
    // Qt emits activated only for a choice made by the user, so the test emits it by hand. The
    // item is looked up by its data, 20, which keeps the test independent of its place in the
    // list.
    picker->activated(picker->findData(qint64(20)));
    EXPECT_EQ(TSLPreferences::NSRecentDocumentsLimit().value(), 20);
    // Choosing the system item deletes the stored value instead of writing a number, so the key is
    // absent again.
    picker->activated(0);
    EXPECT_FALSE(textPaneDefaults().hasStoredValueForKey(NSRecentDocumentsLimitKey));
    // A -1 written from elsewhere is removed as soon as it arrives, and the picker stays on the
    // system item. The pane does this while it exists, without a click.
    textPaneDefaults().setObject(qint64(-1), NSRecentDocumentsLimitKey);
    EXPECT_FALSE(textPaneDefaults().hasStoredValueForKey(NSRecentDocumentsLimitKey));
    EXPECT_EQ(picker->currentIndex(), 0);
}

TEST_F(TextSettingsPanesTest, TheTimeoutIsStoredWhenTheDragEndsAndReadBack)
{
    {
        // This pane ends with the inner scope, so the second one can get its 90 seconds only from
        // the store.
        DevelopPane pane;
        EXPECT_EQ(pane.diffingTimeoutSeconds(), 60);
        QSlider *slider = pane.timeoutSlider();
        slider->setSliderDown(true);
        // The slider counts steps, not seconds, hence the division. 90 has to be a multiple of
        // TimeoutStep, or the label could not read exactly "90 seconds".
        slider->setValue(90 / DevelopPane::TimeoutStep);
        EXPECT_EQ(pane.timeoutLabel()->text(), QStringLiteral("90 seconds"));
        EXPECT_FALSE(textPaneDefaults().hasStoredValueForKey(TSTextScopeDiffingTimeoutKey));
        // While the slider is held, only the label follows; letting go is what stores the value.
        // The check just before proves that no key was written during the drag.
        slider->setSliderDown(false);
        EXPECT_EQ(TSLPreferences::TSTextScopeDiffingTimeout().value(), 90);
    }
    DevelopPane again;
    EXPECT_EQ(again.diffingTimeoutSeconds(), 90);

    // What is stored is an identifier, "basicLines", and not the title shown in the picker, so a
    // changed title does not affect stored choices.
    again.algorithmPicker()->activated(again.algorithmPicker()->findText(QStringLiteral("Line Diff")));
    EXPECT_EQ(textPaneDefaults().objectForKey(TSTextScopeDiffingSelectedAlgorithmKey).toString(),
              QStringLiteral("basicLines"));
}

} // namespace
