#include "TSApplicationTerminationReview.h"

#include "TSDocument.h"
#include "TSDocumentViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ReviewedDocument : public TSDocument
{
public:
    explicit ReviewedDocument(int index) : m_index(index) {}
    int index() const { return m_index; }
    QString ourDocumentDisplayName() const override { return QStringLiteral("Document %1").arg(m_index); }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(false); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override {}

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override
    {
        setDocumentViewController(new TSDocumentViewController());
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
    bool saveSucceeds;
    bool mayQuit;
    std::vector<int> asked;
    std::vector<int> saved;
};

} // namespace

// Quitting goes ahead only when every edited document was saved or
// deliberately discarded; anything else keeps the application and its edits.
TEST(TSApplicationTerminationReviewTest, QuitDecisionWithEditedDocuments)
{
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
            return row.answers.at(asked.size() - 1);
        };
        const auto save = [&](TSDocument *document) {
            saved.push_back(static_cast<ReviewedDocument *>(document)->index());
            return row.saveSucceeds;
        };
        EXPECT_EQ(TSApplicationTerminationReview::reviewEditedDocuments(documents, ask, save), row.mayQuit);
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(saved, row.saved);
        // The review never drops an edit: documents not saved keep their edited state.
        for (const auto &document : owned)
            EXPECT_EQ(document->isDocumentEdited(), row.documents[document->index()] == 'E');
    }
}

TEST(TSApplicationTerminationReviewTest, WithoutAWayToSaveTheQuitIsCancelled)
{
    ReviewedDocument document(0);
    document.updateChangeCount(TSDocument::ChangeDone);
    const auto ask = [](TSDocument *) { return Answer::Save; };
    EXPECT_FALSE(TSApplicationTerminationReview::reviewEditedDocuments({&document}, ask, {}));
}
