#include "TSLMainWindowTitleView.h"
#include "TSLCommitHashView.h"
#include "TSLReferenceView.h"

#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

const QString FullHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

TSLWindowTitleSegment titleText(const QString &value)
{
    return TSLWindowTitleSegment::textSegment(value);
}

TSLWindowTitleSegment token(Token::Type type, const QString &value)
{
    return TSLWindowTitleSegment::tokenSegment({type, value}, nullptr);
}

TSLWindowTitleDescriptor descriptorWith(const QList<TSLWindowTitleSegment> &segments, const QString &subtitle = QString())
{
    TSLWindowTitleDescriptor descriptor;
    descriptor.fallbackTitle = QStringLiteral("Title");
    descriptor.subtitle = subtitle;
    descriptor.segments = segments;
    return descriptor;
}

QList<QWidget *> rowOf(const TSLMainWindowTitleView &view)
{
    QList<QWidget *> row;
    const QLayout *layout = view.titleRow()->layout();
    for (int index = 0; index < layout->count(); ++index)
        row.append(layout->itemAt(index)->widget());
    return row;
}

// What each view of the row shows: a label's text, or a chip's title in brackets.
QStringList shownTexts(const TSLMainWindowTitleView &view)
{
    QStringList shown;
    for (QWidget *widget : rowOf(view)) {
        if (auto *chip = qobject_cast<TSLCommitHashView *>(widget))
            shown.append(QStringLiteral("[%1%2]").arg(chip->presentedTitle(), chip->showsParameter() ? chip->customParameter() : QString()));
        else if (auto *reference = qobject_cast<TSLReferenceView *>(widget))
            shown.append(QStringLiteral("[%1%2]").arg(reference->refTitle(), reference->customParameter()));
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown.append(label->text());
    }
    return shown;
}

TEST(TSLMainWindowTitleView, AFreshViewIsSmallButWantsRoomForATitle)
{
    TSLMainWindowTitleView view;
    EXPECT_EQ(view.size(), QSize(220, 30));
    EXPECT_FALSE(view.descriptor().has_value());
    EXPECT_GE(view.idealContentSize().width(), 180);
    EXPECT_GE(view.idealContentSize().height(), 30);
    EXPECT_EQ(view.minimumSizeHint().width(), 100);
}

TEST(TSLMainWindowTitleView, SegmentsBecomeLabelsAndChips)
{
    const struct {
        const char *name;
        QList<TSLWindowTitleSegment> segments;
        QStringList shown;
    } rows[] = {
        {"two files", {titleText("left.txt"), titleText("|"), titleText("right.txt")}, {"left.txt", "|", "right.txt"}},
        {"one file at two revisions", {titleText("left.txt"), token(Token::Commit, FullHash), titleText("|"), token(Token::Unstaged, "Working Copy")},
         {"left.txt", "[01234567]", "|", "[Working Copy]"}},
        {"an operator is plain text", {titleText("project"), token(Token::Reference, "refs/heads/main"), token(Token::RevisionSequenceOperator, ".."),
                                       token(Token::ComplexRevisionWithReference, "refs/heads/topic~2")},
         {"project", "[main]", "..", "[topic~2]"}},
        {"the staged option has no chip", {titleText("project"), token(Token::Option, "--staged"), token(Token::Option, "--cached")},
         {"project", "[--cached]"}},
        {"live working copy", {titleText("project"), token(Token::LiveWorkingCopy, "Working Copy Changes")}, {"project", "[Working Copy Changes]"}},
    };
    TSLMainWindowTitleView view;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        view.applyDescriptor(descriptorWith(row.segments));
        EXPECT_EQ(shownTexts(view), row.shown);
        EXPECT_EQ(rowOf(view).size(), row.shown.size());
    }
}

TEST(TSLMainWindowTitleView, TheIdealSizeStaysWithinItsBounds)
{
    TSLMainWindowTitleView view;
    view.applyDescriptor(descriptorWith({titleText(QString(400, QLatin1Char('x')))}, QStringLiteral("subtitle")));
    EXPECT_EQ(view.idealContentSize().width(), 900);
    view.applyDescriptor(descriptorWith({titleText("a")}));
    EXPECT_EQ(view.idealContentSize().width(), 180);
    EXPECT_GE(view.idealContentSize().height(), 30);
}

TEST(TSLMainWindowTitleView, HiddenViewsAndTheirSpacingAreLeftOut)
{
    TSLMainWindowTitleView view;
    view.applyDescriptor(descriptorWith({titleText(QString(20, QLatin1Char('m'))), token(Token::Commit, FullHash), titleText(QString(20, QLatin1Char('n')))}));
    const int withChip = view.idealContentSize().width();
    ASSERT_LT(withChip, TSLMainWindowTitleView::MaximumIdealWidth);
    QWidget *chip = rowOf(view).at(1);
    const int chipWidth = chip->sizeHint().width();
    chip->hide();
    EXPECT_EQ(view.idealContentSize().width(), withChip - chipWidth - TSLMainWindowTitleView::RowSpacing);
}

TEST(TSLMainWindowTitleView, TheWholeTitleHasOneAccessibleText)
{
    const struct {
        const char *name;
        TSLWindowTitleDescriptor descriptor;
        QString expected;
    } rows[] = {
        {"two files and a subtitle", descriptorWith({titleText("left.txt"), titleText("|"), titleText("right.txt")}, QStringLiteral("Before and after")),
         QStringLiteral("left.txt | right.txt. Before and after")},
        {"a chip reads as its kind and value", descriptorWith({titleText("left.txt"), token(Token::Commit, "0123abcd"), titleText("|")}),
         QStringLiteral("left.txt Commit 0123abcd |")},
        {"a token without a chip still reads", descriptorWith({token(Token::Option, "--staged")}), QStringLiteral("Revision --staged")},
        {"nothing to read gives the fallback title", descriptorWith({titleText("")}), QStringLiteral("Title")},
    };
    TSLMainWindowTitleView view;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        view.applyDescriptor(row.descriptor);
        EXPECT_EQ(view.accessibleName(), row.expected);
    }
}

TEST(TSLMainWindowTitleView, ChipsFollowTheWindowsLook)
{
    TSLMainWindowTitleView view;
    // A branch chip may shrink in the title bar.
    view.applyDescriptor(descriptorWith({titleText("project"), token(Token::Reference, "refs/heads/main")}));
    auto *reference = qobject_cast<TSLReferenceView *>(rowOf(view).at(1));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isCompressibleInTitlebar());
    view.updateAppearanceForWindow(nullptr, false);
    // Chips made later take the look last given.
    view.applyDescriptor(descriptorWith({titleText("left.txt"), token(Token::Commit, FullHash)}));
    auto *chip = qobject_cast<TSLGlassChip *>(rowOf(view).at(1));
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->rendersAsActive());
    view.updateAppearanceForWindow(nullptr, true);
    EXPECT_TRUE(chip->rendersAsActive());
    EXPECT_EQ(chip->toolTip(), FullHash);
}

} // namespace
