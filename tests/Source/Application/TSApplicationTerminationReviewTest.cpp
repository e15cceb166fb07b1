/*
 * Drives the quit review with documents whose edited state, answers and save results are fixed in
 * advance, so no dialog or file is involved. A table test builds documents from a string of
 * letters, passes the review two callbacks that record which documents were asked about and saved,
 * then compares those records, the verdict and the state left on each document. Two further tests
 * cover a review given no save callback, and the closing that follows a review, where documents
 * are registered with the shared controller and the review has to run before the close checks.
 */
#include "TSApplicationTerminationReview.h"

#include "TSDocument.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSMainWindowController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ReviewedDocument : public TSDocument
{
public:
    explicit ReviewedDocument(int index)
        : m_index(index)
    {
    }
    int index() const { return m_index; }
    QString ourDocumentDisplayName() const override { return QStringLiteral("Document %1").arg(m_index); }
    // Refuses at once, so a close that has to put the question leaves the document open.
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(false); }
    // Swallows the alert without calling its completion, so a test can't block on a dialog.
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override
    {
        windows().setDocumentViewController(new TSDocumentViewController());
    }

private:
    int m_index;
};

using Answer = TSApplicationTerminationReview::Answer;

struct Row
{
    const char *name;
    // One letter per document: E edited, C clean.
    const char *documents;
    // The user's answers, in the order the edited documents are asked about.
    std::vector<Answer> answers;
    // One result for the whole row: each save call in it returns this.
    bool saveSucceeds;
    bool mayQuit;
    // Document indexes in call order, so the comparison checks the sequence as well as the set.
    std::vector<int> asked;
    std::vector<int> saved;
};

} // namespace

// Quitting goes ahead only when every edited document was saved or
// deliberately discarded; anything else keeps the application and its edits.
TEST(TSApplicationTerminationReviewTest, QuitDecisionWithEditedDocuments)
{
    // In "discard then cancel", turn 0 answers DontSave and turn 1 Cancel, so asked is {0, 1}. As
    // mayQuit is false, document 0 must not stay marked as discarded.
    const Row rows[] = {
        {"nothing edited", "CC", {}, true, true, {}, {}},
        {"saved", "E", {Answer::Save}, true, true, {0}, {0}},
        {"save fails", "E", {Answer::Save}, false, false, {0}, {0}},
        {"discarded", "E", {Answer::DontSave}, true, true, {0}, {}},
        {"cancelled", "E", {Answer::Cancel}, true, false, {0}, {}},
        {"only edited ones are asked", "CEC", {Answer::DontSave}, true, true, {1}, {}},
        {"cancel stops the review", "EE", {Answer::Cancel, Answer::DontSave}, true, false, {0}, {}},
        {"a failed save stops the review", "EE", {Answer::Save, Answer::DontSave}, false, false, {0}, {0}},
        {"discard then cancel", "EE", {Answer::DontSave, Answer::Cancel}, true, false, {0, 1}, {}},
        {"save and discard", "EE", {Answer::Save, Answer::DontSave}, true, true, {0, 1}, {0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<ReviewedDocument>> owned;
        QList<TSDocument *> documents;
        // The string's terminating null ends the loop, so a document's index is also its position
        // in the letters and in owned.
        for (int index = 0; row.documents[index]; ++index) {
            owned.push_back(std::make_unique<ReviewedDocument>(index));
            if (row.documents[index] == 'E')
                owned.back()->updateChangeCount(TSDocument::ChangeDone);
            documents << owned.back().get();
        }
        std::vector<int> asked;
        std::vector<int> saved;
        const auto ask = [&](TSDocument *document) {
            asked.push_back(static_cast<ReviewedDocument *>(document)->index());
            // The push comes first, hence the minus one: for "CEC" asked becomes {1} and answer 0
            // is used. One question too many makes at() throw, which fails the test.
            return row.answers.at(asked.size() - 1);
        };
        const auto save = [&](TSDocument *document) {
            // Records the call without clearing the edited state, which is why even saved
            // documents are expected to be still edited below.
            saved.push_back(static_cast<ReviewedDocument *>(document)->index());
            return row.saveSucceeds;
        };
        EXPECT_EQ(TSApplicationTerminationReview::reviewEditedDocuments(documents, ask, save), row.mayQuit);
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(saved, row.saved);
        // The review never drops an edit: documents not saved keep their edited state.
        for (const auto &document : owned)
            EXPECT_EQ(document->isDocumentEdited(), row.documents[document->index()] == 'E');
        // Only a quit that goes ahead lets the discarded documents close without asking again.
        for (size_t turn = 0; turn < asked.size(); ++turn)
            EXPECT_EQ(owned[asked[turn]]->closeCheck().editsDiscardedForQuit(),
                      row.mayQuit && row.answers[turn] == Answer::DontSave)
                << "document " << asked[turn];
    }
}

TEST(TSApplicationTerminationReviewTest, WithoutAWayToSaveTheQuitIsCancelled)
{
    ReviewedDocument document(0);
    document.updateChangeCount(TSDocument::ChangeDone);
    const auto ask = [](TSDocument *) { return Answer::Save; };
    // The empty braces pass an empty save callback, so the Save answer can't be carried out and
    // the quit must be refused.
    EXPECT_FALSE(TSApplicationTerminationReview::reviewEditedDocuments({&document}, ask, {}));
}

// The windows that close after the quit review do not ask about a document
// whose edits were discarded there; an edited document not reviewed stays.
TEST(TSApplicationTerminationReviewTest, ADiscardedDocumentClosesWithoutAskingAgain)
{
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    auto *discarded = new ReviewedDocument(0);
    auto *kept = new ReviewedDocument(1);
    for (ReviewedDocument *document : {discarded, kept}) {
        document->updateChangeCount(TSDocument::ChangeDone);
        controller.addDocument(document);
    }
    // Only the document with index 0 is reviewed below, so the Save branch isn't reached by that
    // call.
    const auto answer = [](TSDocument *document) {
        return static_cast<ReviewedDocument *>(document)->index() == 0 ? Answer::DontSave : Answer::Save;
    };
    ASSERT_TRUE(TSApplicationTerminationReview::reviewEditedDocuments({discarded}, answer, {}));
    discarded->closeCheck().closeAfterCheck();
    kept->closeCheck().closeAfterCheck();
    EXPECT_FALSE(controller.documents().contains(discarded));
    EXPECT_TRUE(controller.documents().contains(kept)) << "an edited document closed without its question";
    // The controller is shared by the whole process, so the document still open is taken out
    // before later tests can see it.
    controller.removeDocument(kept);
}
