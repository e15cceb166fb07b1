/*
 * Drives the image merge strip against a merge document whose save is cancelled, and checks the
 * link in both directions: a click on a segment sets the document's side, and a change of the
 * document's side moves the strip. Each test starts from a StripFixture, which gives the document
 * its choice before the strip joins the scope, so the strip's first state has to come from a
 * choice that already stands. The save counter tells whether a completion got as far as asking for
 * a place.
 */
#include "TSImageScopeConflictResolutionViewController.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "TSScopeViewController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A merge whose save is cancelled: no place is ever chosen for its output.
class UnsavableMergeDocument : public TSMergeDocument
{
public:
    int saveRequests = 0;

protected:
    void chooseSaveLocation(SaveOperationType, const std::shared_ptr<TSResource> &,
                            std::function<void(const QUrl &)> chosen) override
    {
        // The empty URL is handed over at once, so the save has already failed when the strip's
        // action returns and a test can look at the state without waiting.
        ++saveRequests;
        chosen(QUrl());
    }
};

// The image scope the strip sits in, as far as the strip asks it.
class MergeScope : public TSScopeViewController
{
public:
    explicit MergeScope(TSDocument *document)
        : TSScopeViewController(TSScopeViewControlling::TSImageScopeIdentifier)
        , m_document(document)
    {
    }
    TSDocument *document() const override { return m_document; }

private:
    TSDocument *m_document;
};

struct StripFixture
{
    UnsavableMergeDocument document;
    MergeScope scope{&document};
    // Declared last and so destroyed first, while the scope and the document it works with still
    // exist.
    TSImageScopeConflictResolutionViewController strip;

    explicit StripFixture(qint32 initialChoice)
    {
        document.setConflictResolutionSelection(initialChoice);
        scope.addChildViewController(&strip);
        strip.view();
    }
    // The tags are the button ids, and an id that no button has gives a null button, so pass only
    // 1, 2 or 3.
    void click(int tag) { strip.choiceSegmentedControl()->button(tag)->click(); }
};

} // namespace

TEST(ImageMergeStripTest, TheDocumentsChoiceSetsTheStateFromTheFirstNotice)
{
    // Tags and states are plain numbers here, so renumbering the enumerators shows up: no side is
    // tag 3 in state 0, a side is tag 1 or 2 in state 2.
    const struct
    {
        qint32 choice;
        int tag;
        int state;
        bool completeEnabled;
    } rows[] = {
        {TSMergeDocument::NoSide, 3, 0, false},
        {TSMergeDocument::SideA, 1, 2, true},
        {TSMergeDocument::SideB, 2, 2, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.choice);
        StripFixture f(row.choice);
        EXPECT_EQ(f.strip.selectedConflictResolutionTag(), row.tag);
        EXPECT_EQ(f.strip.state(), row.state);
        EXPECT_EQ(f.strip.completeButton()->isEnabled(), row.completeEnabled);
    }
}

TEST(ImageMergeStripTest, ChoosingSetsTheDocumentsSideAndTheMiddleClearsIt)
{
    StripFixture f(TSMergeDocument::NoSide);
    f.click(TSImageScopeConflictResolutionViewController::ImageBTag);
    EXPECT_EQ(f.document.conflictResolutionSelection(), TSMergeDocument::SideB);
    EXPECT_EQ(f.strip.state(), TSImageScopeConflictResolutionViewController::Chosen);
    EXPECT_TRUE(f.strip.completeButton()->isEnabled());

    f.click(TSImageScopeConflictResolutionViewController::NoChoiceTag);
    EXPECT_EQ(f.document.conflictResolutionSelection(), TSMergeDocument::NoSide);
    EXPECT_EQ(f.strip.state(), TSImageScopeConflictResolutionViewController::Undecided);
    EXPECT_FALSE(f.strip.completeButton()->isEnabled());

    // A choice made elsewhere (the Merge menu) moves the strip.
    f.document.setConflictResolutionSelection(TSMergeDocument::SideA);
    EXPECT_EQ(f.strip.selectedConflictResolutionTag(), TSImageScopeConflictResolutionViewController::ImageATag);
    EXPECT_EQ(f.strip.state(), TSImageScopeConflictResolutionViewController::Chosen);
}

TEST(ImageMergeStripTest, CompleteWithoutAChoiceSavesNothingAndAFailedSaveAllowsAnotherTry)
{
    StripFixture f(TSMergeDocument::NoSide);
    // Called directly because the button is disabled without a choice and would swallow a click;
    // the action itself has to refuse.
    f.strip.completeConflictResolutionAction();
    EXPECT_EQ(f.document.saveRequests, 0);

    f.click(TSImageScopeConflictResolutionViewController::ImageATag);
    f.strip.completeConflictResolutionAction();
    EXPECT_EQ(f.document.saveRequests, 1);
    EXPECT_EQ(f.strip.state(), TSImageScopeConflictResolutionViewController::Chosen);
    EXPECT_TRUE(f.strip.completeButton()->isEnabled());
    EXPECT_TRUE(f.strip.choiceSegmentedControl()->button(1)->isEnabled());
}

TEST(ImageMergeStripTest, AChoiceOutsideTheThreeLeavesNoSegmentSelected)
{
    StripFixture f(TSMergeDocument::SideA);
    // Starts from side A so that there is a selection to lose. 7 is no side, and the tag then
    // reads 0, which is not the middle segment's 3.
    f.strip.conflictResolutionSelectionDidChange(7);
    EXPECT_EQ(f.strip.selectedConflictResolutionTag(), 0);
    EXPECT_EQ(f.strip.state(), TSImageScopeConflictResolutionViewController::Undecided);
}
