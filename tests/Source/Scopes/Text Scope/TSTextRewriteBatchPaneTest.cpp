#include "TSTextRewriteBatch.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextRep.h"
#include "TSTextRewriteRoom.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A side's merged text and the pane that shows it start as one string; a
// choice changes both alike. The rep then takes the pane's new text, so a
// large text is copied once for both, not once each.
TEST(TSTextRewriteBatchPane, ARepChangedAsItsPaneSharesThePanesNewText)
{
    const struct
    {
        const char *name;
        // The pane's text before the batch, given the rep's merged text.
        std::function<QString(const QString &)> paneText;
        // A replacement the pane gets beside those both get.
        bool paneChangedElsewhere;
        bool shares;
    } rows[] = {
        {"the rep's own string, changed alike", [](const QString &merged) { return merged; }, false, true},
        {"an equal copy", [](const QString &merged) { return QString(merged.constData(), merged.size()); }, false,
         false},
        {"the rep's own string, changed elsewhere too", [](const QString &merged) { return merged; }, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSTextLayoutMarkerController markers;
        const auto rep = std::make_shared<TSTextRep>(QStringLiteral("one\ntwo\nthree\n"));
        rep->setTrailingLineBreakString(QStringLiteral("\n"));
        rep->setReturnsMutatedString(true);
        VLTextView pane(QSizeF(400, 300));
        pane.setString(row.paneText(rep->mergedText()));
        QString expectedRep = rep->mergedText();
        QString expectedPane = pane.textStorage()->string();
        {
            TSTextRewriteBatch batch(markers);
            const std::pair<VLRange, QString> steps[]
                = {{{5, 4}, QStringLiteral("TWO\n2\n")}, {{1, 0}, QStringLiteral("zero\n")}};
            for (const auto &[range, string] : steps) {
                batch.mergedTextOfRep(rep).replace(range, string);
                ASSERT_TRUE(batch.replaceInPane(&pane, range, string, false));
                expectedRep.replace(qsizetype(range.location), qsizetype(range.length), string);
                expectedPane.replace(qsizetype(range.location), qsizetype(range.length), string);
            }
            if (row.paneChangedElsewhere) {
                ASSERT_TRUE(batch.replaceInPane(&pane, {0, 1}, QStringLiteral("\n\n"), false));
                expectedPane.replace(0, 1, QStringLiteral("\n\n"));
            }
            batch.commit();
        }
        EXPECT_EQ(rep->mergedText(), expectedRep);
        EXPECT_EQ(rep->rawMergedText(), expectedRep.mid(1, expectedRep.size() - 2));
        EXPECT_EQ(pane.textStorage()->string(), expectedPane);
        EXPECT_EQ(rep->mergedText().constData() == pane.textStorage()->string().constData(), row.shares);
    }
}

// A choice in a text that the pane shares with its rep waits for the room
// to copy that text off the main thread; the pane then takes the copy (the
// room lets go of it), the rep shares the pane's new text and its stored
// text keeps the old memory. A pane typed into since the copy was made gets
// no copy; a text shorter than the room's least is not copied.
TEST(TSTextRewriteBatchPane, APaneTakesTheCopyMadeBeforeTheChoice)
{
    for (const bool typedMeanwhile : {false, true}) {
        SCOPED_TRACE(typedMeanwhile ? "typed into since" : "as copied");
        TSTextLayoutMarkerController markers;
        const auto rep = std::make_shared<TSTextRep>(QStringLiteral("one\ntwo\nthree\n"));
        rep->setTrailingLineBreakString(QStringLiteral("\n"));
        rep->setReturnsMutatedString(true);
        VLTextView pane(QSizeF(400, 300));
        pane.setString(rep->mergedText());
        const QString copied = pane.textStorage()->string();

        TSTextRewriteRoom room;
        bool ready = false;
        const QString inserted = QStringLiteral("zero\n");
        ASSERT_TRUE(room.prepare({copied}, 0, inserted.size(), [&ready] { ready = true; }));
        EXPECT_TRUE(room.isPreparing());
        EXPECT_FALSE(room.prepare({QStringLiteral("short\n")}, 7, 0, {}));
        QTRY_VERIFY_WITH_TIMEOUT(ready, 30000);
        ASSERT_TRUE(ready);
        EXPECT_FALSE(room.isPreparing());
        // Copied once: asked again, there is nothing more to copy.
        EXPECT_FALSE(room.prepare({copied}, 0, 0, {}));

        if (typedMeanwhile)
            pane.textStorage()->replaceCharactersInRange({1, 0}, QStringLiteral("typed "));
        QString expectedPane = pane.textStorage()->string();
        expectedPane.insert(1, inserted);
        {
            TSTextRewriteBatch batch(markers, &room);
            batch.mergedTextOfRep(rep).replace({1, 0}, inserted);
            ASSERT_TRUE(batch.replaceInPane(&pane, {1, 0}, inserted, false));
            batch.commit();
        }
        EXPECT_EQ(pane.textStorage()->string(), expectedPane);
        EXPECT_EQ(rep->mergedText(), QStringLiteral("\nzero\none\ntwo\nthree\n\n"));
        EXPECT_EQ(rep->text().constData(), copied.constData());
        EXPECT_EQ(room.take(copied).isNull(), !typedMeanwhile);
        if (!typedMeanwhile) {
            EXPECT_EQ(rep->mergedText().constData(), pane.textStorage()->string().constData());
        }
    }
}
