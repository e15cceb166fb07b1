/*
 * Shows chips in real windows and checks what a user would see and copy. ChipWindow builds the
 * same rows of chips for both tests. The first test compares pictures of an active, an inactive
 * and a dark window and saves screenshots of the screen. The second drives a chip's context menu
 * with mouse and keyboard, then reads the clipboard from a separate process. It needs a display
 * and the xclip program.
 */
#include "HistoryTestSupport.h"
#include "TSLCommitHashView.h"
#include "TSLReferenceView.h"
#include "TSLRefsViewController.h"
#include "TSLRevisionTokenViewFactory.h"
#include "TSScreenshotPath.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Token = TSLGitRevisionToken;

const QString ScreenCommitHash = QStringLiteral("5f3c9a0e7b21d4468c0f9e2ab3d57c6e81f04b92");

// Sets only the type and the string; a token that needs more, such as the worktree with its title,
// is completed by the caller.
Token screenToken(Token::Type type, const QString &value)
{
    Token token;
    token.type = type;
    token.stringValue = value;
    return token;
}

// A window of chips as the Git views show them: a references row, the
// revision-token chips of a title and commit hash chips.
struct ChipWindow
{
    // A plain member, not a heap object: it owns the widgets created below and deletes them when
    // the ChipWindow goes out of scope.
    QWidget window;
    // Points to the small-sized hash chip, the one the tests examine; the window owns it.
    TSLCommitHashView *hashChip = nullptr;

    explicit ChipWindow(const QString &title)
    {
        window.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&window);
        auto *references = new TSLRefsViewController(&window);
        references->setWrapsRefs(true);
        // No commit is passed, so the chips have to come from the reference names listed here.
        references->configureForCommit(nullptr,
                                       {QStringLiteral("HEAD"), QStringLiteral("refs/heads/main"),
                                        QStringLiteral("refs/remotes/origin/main"), QStringLiteral("refs/tags/v4.2.0"),
                                        QStringLiteral("ts/worktrees/feature")},
                                       QStringLiteral("References:"), TSLControlSizeSmall);
        layout->addWidget(references);

        auto *tokens = new QWidget(&window);
        auto *tokenRow = new QHBoxLayout(tokens);
        tokenRow->setContentsMargins(0, 0, 0, 0);
        Token worktree = screenToken(Token::Worktree, QString());
        worktree.worktreeTitle = QStringLiteral("~/wt");
        for (const Token &token :
             {screenToken(Token::Commit, ScreenCommitHash),
              screenToken(Token::ComplexRevisionWithReference, QStringLiteral("refs/heads/main~2")),
              screenToken(Token::Option, QStringLiteral("--cached")),
              screenToken(Token::Unstaged, QStringLiteral("Working Copy")),
              screenToken(Token::Staged, QStringLiteral("Staged")), worktree,
              screenToken(Token::LiveWorkingCopy, QStringLiteral("Working Copy Changes"))}) {
            // A token for which the factory gives no view is left out of the row. addWidget makes
            // `tokens` the parent of the chip, so the window frees it.
            if (QWidget *chip = TSLRevisionTokenViewFactory::viewForToken(token, nullptr))
                tokenRow->addWidget(chip);
        }
        // The stretch takes the spare width and keeps the chips at the left.
        tokenRow->addStretch();
        layout->addWidget(tokens);

        auto *hashes = new QWidget(&window);
        auto *hashRow = new QHBoxLayout(hashes);
        hashRow->setContentsMargins(0, 0, 0, 0);
        for (const int size : {TSLControlSizeRegular, TSLControlSizeSmall, TSLControlSizeMini}) {
            auto *chip = new TSLCommitHashView(hashes);
            chip->setControlSize(size);
            chip->setCommit(historyTestCommit(ScreenCommitHash, {}));
            hashRow->addWidget(chip);
            if (size == TSLControlSizeSmall)
                hashChip = chip;
        }
        hashRow->addStretch();
        layout->addWidget(hashes);
        window.resize(560, 150);
    }

    // Hands the state to the chips directly, so the look does not depend on which window the
    // window manager activates. findChildren searches nested widgets too, so chips inside the row
    // containers are reached.
    void setActive(bool active)
    {
        for (TSLGlassChip *chip : window.findChildren<TSLGlassChip *>())
            chip->updateAppearanceForWindow(&window, active);
    }
};

// The clipboard as another program reads it; the event loop runs meanwhile,
// so that this program can hand over what it owns.
QString clipboardReadByXclip()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Failures come back as text in angle brackets, so the hash comparison in the test fails and
    // prints the reason.
    if (!xclip.waitForStarted(5000))
        return QStringLiteral("<xclip did not start>");
    // Polling the state with qWaitFor keeps events running; waitForFinished would block this
    // thread while xclip waits for the clipboard data from it.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("<xclip did not finish>");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Opens the chip's menu with a right click and chooses the item.
void chooseFromChipMenu(QWidget *chip, const QString &title)
{
    // Through the window, as the server delivers it: the press becomes the context menu request.
    QWidget *window = chip->window();
    // windowHandle() needs a window that has been shown. The point lies 4 pixels inside the chip's
    // left edge at half its height, translated to window coordinates.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      chip->mapTo(window, QPoint(4, chip->height() / 2)));
    QMenu *menu = nullptr;
    // The lambda stores the popup in `menu` while it polls, so `menu` is set once the wait
    // succeeds. A popup that is not a QMenu casts to null and the wait goes on. A failed ASSERT
    // leaves only this function, not the calling test.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000));
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == title)
            chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << title.toStdString();
    // Taken while the menu is still open, because choosing an item closes it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("history-chip-menu.png")));
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
    // Waits until the popup is gone; otherwise the next call could pick up this menu instead of
    // its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 5000));
}

TEST(HistoryChipsScreen, ChipsInAnActiveAndAnInactiveWindow)
{
    ChipWindow active(QStringLiteral("Active"));
    ChipWindow inactive(QStringLiteral("Inactive"));
    active.window.move(40, 40);
    // The first window starts at y 40 and is 150 high, so it ends near 190. Starting this one at
    // 240 leaves room for a title bar, and the screenshot shows both.
    inactive.window.move(40, 240);
    inactive.setActive(false);
    inactive.window.show();
    active.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&active.window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inactive.window));
    active.window.activateWindow();
    QTest::qWait(200);

    // grab() draws the widget's contents without the window frame, so the differing titles cannot
    // make the two pictures differ.
    const QImage activeImage = active.window.grab().toImage();
    const QImage inactiveImage = inactive.window.grab().toImage();
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("history-chips.png")));
    EXPECT_FALSE(active.hashChip->isHidden());
    EXPECT_TRUE(active.hashChip->rendersAsActive());
    EXPECT_FALSE(inactive.hashChip->rendersAsActive());
    // The inactive window's chips are dimmed: the pictures differ.
    EXPECT_NE(activeImage, inactiveImage);

    // The same windows in a dark palette.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 42));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("history-chips-dark.png")));
    EXPECT_NE(active.window.grab().toImage(), activeImage);
    // The palette belongs to the whole application, so it is put back for later tests. The check
    // above is an EXPECT, which does not return early, so this line runs even when it fails.
    QApplication::setPalette(light);
}

TEST(HistoryChipsScreen, CopyItemsLeaveTheHashOnTheClipboardForOtherPrograms)
{
    ChipWindow chips(QStringLiteral("Copy"));
    chips.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chips.window));
    chooseFromChipMenu(chips.hashChip, QStringLiteral("Copy Commit Hash"));
    EXPECT_EQ(clipboardReadByXclip(), ScreenCommitHash);
    chooseFromChipMenu(chips.hashChip, QStringLiteral("Copy Short Hash"));
    // The first 8 characters, here "5f3c9a0e". The full hash was on the clipboard before, so this
    // also shows that the second copy replaced it.
    EXPECT_EQ(clipboardReadByXclip(), ScreenCommitHash.left(8));
}

} // namespace
