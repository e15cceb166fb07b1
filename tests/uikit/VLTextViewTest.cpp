/*
 * Checks a text view on its own, inside a scroll view and with folded lines. Settings are followed
 * from their setters into the typing paragraph style and the attributes of the stored text. The
 * scroll view fixture shows how wrapping switches the container between the pane's width and a
 * very large one, and what that does to document size, scrolling and line heights. The remaining
 * tests cover where the caret lands, what a selection change reports and how typing consults the
 * delegate.
 */
#include "VLTextView.h"
#include "PLUserDefaults.h"
#include "VLClipView.h"
#include "VLFontAdditions.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"
#include "VLTextViewDelegate.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the container width into each wrap message at the moment of the call, so a test can tell
// whether the container was reconfigured before or after it.
class RecordingDelegate : public VLTextViewDelegate
{
public:
    void textViewWillWrapText(VLTextView *view, bool wraps) override
    {
        // The bool is formatted as 0 or 1, and a width of ten million comes out as "1e+07", the
        // form the expected strings use.
        messages.push_back(
            QStringLiteral("will %1 container %2").arg(wraps).arg(view->textContainer()->size().width()).toStdString());
    }
    void textViewDidWrapText(VLTextView *view, bool wraps) override
    {
        messages.push_back(
            QStringLiteral("did %1 container %2").arg(wraps).arg(view->textContainer()->size().width()).toStdString());
    }
    bool textViewShouldChangeTextInRanges(VLTextView *, const std::vector<VLRange> &, const QStringList &) override
    {
        return allowsTyping;
    }
    void textDidChange(VLTextView *) override { ++changes; }

    std::vector<std::string> messages;
    bool allowsTyping = true;
    int changes = 0;
};

// Gives the expected tab interval independently of the view, by measuring a run of spaces in the
// same font.
double widthOfSpaces(const QFont &font, int count)
{
    return QFontMetricsF(font).horizontalAdvance(QString(count, QLatin1Char(' ')));
}

TEST(VLTextView, NewViewHasTheEditorDefaults)
{
    VLTextView view;
    EXPECT_EQ(view.tabWidth(), 4u);
    EXPECT_DOUBLE_EQ(view.lineHeightMultiple(), 1.0);
    EXPECT_DOUBLE_EQ(view.lineSpacing(), 1.0);
    EXPECT_DOUBLE_EQ(view.paragraphSpacing(), 0.0);
    EXPECT_DOUBLE_EQ(view.paragraphSpacingBefore(), 0.0);
    EXPECT_TRUE(view.wrapsLines());
    EXPECT_TRUE(view.indentsWrappedLines());
    // The storage keeps its own copy of this setting, so it has to agree with the view from the
    // start.
    EXPECT_TRUE(view.textStorage()->indentsWrappedLines());
    EXPECT_FALSE(view.allowsUndo());
    EXPECT_FALSE(view.isRichText());
    EXPECT_TRUE(view.isEditable());
    EXPECT_TRUE(view.showsSearchResults());
    EXPECT_TRUE(view.showsSearchResultsSelection());
    EXPECT_EQ(view.font(), textEditorFontOfSize(systemFontSize()));
    EXPECT_TRUE(view.font().fixedPitch());

    const VLParagraphStyle style = view.typingParagraphStyle();
    // With no explicit stops, tabs fall at multiples of the default interval, here four spaces
    // wide.
    EXPECT_TRUE(style.tabStops().empty());
    EXPECT_DOUBLE_EQ(style.defaultTabInterval(), widthOfSpaces(view.font(), 4));
    EXPECT_DOUBLE_EQ(style.lineHeightMultiple(), 0.0) << "a multiple of 1 is written as 0";
    EXPECT_DOUBLE_EQ(style.lineSpacing(), 1.0);
    EXPECT_EQ(view.defaultParagraphStyle(), style);
}

TEST(VLTextView, SpacingsReachTheWholeTextAtSinglePrecision)
{
    VLTextView view;
    view.setString(QStringLiteral("one\ntwo\n"));
    view.setLineHeightMultiple(1.5);
    // 0.1 has no exact binary form, and its float and double versions differ by about 1.5e-9. That
    // is far beyond the tolerance of EXPECT_DOUBLE_EQ, so the check below fails if the value is
    // kept in double precision.
    view.setParagraphSpacing(0.1);
    EXPECT_DOUBLE_EQ(view.paragraphSpacing(), double(0.1f));
    const auto styleAt = [&](VLInteger index) {
        return view.textStorage()->attribute(VLParagraphStyleAttributeName, index).value<VLParagraphStyle>();
    };
    // Index 0 lies in "one" and index 5 in "two", so the two checks together show that the style
    // reaches beyond the first paragraph.
    EXPECT_DOUBLE_EQ(styleAt(0).lineHeightMultiple(), 1.5);
    EXPECT_DOUBLE_EQ(styleAt(5).paragraphSpacing(), double(0.1f));
    view.setLineHeightMultiple(1.0);
    EXPECT_DOUBLE_EQ(styleAt(5).lineHeightMultiple(), 0.0);
}

TEST(VLTextView, WrappedLinesIndentWidthIsOnlyStored)
{
    VLTextView view;
    const VLParagraphStyle before = view.typingParagraphStyle();
    view.setWrappedLinesIndentWidth(7);
    EXPECT_EQ(view.wrappedLinesIndentWidth(), 7u);
    EXPECT_EQ(view.typingParagraphStyle(), before);
}

TEST(VLTextView, TabWidthFollowsABoundUserDefault)
{
    // Declared before the defaults and the view, so it is destroyed last and the settings file's
    // folder outlives both.
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    defaults.registerDefaults({{VLTextViewTabWidthUserDefaultsKey, 4}});
    VLTextView view;
    ASSERT_TRUE(
        view.bind(VLTextViewTabWidthBinding, &defaults, QStringLiteral("values.") + VLTextViewTabWidthUserDefaultsKey));
    // The registered value equals the view's own default of 4, so 8 is needed to show that the
    // change arrived through the binding.
    defaults.setObject(8, VLTextViewTabWidthUserDefaultsKey);
    EXPECT_EQ(view.tabWidth(), 8u);
    EXPECT_DOUBLE_EQ(view.typingParagraphStyle().defaultTabInterval(), widthOfSpaces(view.font(), 8));
    // The binding works in both directions: a width set on the view is written back to the
    // defaults.
    view.setTabWidth(2);
    EXPECT_EQ(defaults.integerForKey(VLTextViewTabWidthUserDefaultsKey), 2);
    EXPECT_FALSE(view.bind(VLTextViewWrappedLinesIndentWidthBinding, &defaults, QStringLiteral("x")));
}

TEST(VLTextView, AnAbsurdTabWidthStaysBounded)
{
    VLTextView view;
    // Converting -5 to an unsigned 64-bit value gives 18446744073709551611. The interval is capped
    // at 256 spaces, which keeps the paragraph style finite and usable.
    view.setTabWidth(qulonglong(-5));
    EXPECT_DOUBLE_EQ(view.typingParagraphStyle().defaultTabInterval(), widthOfSpaces(view.font(), 256));
}

// Places a wrapping text view in a visible 400 by 300 scroll view, so widths in the tests can be
// compared with a known pane.
class VLTextViewInScrollView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scrollView.resize(400, 300);
        scrollView.show();
        view = new VLTextView(QSizeF(400, 300));
        view->setDelegate(&delegate);
        scrollView.setDocumentView(view);
        // Installing the document view may already have sent wrap messages; clearing them lets
        // each test start from an empty list.
        delegate.messages.clear();
    }

    VLScrollView scrollView;
    VLTextView *view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(VLTextViewInScrollView, WrapTogglingReconfiguresBetweenTwoMessages)
{
    view->setWrapsLines(true);
    EXPECT_TRUE(delegate.messages.empty()) << "an unchanged value sends nothing";

    view->toggleWrapsLines();
    // The first message still sees the old width of 400 and the second the new one, so the
    // container changes between them.
    EXPECT_EQ(delegate.messages, (std::vector<std::string>{"will 0 container 400", "did 0 container 1e+07"}));
    EXPECT_EQ(view->textContainer()->size(), QSizeF(VLTextViewMaxSize, VLTextViewMaxSize));
    EXPECT_TRUE(view->isHorizontallyResizable());

    delegate.messages.clear();
    view->toggleWrapsLines();
    EXPECT_EQ(delegate.messages, (std::vector<std::string>{"will 1 container 1e+07", "did 1 container 400"}));
    // Wrapping ties only the width to the frame. The height stays at the maximum so that text can
    // grow downwards.
    EXPECT_EQ(view->textContainer()->size(), QSizeF(view->frameSize().width(), VLTextViewMaxSize));
    EXPECT_EQ(view->frameSize().width(), 400);
    EXPECT_FALSE(view->isHorizontallyResizable());
}

TEST_F(VLTextViewInScrollView, UnwrappedLongLineWidensTheDocument)
{
    view->setWrapsLines(false);
    view->setString(QString(2000, QLatin1Char('x')));
    // The text has no break and forms one line. The factor 0.9 allows for small differences
    // between summed font metrics and the real layout.
    EXPECT_GT(scrollView.contentView()->documentSize().width(),
              2000 * QFontMetricsF(view->font()).horizontalAdvance('x') * 0.9);
    view->setWrapsLines(true);
    EXPECT_EQ(scrollView.contentView()->documentSize().width(), 400);
}

TEST_F(VLTextViewInScrollView, ScrollingToTheEndKeepsTheLeftEdge)
{
    view->setWrapsLines(false);
    QString text;
    for (int line = 0; line < 500; ++line)
        text += line == 10 ? QString(3000, QLatin1Char('w')) + u'\n' : QStringLiteral("short\n");
    view->setString(text);
    // The text ends with a break, so this empty range sits at the left edge of the blank line
    // after it. Scrolling there must move the view down only.
    view->scrollRangeToVisible({view->textStorage()->length(), 0});
    const QPointF origin = scrollView.contentView()->boundsOrigin();
    EXPECT_EQ(origin.x(), 0);
    EXPECT_GT(origin.y(), 0);
    const QRectF caret = view->layoutManager()->insertionPointRectForCharacterIndex(view->textStorage()->length());
    EXPECT_TRUE(view->visibleRect().contains(caret));
}

// A pane narrowed while a sidebar slides in: without wrapping, no line's
// height depends on the width and the line-height index is kept as it is;
// with wrapping, the long line takes more fragments at the narrower width.
TEST_F(VLTextViewInScrollView, ANarrowerPaneReestimatesOnlyWhenLinesWrap)
{
    for (const bool wraps : {false, true}) {
        SCOPED_TRACE(wraps ? "wrapped" : "unwrapped");
        // The previous pass left the pane 300 wide, so the starting width is restored before
        // measuring.
        scrollView.resize(400, 300);
        view->setWrapsLines(wraps);
        QString text;
        for (int line = 0; line < 500; ++line)
            text += line == 10 ? QString(3000, QLatin1Char('w')) + u'\n' : QStringLiteral("short\n");
        view->setString(text);
        VLLayoutManager *layout = view->layoutManager();
        // The height and the change counter are read before narrowing, as the baseline for the
        // comparisons below.
        const double longLine = layout->lineFragmentRectForDisplayLine(10, true).height();
        const std::uint64_t countedBefore = layout->laidOutHeightChangeCount();
        for (const int width : {380, 340, 300}) {
            scrollView.resize(width, 300);
            // Delivers events queued by the resize, so work postponed to the event loop is done at
            // this width before the next one is set.
            QCoreApplication::sendPostedEvents();
        }
        // Each of the 500 lines ends in a break. The count is the same in both passes, so the
        // fragments of a wrapped line are not counted separately.
        ASSERT_EQ(layout->numberOfDisplayLines(), 500);
        if (wraps) {
            EXPECT_GT(layout->lineFragmentRectForDisplayLine(10, true).height(), longLine);
            EXPECT_GT(layout->laidOutHeightChangeCount(), countedBefore);
        } else {
            // Exact equality is intended: without wrapping the height must be the same value, not
            // a fresh estimate close to it.
            EXPECT_EQ(layout->lineFragmentRectForDisplayLine(10, true).height(), longLine);
            EXPECT_EQ(layout->laidOutHeightChangeCount(), countedBefore);
        }
    }
}

TEST(VLTextView, OutsideAScrollViewWrappingIsOnlyStored)
{
    RecordingDelegate delegate;
    VLTextView view(QSizeF(300, 200));
    view.setDelegate(&delegate);
    // With no scroll view to take a width from, the flag changes but neither wrap message is sent.
    view.setWrapsLines(false);
    EXPECT_FALSE(view.wrapsLines());
    EXPECT_TRUE(delegate.messages.empty());
}

TEST_F(VLTextViewInScrollView, TallTextIsNotCutAtTheMaximumSize)
{
    QString text;
    for (int line = 0; line < 1000; ++line)
        text += QStringLiteral("line\n");
    view->setString(text);
    // A thousand paragraphs spaced by 20000 need over 20 million units, about twice the maximum
    // size used for the container, so a frame clamped to that maximum would fail.
    view->setParagraphSpacing(20000);
    EXPECT_GT(view->frameSize().height(), 1000 * 20000.0);
    EXPECT_EQ(scrollView.contentView()->documentSize(), view->frameSize());
}

class VLTextViewFolding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString text;
        for (int line = 1; line <= 10; ++line)
            text += QStringLiteral("line%1\n").arg(line);
        view.setString(text);
        const VLRange third = line(3);
        view.textStorage()->updateAttributesToReflectFoldedCharacters(
            {{third.location, line(7).end() - third.location}});
    }
    // Takes line numbers from 1 to 10 and shifts them to the zero-based index of the storage's
    // line ranges.
    VLRange line(int n) const { return view.textStorage()->lineRanges()[std::size_t(n - 1)]; }

    VLTextView view;
};

TEST_F(VLTextViewFolding, CaretLeavesAFoldedRunByItsAffinity)
{
    const VLInteger runStart = line(3).location;
    const VLInteger runEnd = line(7).end() - 1; // the break after line 7 is not folded
    // Position 14 is inside the fold. Upstream affinity moves the caret back to 12, and downstream
    // moves it on to 41, just before the break that stays visible.
    view.setSelectedRanges({{runStart + 2, 0}}, VLSelectionAffinity::Upstream, false);
    EXPECT_EQ(view.selectedRange(), (VLRange{runStart, 0}));
    view.setSelectedRanges({{runStart + 2, 0}}, VLSelectionAffinity::Downstream, false);
    EXPECT_EQ(view.selectedRange(), (VLRange{runEnd, 0}));
    // The start of the run counts as outside it, so even downstream affinity leaves the caret at
    // 12.
    view.setSelectedRanges({{runStart, 0}}, VLSelectionAffinity::Downstream, false);
    EXPECT_EQ(view.selectedRange(), (VLRange{runStart, 0}));
    view.setSelectedRanges({{runStart + 2, 0}}, VLSelectionAffinity::Downstream, true);
    EXPECT_EQ(view.selectedRange(), (VLRange{runStart + 2, 0})) << "a selection still being made is left alone";
}

TEST(VLTextView, SelectionChangesAreAnnouncedWithTheOldRange)
{
    VLTextView view;
    view.setString(QStringLiteral("hello world"));
    std::vector<VLRange> old;
    // Connected after setString, so the list holds only the two selections made below. The one
    // still in progress is announced as well as the final one.
    QObject::connect(&view, &VLTextView::didChangeSelection, [&](const QVariantMap &info) {
        old.push_back(info.value(VLTextViewOldSelectedCharacterRangeKey).value<VLRange>());
    });
    view.setSelectedRanges({{2, 3}}, VLSelectionAffinity::Downstream, true);
    view.setSelectedRanges({{2, 5}}, VLSelectionAffinity::Downstream, false);
    EXPECT_EQ(old, (std::vector<VLRange>{{0, 0}, {2, 3}}));
}

TEST(VLTextView, TypingAsksTheDelegateAndUsesTheTypingAttributes)
{
    RecordingDelegate delegate;
    VLTextView view;
    view.setDelegate(&delegate);
    view.setString(QStringLiteral("ab"));
    view.setSelectedRange({1, 0});
    delegate.allowsTyping = false;
    view.insertText(QStringLiteral("X"));
    EXPECT_EQ(view.string(), QStringLiteral("ab"));
    delegate.allowsTyping = true;
    view.insertText(QStringLiteral("X"));
    EXPECT_EQ(view.string(), QStringLiteral("aXb"));
    EXPECT_EQ(view.selectedRange(), (VLRange{2, 0}));
    // The count covers setString, the refused insertion and the accepted one, so only the accepted
    // one notified the delegate.
    EXPECT_EQ(delegate.changes, 1);
    // Index 1 is the typed "X", which must carry the view's font although it came in as a plain
    // string.
    EXPECT_EQ(view.textStorage()->attribute(VLFontAttributeName, 1).value<QFont>(), view.font());
    view.deleteBackward();
    EXPECT_EQ(view.string(), QStringLiteral("ab"));
}

TEST(VLTextView, BackspaceRemovesACRLFWhole)
{
    VLTextView view;
    view.setString(QStringLiteral("a\r\nb"));
    // Position 3 lies between the line feed and "b". One backspace removes indexes 1 and 2
    // together, so no lone carriage return remains. With no delegate set, the edit goes ahead
    // unasked.
    view.setSelectedRange({3, 0});
    view.deleteBackward();
    EXPECT_EQ(view.string(), QStringLiteral("ab"));
}

} // namespace
