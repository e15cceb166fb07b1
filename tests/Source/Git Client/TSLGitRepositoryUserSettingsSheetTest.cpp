/*
 * Drives the repository settings dialog as a user would and checks what remains afterwards: the
 * response code, the change notification and the property list in the common git folder. Showing
 * the sheet blocks, so each test passes its actions as a step that a timer runs from within the
 * dialog's own event loop. The program has its own main, which prepares the git environment before
 * Qt and the test framework start.
 */
#include "TGIGitFixture.h"
#include "TSBuiltGitService.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettingsViewController.h"
#include "TSScreenshotPath.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The settings sheet on a real X server, on a repository with a GitHub and
// a GitLab remote: what it shows, and what OK, Cancel and closing leave.
class TSLGitRepositoryUserSettingsSheetTest : public testing::Test
{
protected:
    // Runs anew for each test with a fresh temporary folder, so a settings file saved by one test
    // cannot be seen by another. The plist path depends on the common folder, so it can be set
    // only once the repository has opened.
    void SetUp() override
    {
        git = std::make_unique<TGIGitFixture>(folder.path());
        git->initialise("repo");
        git->git("repo", {"remote", "add", "hub", "git@github.com:owner/name.git"});
        git->git("repo", {"remote", "add", "lab", "https://gitlab.com/group/project.git"});
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git->path("repo")), false);
        ASSERT_TRUE(repository);
        plist = QDir(repository->commonURL().toLocalFile()).filePath("TessellariumSettings.plist");
    }

    // Runs the sheet; the step acts on it once it is on screen.
    int runSheet(const std::function<void(QDialog *sheet)> &step)
    {
        // Queued before the sheet exists; it fires only when the modal call below starts handling
        // events. The step is captured by value.
        QTimer::singleShot(0, [step] {
            QDialog *sheet = nullptr;
            // Waits up to 100 times 20 ms, about two seconds, for the modal sheet. qWait keeps
            // events running meanwhile, without which the sheet could not appear.
            for (int tries = 0; tries < 100 && !sheet; ++tries) {
                sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!sheet)
                    QTest::qWait(20);
            }
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            // A field ends its editing on losing focus only inside the active
            // window; on a loaded machine the sheet is exposed well before it
            // has the keyboard.
            sheet->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            step(sheet);
        });
        // Returns only after the sheet has closed, so each step must end by pressing a button or
        // closing the sheet, or the test hangs here.
        return TSLGitRepositoryUserSettingsViewController::showSettingsForRepository(repository);
    }

    static QPushButton *button(QDialog *sheet, QDialogButtonBox::StandardButton which)
    {
        return sheet->findChild<QDialogButtonBox *>()->button(which);
    }

    // Declared first and therefore destroyed last, so the repository and the fixture are gone
    // before the folder below them is deleted.
    QTemporaryDir folder;
    std::unique_ptr<TGIGitFixture> git;
    std::shared_ptr<TSLGitRepository> repository;
    QString plist;
};

TEST_F(TSLGitRepositoryUserSettingsSheetTest, OKSavesTheEditedSettingsAndAnnouncesThem)
{
    QList<QVariantMap> announced;
    const auto connection = QObject::connect(&TSLGitNotifications::defaultCenter(),
                                             &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification,
                                             [&](const QVariantMap &userInfo) { announced.append(userInfo); });
    const int response = runSheet([](QDialog *sheet) {
        EXPECT_EQ(sheet->windowTitle(), "Repository Settings");
        EXPECT_EQ(sheet->windowModality(), Qt::ApplicationModal);
        auto *tabs = sheet->findChild<QTabWidget *>("tabView");
        auto *remotes = sheet->findChild<QComboBox *>("remoteChooser");
        // The first remote's service, with both remotes to choose from.
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "GitHub");
        EXPECT_TRUE(remotes->isVisible());
        EXPECT_EQ(remotes->count(), 2);
        sheet->grab().save(screenshotPath("repository-settings-github.png"));
        // Choosing the other remote takes its service.
        remotes->setCurrentIndex(1);
        // Setting the index from code does not emit textActivated, which Qt sends only for a
        // choice made by the user, so the test sends it by hand.
        emit remotes->textActivated(remotes->currentText());
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "GitLab");
        // Searched for in the current tab page and not in the whole sheet, so that it is the field
        // of the service now shown.
        QLineEdit *base = tabs->currentWidget()->findChild<QLineEdit *>("baseURLField");
        EXPECT_EQ(base->text(), "https://gitlab.com/group/project");
        base->setFocus();
        base->selectAll();
        QTest::keyClicks(base, "https://gitlab.example.org/g/p//");
        // Leaving the field trims the trailing slashes.
        button(sheet, QDialogButtonBox::Cancel)->setFocus();
        // Cancel was only given the focus, not clicked, so the sheet is still open. Both slashes
        // typed at the end are gone.
        EXPECT_EQ(base->text(), "https://gitlab.example.org/g/p");
        sheet->grab().save(screenshotPath("repository-settings-gitlab.png"));
        QTest::mouseClick(button(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The connected lambda refers to a local list, so the connection must not outlive this test.
    QObject::disconnect(connection);
    EXPECT_EQ(response, 1);
    // Exactly one announcement is expected, and it names the common git folder, not the working
    // copy.
    EXPECT_EQ(announced, (QList<QVariantMap>{{{"repositoryURL", repository->commonURL()}}}));
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checked as raw text: the trimmed address must be stored, and the remote must be the one
    // chosen last, "lab", and not the first one.
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("<string>https://gitlab.example.org/g/p</string>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<key>Remote Name</key>\n\t<string>lab</string>")) << written.toStdString();
}

TEST_F(TSLGitRepositoryUserSettingsSheetTest, CancelAndClosingSaveNothing)
{
    int announcements = 0;
    const auto connection = QObject::connect(&TSLGitNotifications::defaultCenter(),
                                             &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification,
                                             [&] { ++announcements; });
    EXPECT_EQ(runSheet([](QDialog *sheet) {
                  // Moves to another tab first, so that there is a changed choice for Cancel to
                  // drop.
                  sheet->findChild<QTabWidget *>("tabView")->setCurrentIndex(4);
                  QTest::mouseClick(button(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
              }),
              -1001);
    // Closing the window counts as Cancel and gives the same response.
    EXPECT_EQ(runSheet([](QDialog *sheet) { sheet->close(); }), -1001);
    QObject::disconnect(connection);
    EXPECT_EQ(announcements, 0);
    EXPECT_FALSE(QFile::exists(plist));
}

} // namespace

// The temporary home is set up before QApplication starts, so that Qt and everything after it see
// the prepared environment. Being declared first, it is also removed last, after the application
// object is gone.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseGitTestEnvironment(home);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
