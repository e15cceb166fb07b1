/*
 * Checks the text filter window and its live sample at three depths. The display tests turn a
 * source text, a pattern and a replacement into the shown text with its bubbles, then map ranges
 * of that text back to the source. The sample tests edit through a view controller, which relies
 * on that mapping. The window tests drive sidebar and editor together: a selection in the sidebar
 * loads the editor, and a valid edit is saved to the filter manager and shows in the sidebar.
 * Window and manager are shared by these tests, so the fixture swaps the manager's lists in and
 * out around each one.
 */
#include "TSLTextFilterEditorViewController.h"
#include "TSLTextFilterSampleDisplay.h"
#include "TSLTextFilterSampleViewController.h"
#include "TSLTextFiltersSidebarViewController.h"
#include "TSLTextFiltersWindowController.h"
#include "TSRegularExpressionImprovedError.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilterManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The pattern must compile, because the result is dereferenced at once and the error is dropped.
// The preset flag makes the filter a built-in one, which the editor shows read-only and the window
// will not remove.
std::shared_ptr<TSRegularExpressionTextFilter> regexFilter(const QString &name, const QString &pattern,
                                                           const QString &replacement, bool preset)
{
    auto filter = std::make_shared<TSRegularExpressionTextFilter>(*regularExpressionWithPatternString(pattern, nullptr),
                                                                  replacement, name);
    filter->setIsPreset(preset);
    return filter;
}

// The pattern must compile here as well. An empty replacement stands for the switch being off, so
// the display then marks the matches and inserts nothing.
TSLTextFilterSampleDisplay sampleDisplay(const QString &source, const QString &pattern, const QString &replacement)
{
    const TSRegularExpression regex = *regularExpressionWithPatternString(pattern, nullptr);
    return TSLTextFilterSampleDisplay::displayForSource(source, &regex, replacement);
}

// The shared window over filter lists of the test's own; the manager's lists come back afterwards.
class TSLTextFiltersWindowTest : public ::testing::Test
{
protected:
    // The manager's own lists are saved before they are replaced, and the new lists are in place
    // before the window is shown, so the sidebar never has to be built from the user's filters in
    // these tests.
    void SetUp() override
    {
        manager = TSTextFilterManager::sharedTextFilterManager();
        savedCustom = manager->customFilters();
        savedPresets = manager->presetFilters();
        foo = regexFilter(QStringLiteral("Foo"), QStringLiteral("b"), QStringLiteral("X"), true);
        bar = regexFilter(QStringLiteral("Bar"), QStringLiteral("\\d+"), QString(), true);
        mine = regexFilter(QStringLiteral("Mine"), QStringLiteral("a(b)"), QStringLiteral("$1"), false);
        manager->setPresetFilters({foo, bar});
        manager->setCustomFilters({mine});
        window = TSLTextFiltersWindowController::showTextFiltersWindow();
        sidebar = window->sidebarController();
        editor = window->editorController();
        // Each test starts with nothing selected, so the first filter is chosen.
        sidebar->tableView()->clearSelection();
        // With no filter named and nothing selected, the update falls back to the first filter.
        // That is "Mine" in row 1, because row 0 is the "User" header, and the tests below start
        // from this selection.
        sidebar->updateData(nullptr);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the question open, and the window is
        // shared with the next test. Rejecting answers Cancel, so no filter is deleted on the way
        // out.
        if (QMessageBox *alert = window->removeAlert())
            alert->reject();
        window->window()->close();
        manager->setCustomFilters(savedCustom);
        manager->setPresetFilters(savedPresets);
    }
    // Headers are rows too, so row numbers in the tests count them: User 0, Mine 1, Built-in 2,
    // Foo 3, Bar 4.
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < sidebar->tableView()->count(); ++row)
            texts << sidebar->tableView()->item(row)->text();
        return texts;
    }
    // Empty when a header or nothing is selected, as there is no filter to ask for a name.
    QString selectedName() const { return sidebar->selectedFilter() ? sidebar->selectedFilter()->name() : QString(); }
    // QLineEdit's setText does not emit textEdited as real typing does, so the editor's change
    // handler is called by hand.
    void type(QLineEdit *field, const QString &text)
    {
        field->setText(text);
        editor->controlTextDidChange(field);
    }

    TSTextFilterManager *manager = nullptr;
    QList<TSTextFilterPtr> savedCustom;
    QList<TSTextFilterPtr> savedPresets;
    TSTextFilterPtr foo;
    TSTextFilterPtr bar;
    TSTextFilterPtr mine;
    TSLTextFiltersWindowController *window = nullptr;
    TSLTextFiltersSidebarViewController *sidebar = nullptr;
    TSLTextFilterEditorViewController *editor = nullptr;
};

} // namespace

// Each case compares the shown text, the bubbles and the extra spacing. In "abXc" the replacement
// X stands right behind the b it replaces: the deletion is the mark at 1, the insertion the mark
// at 2.
TEST(TSLTextFilterSampleDisplay, BubblesRoundingInsetsAndSpacing)
{
    const struct
    {
        const char *source;
        const char *pattern;
        const char *replacement;
        const char *display;
        // In order: start, length, insertion, rounded edges, additional end inset. The edges are
        // bits, 2 for the start and 8 for the end, so a bubble rounded on both sides has 2 + 8 =
        // 10.
        QList<TSLTextFilterSampleMark> marks;
        // Spacing by character index in the shown text. It sits on the character before a match
        // and on the last character of each run: for "bYYc" that is 4 on the b and 2 on the second
        // Y, with no entry for the first Y.
        QMap<qsizetype, double> kerns;
    } cases[] = {
        // A deletion rounded at its start runs into the insertion rounded at its end.
        {"abc", "b", "X", "abXc", {{1, 1, false, 2, 0}, {2, 1, true, 8, 0}}, {{0, 2}, {1, 4}, {2, 2}}},
        // The switch off: the match alone, rounded on both sides.
        {"abc", "b", "", "abc", {{1, 1, false, 10, 0}}, {{0, 2}, {1, 2}}},
        // Adjacent matches: the first bubble ends 2 points short, its character keeps 4 points of room.
        {"abbc", "b", "", "abbc", {{1, 1, false, 10, 2}, {2, 1, false, 10, 0}}, {{0, 2}, {1, 4}, {2, 2}}},
        // Empty matches are never shown.
        {"ab", "x*", "", "ab", {}, {}},
        // A match at the start has no character before it.
        {"bc", "b", "YY", "bYYc", {{0, 1, false, 2, 0}, {1, 2, true, 8, 0}}, {{0, 4}, {2, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source + std::string(" / ") + c.pattern);
        const TSLTextFilterSampleDisplay display = sampleDisplay(
            QString::fromUtf8(c.source), QString::fromUtf8(c.pattern), QString::fromUtf8(c.replacement));
        EXPECT_EQ(display.text(), QString::fromUtf8(c.display));
        // Stops here on a different count, because the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(display.marks().size(), c.marks.size());
        for (qsizetype index = 0; index < c.marks.size(); ++index) {
            const TSLTextFilterSampleMark &got = display.marks().at(index);
            const TSLTextFilterSampleMark &want = c.marks.at(index);
            EXPECT_EQ(got.start, want.start) << index;
            EXPECT_EQ(got.length, want.length) << index;
            EXPECT_EQ(got.insertion, want.insertion) << index;
            EXPECT_EQ(got.roundedEdgeMask, want.roundedEdgeMask) << index;
            EXPECT_EQ(got.additionalEndInset, want.additionalEndInset) << index;
        }
        // The whole map is compared, so a stray extra entry fails as well as a missing one.
        EXPECT_EQ(display.kerns(), c.kerns);
    }
}

// In "abXYcabXYc" the characters at 2, 3, 7 and 8 come from replacements and have no place in the
// source. Source positions are found by leaving them out.
TEST(TSLTextFilterSampleDisplay, EditsMapBackToTheSourceWithoutTheReplacements)
{
    const TSLTextFilterSampleDisplay display
        = sampleDisplay(QStringLiteral("abcabc"), QStringLiteral("b"), QStringLiteral("XY"));
    ASSERT_EQ(display.text(), QStringLiteral("abXYcabXYc"));
    const struct
    {
        // The tested range in the shown text, then the range expected in the source. {1, 4} covers
        // "bXYc" and becomes {1, 2}, the source's "bc"; {2, 2} covers only "XY" and becomes the
        // empty range at 2; {9, 1} is the last c, at 5 in the source.
        qsizetype location, length, sourceLocation, sourceLength;
    } cases[] = {
        {0, 0, 0, 0}, {2, 0, 2, 0}, {4, 0, 2, 0}, {2, 2, 2, 0}, {1, 4, 1, 2}, {9, 1, 5, 1}, {0, 10, 0, 6},
    };
    for (const auto &c : cases) {
        const auto [location, length] = display.editableRangeForTestedRange(c.location, c.length);
        EXPECT_EQ(location, c.sourceLocation) << c.location << "+" << c.length;
        EXPECT_EQ(length, c.sourceLength) << c.location << "+" << c.length;
    }
}

// Calls replaceDisplayRange with positions in the shown text, as a keystroke would, and checks
// that only the source changes while the replacement is worked out again from it.
TEST(TSLTextFilterSample, TypingAndBackspaceEditTheSampleNotTheReplacement)
{
    TSLTextFilterSampleViewController sample;
    sample.view();
    sample.setSourceText(QStringLiteral("abc"));
    sample.setCurrentTextFilter(regexFilter(QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("X"), false));
    ASSERT_EQ(sample.sampleTextView()->toPlainText(), QStringLiteral("abXc"));
    // After the X, then between b and X: the same source, the caret after the Z.
    for (const qsizetype caret : {3, 2}) {
        // The previous round left "abZc" behind, so the source is set back. The filter stays,
        // which makes the shown text "abXc" again.
        sample.setSourceText(QStringLiteral("abc"));
        sample.replaceDisplayRange(caret, 0, QStringLiteral("Z"));
        EXPECT_EQ(sample.sourceText(), QStringLiteral("abZc")) << caret;
        EXPECT_EQ(sample.sampleTextView()->toPlainText(), QStringLiteral("abXZc")) << caret;
        // Both carets map to source position 2. The Z lands at 3 in "abXZc", behind the X, so the
        // caret must move to 4 even when typing began at 2.
        EXPECT_EQ(sample.sampleTextView()->textCursor().position(), 4) << caret;
    }
    // Backspace right after the inserted X deletes the b it replaces.
    sample.setSourceText(QStringLiteral("abc"));
    // The range holds only the X, and the mapping gives an empty source range for replacement
    // text. A deletion therefore needs its own rule, or Backspace would do nothing here.
    sample.replaceDisplayRange(2, 1, QString());
    EXPECT_EQ(sample.sourceText(), QStringLiteral("ac"));
    EXPECT_EQ(sample.sampleTextView()->toPlainText(), QStringLiteral("ac"));

    // While disabled (an invalid pattern) the plain sample is edited.
    sample.setSourceText(QStringLiteral("abc"));
    // Without the X the shown text equals the source, so position 2 below needs no mapping and
    // lies between b and c.
    sample.setEnabled(false);
    EXPECT_EQ(sample.sampleTextView()->toPlainText(), QStringLiteral("abc"));
    sample.replaceDisplayRange(2, 0, QStringLiteral("Z"));
    EXPECT_EQ(sample.sourceText(), QStringLiteral("abZc"));
    // The filter was kept while disabled and now applies to the edited source "abZc".
    sample.setEnabled(true);
    EXPECT_EQ(sample.sampleTextView()->toPlainText(), QStringLiteral("abXZc"));
}

// One match can need several rectangles: "b\nb" is a single mark of three characters, but its two
// letters are on different lines.
TEST(TSLTextFilterSample, AMatchOverALineBreakGetsOneBubblePerLine)
{
    TSLTextFilterSampleViewController sample;
    sample.view()->resize(400, 200);
    sample.view()->show();
    sample.setSourceText(QStringLiteral("ab\nbc"));
    sample.setCurrentTextFilter(regexFilter(QStringLiteral("span"), QStringLiteral("b\\nb"), QString(), false));
    ASSERT_EQ(sample.display().marks().size(), 1);
    // The rectangles depend on the text's layout, so the view is sized and shown and its pending
    // events are handled before they are read.
    QCoreApplication::processEvents();
    const TSLTextFilterSampleMark mark = sample.display().marks().first();
    const QList<QRectF> rects = sample.sampleTextView()->rectsForDisplayRange(mark.start, mark.length);
    // Stops on another count, since both rectangles are read by index below.
    ASSERT_EQ(rects.size(), 2);
    EXPECT_LT(rects.at(0).bottom(), rects.at(1).bottom());
    // Each covers one character: the break itself is in neither.
    const double oneCharacter = QFontMetricsF(sample.sampleTextView()->font()).horizontalAdvance(QLatin1Char('b'));
    for (const QRectF &rect : rects)
        EXPECT_LE(rect.width(), oneCharacter + 4.5);
}

// Also covers the empty lists at the end: without filters there are no headers, no selection and
// nothing in the editor.
TEST_F(TSLTextFiltersWindowTest, SectionsListUserThenBuiltInFiltersAndHeadersCannotBeSelected)
{
    EXPECT_EQ(rows(), (QStringList{"User", "Mine", "Built-in", "Foo", "Bar"}));
    EXPECT_EQ(selectedName(), QStringLiteral("Mine")) << "row 1, the first filter, when nothing was selected";
    ASSERT_TRUE(editor->currentTextFilter());
    EXPECT_TRUE(editor->currentTextFilter()->isEqual(*mine));
    // A header can become the list's current row, but it counts as no filter, and the editor is
    // emptied with it.
    sidebar->tableView()->setCurrentRow(2);
    EXPECT_FALSE(sidebar->selectedFilter()) << "the Built-in header";
    EXPECT_FALSE(editor->currentTextFilter());
    QMenu menu;
    sidebar->fillMenuForRow(&menu, 2);
    EXPECT_TRUE(menu.isEmpty());
    sidebar->fillMenuForRow(&menu, 3);
    EXPECT_EQ(menu.actions().size(), 1) << "a built-in filter can only be duplicated";
    sidebar->fillMenuForRow(&menu, 1);
    // The same menu is filled three times. Filling has to clear it first, or the one action from
    // row 3 would still be there and this would count three.
    EXPECT_EQ(menu.actions().size(), 2);

    manager->setCustomFilters({});
    manager->setPresetFilters({});
    sidebar->updateData(nullptr);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(sidebar->selectedFilter());
    EXPECT_FALSE(editor->currentTextFilter());
}

// The window's add duplicates the selected filter, so the selection before each call decides what
// is copied.
TEST_F(TSLTextFiltersWindowTest, DuplicatingAddsAStarredUserFilterSelectedInTheEditor)
{
    manager->setCustomFilters({});
    // Passing a filter selects it. Foo is built-in, and there is no User section before the copy
    // is made.
    sidebar->updateData(foo);
    window->add();
    EXPECT_EQ(rows(), (QStringList{"User", "Foo*", "Built-in", "Foo", "Bar"})) << "the User section appears";
    EXPECT_EQ(selectedName(), QStringLiteral("Foo*"));
    ASSERT_TRUE(editor->currentTextFilter());
    EXPECT_FALSE(editor->currentTextFilter()->isPreset());
    EXPECT_FALSE(editor->currentTextFilter()->isEqual(*foo)) << "a new filter of its own";
    EXPECT_FALSE(editor->patternField()->isReadOnly());
    // The copy made first is now selected, so this duplicates "Foo*" and adds a second star.
    window->add();
    EXPECT_EQ(rows(), (QStringList{"User", "Foo*", "Foo**", "Built-in", "Foo", "Bar"}));
    EXPECT_EQ(manager->customFilters().size(), 2);
}

TEST_F(TSLTextFiltersWindowTest, RemovingAsksOnlyFromTheToolbar)
{
    auto other = regexFilter(QStringLiteral("Other"), QStringLiteral("c"), QString(), false);
    manager->setCustomFilters({mine, other});
    sidebar->updateData(other);
    // The toolbar asks; Cancel keeps the filter.
    window->remove();
    // The call returns with the alert still open, so the test can reach it and answer it
    // afterwards.
    ASSERT_TRUE(window->removeAlert());
    EXPECT_EQ(window->removeAlert()->text(), QStringLiteral("Delete Filter?"));
    EXPECT_EQ(window->removeAlert()->informativeText(),
              QStringLiteral("Are you sure you want to delete the filter \"Other\"? This cannot be undone."));
    window->removeAlert()->reject();
    EXPECT_EQ(manager->customFilters().size(), 2);
    // Return answers Cancel: a filter is deleted only by choosing Delete.
    window->remove();
    // The alert may be deleted once it is answered. A QPointer turns null then, so the check after
    // the key press accepts either a deleted or a hidden alert and does not touch a dangling
    // pointer.
    QPointer<QMessageBox> asked = window->removeAlert();
    ASSERT_TRUE(asked);
    QTest::keyClick(asked, Qt::Key_Return);
    EXPECT_EQ(manager->customFilters().size(), 2);
    EXPECT_TRUE(!asked || !asked->isVisible()) << "Return closed the alert";
    window->remove();
    QMessageBox *alert = window->removeAlert();
    ASSERT_TRUE(alert);
    for (QAbstractButton *button : alert->buttons())
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    EXPECT_EQ(rows(), (QStringList{"User", "Mine", "Built-in", "Foo", "Bar"}));
    // The deleted filter was the selected one, so the selection falls back as it does in a fresh
    // window.
    EXPECT_EQ(selectedName(), QStringLiteral("Mine")) << "the first user filter";

    // The context menu removes at once; the last user filter takes its header with it.
    emit sidebar->removeRequested(mine);
    EXPECT_TRUE(manager->customFilters().isEmpty());
    EXPECT_EQ(rows(), (QStringList{"Built-in", "Foo", "Bar"}));
    EXPECT_EQ(selectedName(), QStringLiteral("Foo"));
    // Foo is selected now, and a built-in filter cannot be removed. The next call names it
    // outright, to show that the removal itself refuses and not just the button's state.
    EXPECT_FALSE(window->canRemove());
    window->remove(foo);
    EXPECT_EQ(manager->presetFilters().size(), 2) << "built-in filters stay";
}

// The fields still show the filter's values and are read-only rather than empty, while the
// controls that would change them are disabled.
TEST_F(TSLTextFiltersWindowTest, BuiltInFiltersAreReadOnly)
{
    sidebar->updateData(foo);
    EXPECT_EQ(editor->patternField()->text(), QStringLiteral("b"));
    EXPECT_EQ(editor->replacementField()->text(), QStringLiteral("X"));
    for (QLineEdit *field :
         {editor->nameField(), editor->notesField(), editor->patternField(), editor->replacementField()})
        EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(editor->replaceSwitch()->isEnabled());
    EXPECT_FALSE(editor->patternPickerButton()->isEnabled());
    EXPECT_FALSE(editor->replacementPickerButton()->isEnabled());
    // The label's container is hidden, not the label itself, so the parent is asked.
    EXPECT_TRUE(editor->validityTextField()->parentWidget()->isHidden());
}

// Works on "Mine", which the fixture selected. The signal spy counts saves, so a save that should
// not happen is noticed too.
TEST_F(TSLTextFiltersWindowTest, EditsAreSavedWheneverThePatternIsValid)
{
    QSignalSpy updates(manager, &TSTextFilterManager::textFilterCustomFilterDidChange);
    type(editor->patternField(), QStringLiteral("abc)"));
    EXPECT_EQ(editor->validityTextField()->text(), QStringLiteral("Mismatched Bracket"));
    ASSERT_TRUE(editor->patternErrorHighlight().has_value()) << "the error's place is tinted";
    // The unmatched bracket in "abc)" is the character at index 3.
    EXPECT_EQ(editor->patternErrorHighlight()->location, 3);
    EXPECT_EQ(editor->patternErrorHighlight()->length, 1);
    EXPECT_EQ(updates.size(), 0) << "nothing is saved while the pattern is invalid";
    EXPECT_TRUE(editor->isEdited());
    EXPECT_FALSE(window->sampleController()->isEnabled());

    type(editor->patternField(), QStringLiteral("a(b)"));
    EXPECT_EQ(editor->validityTextField()->text(), QStringLiteral("Valid"));
    EXPECT_FALSE(editor->patternErrorHighlight().has_value());
    EXPECT_TRUE(window->sampleController()->isEnabled());
    EXPECT_FALSE(editor->isEdited());
    // Exactly one save for both edits together: the invalid text added none, and returning to a
    // valid pattern stored it once.
    ASSERT_EQ(updates.size(), 1);

    // The switch off saves an empty template; the field keeps its text.
    editor->replaceSwitch()->setChecked(false);
    // setChecked does not emit clicked, so the switch's action is called directly.
    editor->replaceAction();
    auto stored = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(manager->customFilters().first());
    EXPECT_EQ(stored->replaceTemplate(), QString());
    EXPECT_EQ(editor->replacementField()->text(), QStringLiteral("$1"));
    EXPECT_FALSE(editor->replacementField()->isEnabled());
    editor->replaceSwitch()->setChecked(true);
    editor->replaceAction();
    // Read from the manager again instead of reusing the pointer, so the check sees what is stored
    // after this save, even if saving put a new object in the list.
    stored = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(manager->customFilters().first());
    EXPECT_EQ(stored->replaceTemplate(), QStringLiteral("$1"));
}

// The new name has to reach both the sidebar's row and the stored filter from a single edit.
TEST_F(TSLTextFiltersWindowTest, TheFirstRenameAfterASelectionRenamesTheRow)
{
    type(editor->nameField(), QStringLiteral("Renamed"));
    EXPECT_EQ(rows().at(1), QStringLiteral("Renamed"));
    EXPECT_EQ(manager->customFilters().first()->name(), QStringLiteral("Renamed"));
}

TEST_F(TSLTextFiltersWindowTest, PickersInsertWhereTheFieldWasEdited)
{
    // Three groups come first, as "Group n" inserting "$n".
    type(editor->patternField(), QStringLiteral("(a)(b)(c)"));
    // The choices follow the pattern just typed: its three groups give $1, $2 and $3, followed by
    // the fixed characters.
    const auto choices = editor->replacementChoices();
    ASSERT_GE(choices.size(), 3);
    for (int group = 1; group <= 3; ++group) {
        EXPECT_EQ(choices.at(group - 1).first, QStringLiteral("Group %1").arg(group));
        EXPECT_EQ(choices.at(group - 1).second, QStringLiteral("$%1").arg(group));
    }
    EXPECT_EQ(choices.mid(3).size(), TSLTextFilterEditorViewController::replacementCharacters().size());
    EXPECT_FALSE(TSLTextFilterEditorViewController::patternSections().isEmpty());

    // Not being edited: the replacement is replaced whole, the pattern appended to.
    editor->prepareReplacementPicker();
    // The field already holds "$1" from the fixture. Replacing it whole leaves "$1", where
    // appending would give "$1$1".
    editor->charactersViewControllerDidSelectString(QStringLiteral("$1"));
    EXPECT_EQ(editor->replacementField()->text(), QStringLiteral("$1"));
    editor->preparePatternPicker();
    editor->patternViewControllerDidSelectString(QStringLiteral("\\d"));
    EXPECT_EQ(editor->patternField()->text(), QStringLiteral("(a)(b)(c)\\d"));
    auto stored = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(manager->customFilters().first());
    // A picked string is saved like typed text, without a further call from the test.
    EXPECT_EQ(stored->regex().pattern(), QStringLiteral("(a)(b)(c)\\d"));
}
