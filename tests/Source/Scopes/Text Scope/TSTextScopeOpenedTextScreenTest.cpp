// Texts opened through the built tsdiff as a user opens them, on a real X
// server with a window manager and keys the X server delivers: a short
// Latin-1 text reads in the Western encoding, in a comparison and in a
// merge, whose merged text takes a typed euro sign that Save writes in it; the
// Unified layout of a comparison and of a merge shows two last lines that end
// their files without a line break on rows of their own.
#include "TextScopeScreenSupport.h"

#include "TSBuiltToolPath.h"
#include "TSPlainTextRep.h"
#include "TSTextScopeStateDescriptor.h"
#include "TSTextABViewController.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class TSTextScopeOpenedTextScreenTest : public MergeScreenTest
{
protected:
    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    static VLTextView *pane(TSDocument *document, const QString &comparisonIndex)
    {
        auto *scope = document ? dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController()) : nullptr;
        return scope && scope->detailViewController() ? scope->detailViewController()->textViewWithComparisonIndex(comparisonIndex)
                                                      : nullptr;
    }

    // tsdiff with the arguments; the document, its window active, once the
    // pane of the index shows more than its padding.
    TSDocument *openWithTool(const QStringList &arguments, const QString &comparisonIndex)
    {
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(kTool, arguments);
        TSDocument *document = nullptr;
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                VLTextView *shownPane = pane(document, comparisonIndex);
                return shownPane && documentWindow(document) && documentWindow(document)->isVisible()
                    && shownPane->string().size() > 2;
            },
            30000);
        return shown && activeWindowOf(document) ? document : nullptr;
    }

    // Types " €" at the end of the line and saves with Ctrl+S.
    static void typeEuroAfterLineAndSave(VLTextView *shownPane, const QString &text)
    {
        ASSERT_TRUE(clickAtEndOfLine(shownPane, text)) << shownPane->string().toStdString();
        // A keyboard with the euro sign on AltGr+5 (ISO_Level3_Shift), as Western layouts have it.
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-variant"),
                                                                  QStringLiteral("euro")}),
                  0);
        spinFor(500);
        ASSERT_TRUE(pressKeys(QStringLiteral("space")) && pressKeys(QStringLiteral("ISO_Level3_Shift+5")));
        ASSERT_TRUE(spinUntil([&] { return shownPane->string().contains(text + QStringLiteral(" €\n")); }))
            << shownPane->string().toStdString();
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    }

};

// A comparison reads its sides through the same import as a merge.
TEST_F(TSTextScopeOpenedTextScreenTest, AShortLatin1ComparisonReadsAsWesternText)
{
    writeFile(path("a.txt"), "titre c\xF4t\xE9\n");
    writeFile(path("b.txt"), "p\xE8re, se\xF1or, l\xE0\n");
    TSDocument *document = openWithTool({path("a.txt"), path("b.txt")}, QStringLiteral("A"));
    ASSERT_NE(document, nullptr) << "no comparison window";
    VLTextView *paneB = pane(document, QStringLiteral("B"));
    ASSERT_TRUE(spinUntil([&] { return paneB->string().size() > 2; }));
    // Each pane shows its text below the padding line, with the line break after the last line.
    EXPECT_EQ(pane(document, QStringLiteral("A"))->string().toStdString(), "\ntitre côté\n\n");
    EXPECT_EQ(paneB->string().toStdString(), "\npère, señor, là\n\n");
    auto *scope = dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController());
    const TSTextScopeStateDescriptor *state = scope->dataController().currentStateDescriptor();
    ASSERT_NE(state, nullptr);
    for (const auto &side : {state->dataA, state->dataB}) {
        const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(side);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->encoding().name(), "windows-1252");
    }
}

TEST_F(TSTextScopeOpenedTextScreenTest, AShortLatin1MergeReadsAsWesternTextAndSavesATypedEuroSign)
{
    writeFile(path("base.txt"), "titre\nmilieu\nligne\n");
    writeFile(path("a.txt"), "titre c\xF4t\xE9\nmilieu\nligne\n");
    writeFile(path("b.txt"), "titre\nmilieu\np\xE8re, se\xF1or, l\xE0\n");
    writeFile(path("out.txt"), "titre\nmilieu\nligne\n");
    TSDocument *document = openWithTool({QStringLiteral("--merge"), QStringLiteral("--output"), path("out.txt"), QStringLiteral("--base"),
                                         path("base.txt"), QStringLiteral("--"), path("a.txt"), path("b.txt")},
                                        QStringLiteral("Merged"));
    ASSERT_NE(document, nullptr) << "no merge window";
    VLTextView *merged = pane(document, QStringLiteral("Merged"));
    ASSERT_TRUE(spinUntil([&] { return merged->string() == QStringLiteral("\ntitre côté\nmilieu\npère, señor, là\n\n"); }))
        << merged->string().toStdString();

    ASSERT_NO_FATAL_FAILURE(typeEuroAfterLineAndSave(merged, QStringLiteral("titre côté")));
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path("out.txt")) == "titre c\xF4t\xE9 \x80\nmilieu\np\xE8re, se\xF1or, l\xE0\n"; }))
        << fileBytes(path("out.txt")).toHex().constData();
}

// Ctrl+3 switches to the Unified layout; a comparison and a merge show the
// two last lines, neither ending in a line break, one above the other.
TEST_F(TSTextScopeOpenedTextScreenTest, UnifiedLayoutsKeepUnterminatedLastLinesOnRowsOfTheirOwn)
{
    writeFile(path("base.txt"), "one\nlast");
    writeFile(path("a.txt"), "one\nlast A");
    writeFile(path("b.txt"), "one\nlast B");
    writeFile(path("out.txt"), "one\nlast");
    const struct
    {
        const char *name;
        QStringList arguments;
        const char *firstPane;
    } openings[] = {
        {"comparison", {path("a.txt"), path("b.txt")}, "A"},
        {"merge",
         {QStringLiteral("--merge"), QStringLiteral("--output"), path("out.txt"), QStringLiteral("--base"), path("base.txt"),
          QStringLiteral("--"), path("a.txt"), path("b.txt")},
         "Merged"},
    };
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.name);
        TSDocument *document = openWithTool(opening.arguments, QString::fromLatin1(opening.firstPane));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+3")));
        VLTextView *unified = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            unified = pane(document, QStringLiteral("Unified"));
            return unified && unified->isVisible() && unified->string().contains(QStringLiteral("last A"));
        })) << "no Unified layout";
        EXPECT_TRUE(unified->string().contains(QStringLiteral("\nlast A\nlast B"))) << unified->string().toStdString();
        EXPECT_FALSE(unified->string().contains(QStringLiteral("last Alast B"))) << unified->string().toStdString();
        screenImageOfWindow(documentWindow(document))
            .save(screenshotPath(QStringLiteral("unified-unterminated-%1.png").arg(QLatin1String(opening.name))));
        closeAllDocuments();
        // A merge's tsdiff waits for an answer that a removed document never gives.
        process.kill();
        process.waitForFinished();
    }
}

} // namespace
