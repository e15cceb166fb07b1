/*
 * Checks the wording shown for files that were not loaded, the height of their list, the names in
 * a row, and how the window ends. The wording and height cases call static functions, so they need
 * no window: the counts and errors become a reason phrase, and that phrase with the total becomes
 * the sentence compared. The last case shows a real window over a temporary file and counts the
 * calls its delegate receives.
 */
#include "TSIgnoredFilesWindowController.h"

#include "TSIgnoredFileView.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include "../Data Model/DataModelTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

PLError cocoaError(qint64 code)
{
    return PLError(PLError::CocoaDomain, code);
}

// Domain and code are the same for every error made here, so two of them differ only in their
// description, which is what the rows on repeated and differing faults depend on.
PLError describedError(const char *description)
{
    return PLError(QStringLiteral("TSDataErrorDomain"), -2568,
                   {{PLError::LocalizedDescriptionKey, QString::fromUtf8(description)}});
}

// Counts the calls instead of setting a flag, so that a second notice for one session shows up as
// 2.
class CountingDelegate : public TSIgnoredFilesWindowControllerDelegate
{
public:
    int endings = 0;
    void ignoredFilesWindowControllerWindowModalSessionDidEnd(TSIgnoredFilesWindowController *) override { ++endings; }
};

} // namespace

// Each row runs the whole chain from counts to sentence. The total picks singular or plural, as in
// "it doesn't match" for one file and "they don't match" for three.
TEST(TSIgnoredFilesWindowControllerTest, Texts)
{
    const struct
    {
        const char *name;
        qsizetype unsupported;
        qsizetype outOfScope;
        // In these rows errors decide the reason only when there are as many as files: two files
        // with one error keep the wording about file types. Code 257 and EACCES together still
        // read as a permission problem, while 257 with 259 falls back to the general wording.
        QList<PLError> errors;
        const char *count;
        const char *reason;
    } rows[] = {
        {"one unsupported",
         1,
         0,
         {},
         "Tessellarium did not load 1 file.",
         "The following file cannot be added to the current comparison because the file type isn't supported."},
        {"three out of scope",
         0,
         3,
         {},
         "Tessellarium did not load 3 files.",
         "The following files cannot be added to the current comparison because they don't match the file type."},
        {"one out of scope",
         0,
         1,
         {},
         "Tessellarium did not load 1 file.",
         "The following file cannot be added to the current comparison because it doesn't match the file type."},
        {"both kinds",
         1,
         1,
         {cocoaError(257)},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because the file types don't match or aren't "
         "supported."},
        {"no permission",
         2,
         0,
         {cocoaError(257), PLError(PLError::POSIXDomain, EACCES)},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because you don't have permission to read "
         "those files."},
        {"one other error",
         2,
         0,
         {cocoaError(257), cocoaError(259)},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because the file data couldn't be read or is "
         "invalid."},
        {"an error for one of two",
         2,
         0,
         {cocoaError(257)},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because the file types aren't supported."},
        {"a fault the error names",
         1,
         0,
         {describedError("The file is cut short: it ends before its image data does.")},
         "Tessellarium did not load 1 file.",
         "The following file cannot be added to the current comparison because the file is cut short: it ends before "
         "its "
         "image data does."},
        {"the same named fault twice",
         2,
         0,
         {describedError("The image data in the file is damaged."),
          describedError("The image data in the file is damaged.")},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because the image data in the file is "
         "damaged."},
        {"two different named faults",
         2,
         0,
         {describedError("The image data in the file is damaged."), describedError("The file is cut short.")},
         "Tessellarium did not load 2 files.",
         "The following files cannot be added to the current comparison because the file data couldn't be read or is "
         "invalid."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype total = row.unsupported + row.outOfScope;
        EXPECT_EQ(TSIgnoredFilesWindowController::countSentence(total), QString::fromUtf8(row.count));
        // A described fault is fitted into the middle of a sentence: "The file is cut short: ..."
        // continues after "because" with a small "the" and ends in a single full stop. Equal
        // descriptions are said once, and differing ones give way to the general wording.
        const QString phrase
            = TSIgnoredFilesWindowController::reasonPhrase(total, row.unsupported, row.outOfScope, row.errors);
        EXPECT_EQ(TSIgnoredFilesWindowController::reasonSentence(total, phrase), QString::fromUtf8(row.reason));
    }
}

TEST(TSIgnoredFilesWindowControllerTest, ListShowsUpToEightRowsWithoutScrolling)
{
    // These heights fit 50 a row less 1, capped at 400: 8 rows give 399, while 9 would give 449
    // and are held at 400.
    EXPECT_EQ(TSIgnoredFilesWindowController::visibleListHeight(1), 49);
    EXPECT_EQ(TSIgnoredFilesWindowController::visibleListHeight(8), 399);
    EXPECT_EQ(TSIgnoredFilesWindowController::visibleListHeight(9), 400);
    EXPECT_EQ(TSIgnoredFilesWindowController::visibleListHeight(30), 400);
}

TEST(TSIgnoredFilesWindowControllerTest, RowNamesTheFileAndItsFolder)
{
    const TSIgnoredFileView row(QStringLiteral("/srv/data/report.bin"));
    EXPECT_EQ(row.displayName(), QStringLiteral("report.bin"));
    EXPECT_EQ(row.parentFolderPath(), QStringLiteral("/srv/data"));
    // The slash at the end must not leave the name empty, as taking the text after the last slash
    // would.
    const TSIgnoredFileView folder(QStringLiteral("/srv/data/"));
    EXPECT_EQ(folder.displayName(), QStringLiteral("data"));
}

TEST(TSIgnoredFilesWindowControllerTest, DismissingTellsTheDelegateOnce)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("x.bin"));
    writeFile(path, "x");
    const auto resource = TSResource::resourceWithURL(QUrl::fromLocalFile(path), TSOrigin::OpenEvent);
    const TSIgnoredFiles files{{resource}, {}, {}};
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "close");
        // Declared before the controller, so it is destroyed after it and the pointer handed over
        // stays valid throughout. Both are new in each pass, so the count starts at 0.
        CountingDelegate delegate;
        TSIgnoredFilesWindowController controller(files, nullptr);
        controller.setDelegate(&delegate);
        // Has to return while the window is still open, since the dismissal comes from the lines
        // below.
        controller.runModal();
        EXPECT_TRUE(controller.window()->isVisible());
        if (byButton)
            controller.okAction();
        else
            controller.window()->close();
        // A second dismissal after the window has already ended, by either route, must not reach
        // the delegate again: the count stays at 1.
        controller.okAction();
        EXPECT_EQ(delegate.endings, 1);
        EXPECT_FALSE(controller.window()->isVisible());
    }
}
