#include "HistoryTestSupport.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLHistoryItemViewController.h"
#include "TSLReferenceView.h"
#include "TSLRefsViewController.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A history header in a window on a real X server; a click opens the
// commit's details below it: the author's initials, the hash chip, the
// references, "3 Files" with the counts per kind and the rendered message.
TEST(CommitDetailsScreen, AClickOnAHistoryHeaderShowsTheCommitsDetails)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    HistoryTestGitFolder folder(QStringLiteral("screen"));
    folder.write(QStringLiteral("a.txt"), "a\n");
    folder.write(QStringLiteral("gone.txt"), "g\n");
    folder.commitAll(QStringLiteral("Start"));
    folder.write(QStringLiteral("a.txt"), "a2\n");
    folder.write(QStringLiteral("b.txt"), "b\n");
    QFile::remove(folder.path() + QStringLiteral("/gone.txt"));
    const QString hash = folder.commitAll(QStringLiteral(
        "Show commit details\n\n**Why:**\n- the popup was plain text\n- links could open\n  anything\n\n"
        "The details now render the message\nas Markdown.\n\nSigned-off-by: Ada Lovelace <ada@example.org>"));
    folder.git({QStringLiteral("tag"), QStringLiteral("v3.1")});

    QWidget window;
    window.setWindowTitle(QStringLiteral("History header"));
    window.resize(520, 80);
    TSLHistoryItemViewController header;
    header.setHistoryItem(TSLGitHistoryItem::withCommit(folder.commit(hash), QStringLiteral("a.txt")));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(header.view());
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(header.view(), Qt::LeftButton, {}, QPoint(20, 20));
    TSLGitCommitDetailViewController *details = header.detailViewController();
    ASSERT_NE(details, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(details->filesLabel()->text(), QStringLiteral("3 Files"), 10000);
    ASSERT_TRUE(details->popoverPresented());
    EXPECT_FALSE(details->filesDetailViewController()->view()->isHidden());
    ASSERT_NE(details->refsViewController(), nullptr);
    EXPECT_EQ(details->refsViewController()->referenceViews().size(), 2);
    EXPECT_EQ(details->hashView()->commit()->commitHash(), hash);
    EXPECT_TRUE(details->messageTextView()->toPlainText().contains(QStringLiteral("Why:")));
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("commit-details.png")));
}

// On a laptop's screen, a header at its left edge opens the details of a
// commit whose author's name is too long for the popover: the name ends
// after a whole word with "…" and is not cut by the popover's edge, and the
// popover stays on the screen.
TEST(CommitDetailsScreen, ALongAuthorNameEndsAtAWordAndThePopoverStaysOnTheScreen)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    HistoryTestGitFolder folder(QStringLiteral("long-author"));
    folder.write(QStringLiteral("a.txt"), "a\n");
    const QString name
        = QStringLiteral("Maximiliana Theodora Wilhelmina Konstantinopoulou-Bartholomew von Hohenzollern-Sigmaringen");
    qputenv("GIT_AUTHOR_NAME", name.toUtf8());
    const QString hash = folder.commitAll(QStringLiteral("Start"));
    qunsetenv("GIT_AUTHOR_NAME");

    QWidget window;
    window.setWindowTitle(QStringLiteral("History header"));
    window.resize(300, 80);
    TSLHistoryItemViewController header;
    header.setHistoryItem(TSLGitHistoryItem::withCommit(folder.commit(hash), QStringLiteral("a.txt")));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(header.view());
    // Half the header lies past the screen's left edge, where a popover centred on it would start.
    window.move(-500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(header.view(), Qt::LeftButton, {}, QPoint(20, 20));
    TSLGitCommitDetailViewController *details = header.detailViewController();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->popoverPresented(); }, 10000));
    QWidget *popover = details->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commit-details-long-author.png")));

    QLabel *author = details->authorLabel();
    const QString shown = QTextDocumentFragment::fromHtml(author->text()).toPlainText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(name.startsWith(kept) && name.at(kept.size()) == QLatin1Char(' ')) << shown.toStdString();
    EXPECT_LE(author->sizeHint().width(), author->width()) << "the popover's edge cuts the name";

    const QRect screen = popover->screen()->availableGeometry();
    const QRect frame = popover->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "the popover at " << frame.x() << "," << frame.y() << " " << frame.width()
                                        << "x" << frame.height() << " leaves the screen";
}
