// Texts opened through the built tsdiff as a user opens them, on a real X
// server with a window manager and keys the X server delivers: a short
// Latin-1 text reads in the Western encoding, in a comparison and in a
// merge, whose merged text takes a typed euro sign that Save writes in it;
// a comparison's side changed by a choice is saved into that file itself; the
// Unified layout of a comparison and of a merge shows two last lines that end
// their files without a line break on rows of their own.
#include "TextScopeScreenSupport.h"

#include "TSBuiltToolPath.h"
#include "TSPlainTextRep.h"
#include "TSTextABViewController.h"
#include "TSTextScopeStateDescriptor.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TSTextScopeOpenedTextScreenTest : public MergeScreenTest
{
protected:
    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    static VLTextView *pane(TSDocument *document, const QString &comparisonIndex)
    {
        auto *scope = document
            ? dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController())
            : nullptr;
        return scope && scope->detailViewController()
            ? scope->detailViewController()->textViewWithComparisonIndex(comparisonIndex)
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
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"),
                                    {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-variant"),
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
    auto *scope = dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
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
    TSDocument *document
        = openWithTool({QStringLiteral("--merge"), QStringLiteral("--output"), path("out.txt"),
                        QStringLiteral("--base"), path("base.txt"), QStringLiteral("--"), path("a.txt"), path("b.txt")},
                       QStringLiteral("Merged"));
    ASSERT_NE(document, nullptr) << "no merge window";
    VLTextView *merged = pane(document, QStringLiteral("Merged"));
    ASSERT_TRUE(spinUntil([&] {
        return merged->string() == QStringLiteral("\ntitre côté\nmilieu\npère, señor, là\n\n");
    })) << merged->string().toStdString();

    ASSERT_NO_FATAL_FAILURE(typeEuroAfterLineAndSave(merged, QStringLiteral("titre côté")));
    EXPECT_TRUE(spinUntil([&] {
        return fileBytes(path("out.txt")) == "titre c\xF4t\xE9 \x80\nmilieu\np\xE8re, se\xF1or, l\xE0\n";
    })) << fileBytes(path("out.txt")).toHex().constData();
}

// B's text chosen into side A with real keys shows the edited mark in the
// title the X server holds, and Ctrl+S writes the file byte for byte, in place: a
// second name of the file shows the same bytes and the file keeps its inode
// and mode.
TEST_F(TSTextScopeOpenedTextScreenTest, AChoiceIntoSideAIsSavedWithCtrlSIntoTheFileItself)
{
    writeFile(path("a.txt"), "first line\nsecond\n");
    writeFile(path("b.txt"), "first line\nsecond, other\n");
    ASSERT_EQ(
        ::link(QFile::encodeName(path("a.txt")).constData(), QFile::encodeName(path("a-second-name.txt")).constData()),
        0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("a.txt")).constData(), 0640), 0);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path("a.txt")).constData(), &before), 0);

    TSDocument *document = openWithTool({path("a.txt"), path("b.txt")}, QStringLiteral("A"));
    ASSERT_NE(document, nullptr) << "no comparison window";
    QWidget *window = documentWindow(document);
    const QString windowId = QString::number(window->winId());
    // The window is mapped, managed and has the X server's input focus before
    // a key goes to it; the events keep flowing while xdotool waits for that.
    QProcess activation;
    activation.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId});
    ASSERT_TRUE(spinUntil([&] { return activation.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(activation.exitCode(), 0);
    // A comparison's sides change by the choices of its changes: the click
    // selects the change, Meta+L takes B's text into A.
    VLTextView *paneA = pane(document, QStringLiteral("A"));
    ASSERT_TRUE(clickAtEndOfLine(paneA, QStringLiteral("second"))) << paneA->string().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("super+l")));
    ASSERT_TRUE(spinUntil([&] { return paneA->string().contains(QStringLiteral("\nsecond, other\n")); }))
        << paneA->string().toStdString();
    const auto titleOnServer = [&] {
        QProcess name;
        name.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), windowId});
        name.waitForFinished();
        return QString::fromUtf8(name.readAllStandardOutput()).trimmed();
    };
    ASSERT_TRUE(spinUntil([&] { return titleOnServer().startsWith(TSMainWindowController::EditedMark); }))
        << titleOnServer().toStdString();

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    const QByteArray saved = "first line\nsecond, other\n";
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path("a.txt")) == saved; }))
        << fileBytes(path("a.txt")).toHex().constData();
    EXPECT_TRUE(spinUntil([&] { return !titleOnServer().startsWith(TSMainWindowController::EditedMark); }))
        << titleOnServer().toStdString();
    EXPECT_EQ(fileBytes(path("a-second-name.txt")), saved);
    EXPECT_EQ(fileBytes(path("b.txt")), "first line\nsecond, other\n");
    struct stat after
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path("a.txt")).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Nothing of the save is left beside the file.
    const QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names.size(), 3) << names.join(u' ').toStdString();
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
         {QStringLiteral("--merge"), QStringLiteral("--output"), path("out.txt"), QStringLiteral("--base"),
          path("base.txt"), QStringLiteral("--"), path("a.txt"), path("b.txt")},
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
