#include "TSTextRewriteBatch.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextRep.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <gtest/gtest.h>

#include <functional>

// A side's merged text and the pane that shows it start as one string; a
// choice changes both alike. The rep then takes the pane's new text, so a
// large text is copied once for both, not once each.
TEST(TSTextRewriteBatchPane, ARepChangedAsItsPaneSharesThePanesNewText)
{
    const struct {
        const char *name;
        // The pane's text before the batch, given the rep's merged text.
        std::function<QString(const QString &)> paneText;
        // A replacement the pane gets beside those both get.
        bool paneChangedElsewhere;
        bool shares;
    } rows[] = {
        {"the rep's own string, changed alike", [](const QString &merged) { return merged; }, false, true},
        {"an equal copy", [](const QString &merged) { return QString(merged.constData(), merged.size()); }, false, false},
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
            const std::pair<VLRange, QString> steps[] = {{{5, 4}, QStringLiteral("TWO\n2\n")}, {{1, 0}, QStringLiteral("zero\n")}};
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
