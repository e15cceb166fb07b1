/*
 * Drives a text view controller from outside and checks how it connects its views. Calling view()
 * comes first in each test, because the tests then use the scroll view, text view and ruler it
 * provides. Typing travels from the text view to the controller, which is its delegate, and on to
 * an editing delegate when one is set. Two local subclasses replace protected hooks: one supplies
 * no ruler, the other counts search result notifications.
 */
#include "VLTextViewController.h"
#include "VLLineNumbersView.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QLayout>

#include <gtest/gtest.h>

namespace {

class NoRulerController : public VLTextViewController
{
protected:
    VLLineNumbersView *makeLineNumbersView() override { return nullptr; }
};

class HookController : public VLTextViewController
{
public:
    int arrangedChanges = 0;
    int selectionChanges = 0;

protected:
    // Both overrides count without calling the base class, so the counters show purely how often
    // the hooks were invoked.
    void searchResultsControllerArrangedObjectsDidChange() override { ++arrangedChanges; }
    void searchResultsControllerSelectionIndexDidChange() override { ++selectionChanges; }
};

// Approves whatever change it is asked about and counts the notifications that follow, which lets
// typing through the controller.
class AllowingDelegate : public VLTextViewControllerEditingDelegate
{
public:
    bool textViewShouldChangeTextInRanges(VLTextView *, const std::vector<VLRange> &, const QStringList &) override
    {
        return true;
    }
    void textDidChange(VLTextView *) override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(VLTextViewController, BuildsThePane)
{
    VLTextViewController controller;
    QWidget *pane = controller.view();
    ASSERT_NE(controller.scrollView(), nullptr);
    EXPECT_EQ(controller.scrollView()->parentWidget(), pane);
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 200, 200));
    pane->resize(500, 300);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout stretches
    // the scroll view over the 500 by 300 pane only from here.
    pane->show();
    EXPECT_EQ(controller.scrollView()->geometry(), pane->rect());
    ASSERT_NE(controller.textView(), nullptr);
    EXPECT_EQ(controller.textView()->delegate(), &controller);
    EXPECT_EQ(controller.scrollView()->documentView(), controller.textView());
    EXPECT_EQ(controller.textView()->textStorage(), controller.textStorage().get());
    ASSERT_NE(controller.lineNumbersView(), nullptr);
    EXPECT_EQ(controller.lineNumbersView()->textView(), controller.textView());
    EXPECT_NE(controller.searchResultsController(), nullptr);
}

TEST(VLTextViewController, WithoutARulerClassThereIsNoRuler)
{
    NoRulerController controller;
    controller.view();
    EXPECT_EQ(controller.lineNumbersView(), nullptr);
    // Neither call has an expectation: the test passes if both return normally while the ruler
    // pointer is null.
    controller.updateLineNumberWidth();
    controller.invalidateVisibleLayout();
}

TEST(VLTextViewController, WithoutAnEditingDelegateOnlyAttributeChangesAreAllowed)
{
    VLTextViewController controller;
    controller.view();
    VLTextView *textView = controller.textView();
    // A replacement string means the text would change, which is refused without an editing
    // delegate. The empty list on the next call stands for a change of attributes alone.
    EXPECT_FALSE(controller.textViewShouldChangeTextInRanges(textView, {{0, 0}}, {QStringLiteral("x")}));
    EXPECT_TRUE(controller.textViewShouldChangeTextInRanges(textView, {{0, 0}}, {}));
    // insertText asks the same question before editing, so the refused "x" leaves the storage
    // empty.
    textView->insertText(QStringLiteral("x"));
    EXPECT_EQ(textView->string(), QString());

    AllowingDelegate delegate;
    controller.setTextEditingDelegate(&delegate);
    textView->insertText(QStringLiteral("x"));
    EXPECT_EQ(textView->string(), QStringLiteral("x"));
    EXPECT_EQ(delegate.changes, 1);
}

TEST(VLTextViewController, AnEditFitsTheRulerToTheNumberOfLines)
{
    VLTextViewController controller;
    controller.view();
    AllowingDelegate delegate;
    controller.setTextEditingDelegate(&delegate);
    VLLineNumbersView *ruler = controller.lineNumbersView();
    ruler->setShowLineNumbers(true);
    // Ninety-nine terminated lines plus "last" without a break make 100 lines.
    QString text;
    for (int line = 1; line < 100; ++line)
        text += QStringLiteral("line\n");
    text += QStringLiteral("last");
    controller.textView()->setString(text);
    controller.textView()->setSelectedRange({0, 0});
    // Typing is what triggers the fitting under test. The "x" adds no break, so the count stays
    // 100.
    controller.textView()->insertText(QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(ruler->requiredWidth(), ruler->maxWidthForNumberOfLines(100));
}

TEST(VLTextViewController, SettingTheCurrentScrollViewChangesNothing)
{
    VLTextViewController controller;
    controller.view();
    VLScrollView *scrollView = controller.scrollView();
    controller.setScrollView(scrollView);
    EXPECT_EQ(controller.scrollView(), scrollView);
    EXPECT_EQ(scrollView->parentWidget(), controller.view());
    // A count of 2 would mean the scroll view was added to the layout again, and 0 that it was
    // taken out and not put back.
    EXPECT_EQ(controller.view()->layout()->count(), 1);
}

TEST(VLTextViewController, SearchResultHooksRunUntilObservationsAreRemoved)
{
    HookController controller;
    controller.view();
    controller.searchResultsController()->setArrangedObjects({{0, 1}, {4, 1}});
    controller.searchResultsController()->setSelectionIndex(1);
    EXPECT_EQ(controller.arrangedChanges, 1);
    EXPECT_EQ(controller.selectionChanges, 1);
    // Moving the index from 1 back to 0 is a real change, so the unchanged count below proves the
    // observation is gone.
    controller.removeObservations();
    controller.searchResultsController()->setSelectionIndex(0);
    EXPECT_EQ(controller.selectionChanges, 1);
}

TEST(VLTextViewController, HighlightingAttributesAreWiped)
{
    VLTextViewController controller;
    controller.view();
    controller.textView()->setString(QStringLiteral("abc"));
    // Only the "b" at index 1 turns red. The loop also visits its neighbours and checks the font,
    // since wiping must leave the base attributes in place over the whole text.
    controller.textStorage()->addAttribute(VLForegroundColorAttributeName, QColor(Qt::red), {1, 1});
    controller.ensureTextStorageIsCleanFromHighlightingAttributes();
    for (VLInteger index = 0; index < 3; ++index) {
        EXPECT_EQ(controller.textStorage()->attribute(VLForegroundColorAttributeName, index).value<QColor>(),
                  QColor(Qt::black));
        EXPECT_EQ(controller.textStorage()->attribute(VLFontAttributeName, index).value<QFont>(),
                  controller.textView()->font());
    }
}
