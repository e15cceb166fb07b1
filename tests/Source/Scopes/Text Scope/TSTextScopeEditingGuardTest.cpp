#include "TextScopeScreenSupport.h"

#include "TSDocumentComparisonSettings.h"
#include "TSPlainTextRep.h"
#include "TSTextFilter.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

// The warnings before a choice changes text that was filtered or normalised
// on the fly: which commands ask, what each answer does, and that an
// accepted warning is not shown again while the comparison is open.
class TSTextScopeEditingGuardTest : public TextScopeWindowTest
{
protected:
    void open(const QByteArray &a, const QByteArray &b)
    {
        TSDocument *document = openComparison(a, b);
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        data().changeSelectionController().setSelectionIndex(0);
    }
    TSTextScopeDataController &data() const { return shown.scope->dataController(); }
    TSTextLayoutMarkerPair::Pointer change(int index) const
    {
        return data().changeSelectionController().arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    // The warning sheet on the comparison's window, once it is open; null when there is none.
    QMessageBox *sheet() const
    {
        for (QMessageBox *box : shown.scope->view()->window()->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    // Clicks the button of that title on the open sheet.
    void click(const QString &title)
    {
        QMessageBox *box = sheet();
        ASSERT_TRUE(box);
        const auto buttons = box->buttons();
        const auto button
            = std::find_if(buttons.cbegin(), buttons.cend(), [&](QAbstractButton *b) { return b->text() == title; });
        ASSERT_NE(button, buttons.cend()) << title.toStdString();
        (*button)->click();
    }
    // Answers the open sheet with the button of that title; no other sheet follows.
    void answer(const QString &title)
    {
        click(title);
        ASSERT_TRUE(spinUntil([&] { return sheet() == nullptr; }));
    }

    ShownComparison shown;
};

TEST_F(TSTextScopeEditingGuardTest, NormalizedJSONAsksOnceItIsAccepted)
{
    open("{\"name\": \"a\", \"count\": 1}\n", "{\"name\": \"a\", \"count\": 2}\n");
    ASSERT_TRUE(spinUntil([&] {
        return shown.scope->mergeChoices().editingGuard().applies(TSTextEditingGuard::Normalized);
    })) << "the comparison never showed normalised JSON";

    // Cancel: nothing chosen, and the next choice asks again.
    shown.scope->mergeChoices().chooseAMenuItemAction();
    QMessageBox *box = sheet();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Edit Normalized JSON?"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("implies that the next save")));
    EXPECT_TRUE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Normalized));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Normalized));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);

    // Edit: the choice is made, and later choices no longer ask.
    shown.scope->mergeChoices().chooseAMenuItemAction();
    answer(QStringLiteral("Edit Normalized"));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    shown.scope->mergeChoices().resolveAllUsingBMenuItemAction();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);

    // Switch to Original: no choice; the comparison shows the texts as they
    // are in their files, once the edits of the earlier choice were let go.
    shown.scope->mergeChoices().editingGuard().setShownAlert(TSTextEditingGuard::Normalized, false);
    shown.scope->mergeChoices().resetAllMenuItemAction();
    click(QStringLiteral("Switch to Original"));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);
    EXPECT_TRUE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Normalized));
    EXPECT_FALSE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Filtered));
    ASSERT_TRUE(spinUntil([&] { return sheet() != nullptr; }))
        << "the edits of the earlier choice were not asked about";
    answer(TSDocument::DontSaveButton);
    EXPECT_TRUE(spinUntil([&] { return !shown.scope->isNormalized(); })) << "the comparison still normalises";
    EXPECT_TRUE(spinUntil([&] {
        const ShownComparison now = shownComparison(shown.scope->document());
        // The pane pads the text with a line above and below.
        return now.layout && now.paneA()->string().trimmed() == QStringLiteral("{\"name\": \"a\", \"count\": 1}");
    })) << "A does not show its file's own text";
}

TEST_F(TSTextScopeEditingGuardTest, FilteredTextAsksOnlyForTheSelectedChanges)
{
    open("one\ntwo\nthree\n", "one\nTWO\nthree\n");
    TSObjectController &sideA = data().plainTextRepControllerA();
    const QVariant compared = sideA.content();
    const auto plain = std::dynamic_pointer_cast<TSPlainTextRep>(sideA.contentAs<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(plain);
    // Side A as a filter that leaves the text as it is would give it, in the panes' form.
    const auto filtered
        = TSPlainTextRep::plainTextRepWithString(plain->rawText(), std::make_shared<TSTextFilter>(), plain->encoding());
    ASSERT_TRUE(filtered && filtered->isFiltered());
    filtered->setTrailingLineBreakString(plain->trailingLineBreakString());
    filtered->setReturnsMutatedString(plain->returnsMutatedString());
    const auto showFiltered = [&](bool filteredSide) {
        sideA.setContent(filteredSide ? QVariant::fromValue(std::shared_ptr<TSDataRep>(filtered)) : compared);
    };

    showFiltered(true);
    EXPECT_TRUE(shown.scope->mergeChoices().editingGuard().applies(TSTextEditingGuard::Filtered));
    EXPECT_FALSE(shown.scope->mergeChoices().editingGuard().applies(TSTextEditingGuard::Normalized));
    // All changes at once: no warning for filtered text.
    shown.scope->mergeChoices().resolveAllUsingAMenuItemAction();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_FALSE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Filtered));
    showFiltered(false);
    shown.scope->mergeChoices().resetAllMenuItemAction();
    ASSERT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);

    // The selected change: the warning; Switch to Original chooses nothing
    // and takes the document's filter off.
    TSDocument *document = shown.scope->document();
    document->comparisonSettings().setTextFilter(std::make_shared<TSTextFilter>());
    showFiltered(true);
    shown.scope->mergeChoices().chooseBMenuItemAction();
    QMessageBox *box = sheet();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Edit Filtered Text?"));
    click(QStringLiteral("Switch to Original"));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    // The choices made and reset above left A edited: the comparison asks about them first.
    ASSERT_TRUE(spinUntil([&] { return sheet() != nullptr; })) << "the edits were not asked about";
    answer(TSDocument::DontSaveButton);
    EXPECT_TRUE(spinUntil([&] { return document->comparisonSettings().textFilter() == nullptr; }))
        << "the filter is still on";
    ASSERT_TRUE(spinUntil([&] {
        shown = shownComparison(document);
        return shown.layout && data().changeSelectionController().arrangedObjects().size() == 1;
    }));
    data().changeSelectionController().setSelectionIndex(0);
    showFiltered(false);

    // Once answered, the warning is not shown again; after Cancel it is.
    showFiltered(true);
    shown.scope->mergeChoices().chooseBMenuItemAction();
    EXPECT_EQ(sheet(), nullptr);
    showFiltered(false);
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);
    shown.scope->mergeChoices().editingGuard().setShownAlert(TSTextEditingGuard::Filtered, false);
    showFiltered(true);
    shown.scope->mergeChoices().chooseAMenuItemAction();
    answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(shown.scope->mergeChoices().editingGuard().hasShownAlert(TSTextEditingGuard::Filtered));
    shown.scope->mergeChoices().chooseAMenuItemAction();
    showFiltered(false);
    answer(QStringLiteral("Edit Filtered"));
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
}

} // namespace
