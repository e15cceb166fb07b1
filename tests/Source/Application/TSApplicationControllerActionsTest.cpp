/*
 * Exercises the application controller's commands through the same entry points the interface
 * uses: menu items that are validated and triggered, static validators, and file panels driven
 * from code. A fixture supplies a temporary folder and a recording controller whose opened pages
 * and events are kept in lists, so that a test compares those lists instead of watching a browser
 * or a sound. The clipboard, the user defaults, the web base addresses and the open documents
 * belong to the whole process, which is why they are reset after each fixture test. Real panels
 * and welcome windows appear in some tests, so those wait on the event loop before they judge the
 * result.
 */
#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSLAddFilePanel.h"
#include "TSLAddFilePanelDecision.h"
#include "TSLGitRepositoryCache.h"
#include "TSLHistoryFilePanel.h"
#include "TSLMainBundle.h"
#include "TSLTextFiltersWindowController.h"
#include "TSLWebLinks.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLWelcomeWindow.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowController.h"
#include "TSLWindowToolbarItem.h"
#include "TSMainMenu.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each row describes one request and the expected decision, and SCOPED_TRACE names the row in a
// failure. For example, "menu with Alt, document with content" must hide the checkbox, join the
// front document and not be application modal, whereas the same request without Alt shows the
// checkbox and is application modal.
TEST(TSLAddFilePanelDecisionTest, TheEightRowsOfWhereChosenFilesGoAndHowThePanelShows)
{
    enum Front { DocumentWithContent, WelcomeWindow, EmptyDocument, NoMainWindow };
    // CheckboxDecides stands for the case in which the panel leaves the choice to the user; the
    // other two outcomes fix the value of newDocument in advance and hide the checkbox.
    enum Outcome { CheckboxDecides, JoinDocument, NewDocument };
    const struct
    {
        const char *name;
        bool toolbar;
        bool alternate;
        Front front;
        Outcome outcome;
    } rows[] = {
        {"menu, document with content", false, false, DocumentWithContent, CheckboxDecides},
        {"menu, welcome window", false, false, WelcomeWindow, NewDocument},
        {"menu, empty document", false, false, EmptyDocument, JoinDocument},
        {"menu, no main window", false, false, NoMainWindow, JoinDocument},
        {"menu with Alt, document with content", false, true, DocumentWithContent, JoinDocument},
        {"menu with Alt, welcome window", false, true, WelcomeWindow, NewDocument},
        {"menu with Alt, empty document", false, true, EmptyDocument, NewDocument},
        {"menu with Alt, no main window", false, true, NoMainWindow, NewDocument},
        {"toolbar, welcome window", true, false, WelcomeWindow, NewDocument},
        {"toolbar, document with content", true, false, DocumentWithContent, JoinDocument},
        {"toolbar, empty document", true, false, EmptyDocument, JoinDocument},
        {"toolbar with Alt, document with content", true, true, DocumentWithContent, NewDocument},
        {"toolbar with Alt, welcome window", true, true, WelcomeWindow, NewDocument},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLAddFileRequest request;
        request.fromToolbarItem = row.toolbar;
        request.alternateHeld = row.alternate;
        // The four front states are spread over three flags. An empty document has no flag of its
        // own: it is a main window that is neither the welcome window nor a document with content,
        // so hasMainWindow is true and the other two are false.
        request.hasMainWindow = row.front != NoMainWindow;
        request.welcomeWindowInFront = row.front == WelcomeWindow;
        request.frontDocumentHasContent = row.front == DocumentWithContent;
        const TSLAddFilePanelDecision decision = TSLAddFilePanelDecisionForRequest(request);
        EXPECT_EQ(decision.showsNewDocumentCheckbox, row.outcome == CheckboxDecides);
        // With the checkbox shown, the value of newDocument is left unchecked, since the rows only
        // promise an answer where the request itself settles it.
        if (row.outcome != CheckboxDecides) {
            EXPECT_EQ(decision.newDocument, row.outcome == NewDocument);
        }
        // A plain request comes from the menu without Alt and is application modal whatever is in
        // front. Any other request is modal only when there is no main window, as in the row "menu
        // with Alt, no main window".
        const bool plain = !row.toolbar && !row.alternate;
        EXPECT_EQ(decision.applicationModal, plain || row.front == NoMainWindow);
    }
}

// Builds clipboard contents for one kind of data. A kind that matches no branch, such as "empty",
// gives a QMimeData without any format. The object is allocated here and the caller must hand it
// to an owner, which QClipboard::setMimeData becomes. The file argument matters only for the kind
// "file".
QMimeData *clipboardFixture(const char *kind, const QString &file)
{
    auto *data = new QMimeData;
    const QByteArray name(kind);
    // Entries of a text/uri-list end in CR LF, so the line ending is added by hand to the encoded
    // URL.
    if (name == "file")
        data->setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded() + "\r\n");
    if (name == "image") {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        // The buffer writes straight into bytes, so the encoded PNG can be taken from the array as
        // soon as save returns.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        data->setData(QStringLiteral("image/png"), bytes);
    }
    if (name == "text")
        data->setText(QStringLiteral("text"));
    return data;
}

// Tests on this fixture share no object with each other, but they do share process-wide state, so
// whatever a test changes beyond the things reset in TearDown it has to restore itself.
class TSApplicationControllerActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Replaces the way pages are opened, so no browser starts. Returning true reports success
        // to the controller, and the recorded URLs can be compared exactly.
        delegate.setURLOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    // These settings outlive the fixture object. A leftover clipboard, Git switch, base address or
    // document would change menu validation, the help menu or document counts in the next test.
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLGitRepositoryCache::DisableGitRepositoriesKey);
        TSLWebLinks::setBaseAddresses(QString());
        closeAllDocuments();
    }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    // Looks only at the menu's own actions, not into submenus, and needs the exact text, including
    // the ellipsis character. It returns the first match or nullptr, so callers assert on the
    // result before using it where absence would otherwise crash the test.
    static QAction *itemTitled(QMenu *menu, const QString &title)
    {
        for (QAction *item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    RecordingApplicationController delegate;
    QList<QUrl> opened;
};

TEST_F(TSApplicationControllerActionsTest, PastingANewComparisonFollowsTheClipboardAndOpeningACommitTheGitSwitch)
{
    // The file must exist before the loop, because the "file" kind puts its URL on the clipboard.
    writeFile(path(QStringLiteral("f.txt")), "f\n");
    TSLWindowToolbarItem toolbarItem(QStringLiteral("paste"));
    // The two items carry the same action name in different ways: the toolbar item through its
    // setter, the menu item as a dynamic property named "action". Both validators must reach the
    // same answer from them.
    toolbarItem.setActionName("pasteAsFile");
    QAction menuItem;
    menuItem.setProperty("action", QByteArray("pasteAsFile"));
    for (const auto &[kind, enabled] :
         {std::pair{"empty", false}, std::pair{"file", true}, std::pair{"image", true}, std::pair{"text", true}}) {
        SCOPED_TRACE(kind);
        // The clipboard takes ownership of the new data and drops the previous contents, so each
        // round starts from its own kind alone.
        QGuiApplication::clipboard()->setMimeData(clipboardFixture(kind, path(QStringLiteral("f.txt"))));
        EXPECT_EQ(delegate.validateMenuItem(&menuItem), enabled);
        EXPECT_EQ(delegate.validateUserInterfaceItem(&toolbarItem), enabled);
    }

    using Controller = TSApplicationController;
    // These are checked before the Git switch is set, which gives the baseline: openCommitAction
    // is valid here and the change further down can only come from the switch.
    for (const char *action : {"openCommitAction", "addNewFile", "addNewHistoryFile", "newDocument",
                               "checkForUpdatesAction", "showHelp", "reload", "showRepositoriesWindow"})
        EXPECT_TRUE(Controller::validateMenuItemAction(action)) << action;
    // The switch disables the menu item for opening a commit but neither the same action in the
    // general user interface validation nor the menu item for adding a history file.
    PLUserDefaults::standardUserDefaults().setObject(true, TSLGitRepositoryCache::DisableGitRepositoriesKey);
    EXPECT_FALSE(Controller::validateMenuItemAction("openCommitAction"));
    EXPECT_TRUE(Controller::validateUserInterfaceItemAction("openCommitAction")) << "only the menu item";
    EXPECT_TRUE(Controller::validateMenuItemAction("addNewHistoryFile"));
}

TEST_F(TSApplicationControllerActionsTest, HelpItemsOpenTheirPagesWithTheTrackingQueryAndReloadBeeps)
{
    TSLWebLinks::setBaseAddresses(QStringLiteral("website=https://tessellarium.example"));
    // The menu is built after the base address is set, because the help items depend on the
    // address present at construction; the second menu below, built with none, lacks them.
    TSMainMenu menu{TSMainMenu::Commands()};
    const std::pair<const char *, const char *> pages[] = {
        {"Tessellarium Help", "https://tessellarium.example/help?utm_source=app&utm_medium=app"},
        {"Release Notes", "https://tessellarium.example/releasenotes?referrer=app&utm_source=app&utm_medium=app"},
        {"Tessellarium Website", "https://tessellarium.example/?utm_source=app&utm_medium=app"},
    };
    for (const auto &[title, address] : pages) {
        SCOPED_TRACE(title);
        QAction *item = itemTitled(menu.helpMenu(), QString::fromUtf8(title));
        ASSERT_NE(item, nullptr);
        // Clearing before each trigger means the list must hold exactly the one page of this item,
        // and it leaves a single entry after the loop for the check that follows.
        opened.clear();
        item->trigger();
        EXPECT_EQ(opened, QList<QUrl>({QUrl(QString::fromLatin1(address))}));
    }
    // A file URL is refused with false and never reaches the opener, so the count stays at the one
    // page recorded in the last round of the loop.
    EXPECT_FALSE(delegate.openWebPage(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_EQ(opened.size(), 1);

    // Without a base address the pages are left out.
    TSLWebLinks::setBaseAddresses(QString());
    TSMainMenu bare{TSMainMenu::Commands()};
    EXPECT_EQ(itemTitled(bare.helpMenu(), QStringLiteral("Tessellarium Help")), nullptr);

    // Here reload has no effect to observe other than the beep, which the recording controller
    // notes as an event.
    delegate.reload(nullptr);
    EXPECT_EQ(delegate.events, QStringList({QStringLiteral("beep")}));
}

TEST_F(TSApplicationControllerActionsTest, HelpOffersTheSupportCommandsAndCopiesTheSupportText)
{
    TSMainMenu menu{TSMainMenu::Commands()};
    for (const char *title : {"Send Feedback\u2026", "Contact Support\u2026", "Copy Support Information"}) {
        SCOPED_TRACE(title);
        QAction *item = itemTitled(menu.helpMenu(), QString::fromUtf8(title));
        ASSERT_NE(item, nullptr);
        // Validation sets the enabled state, so it has to run before isEnabled is read.
        menu.validateItems(menu.helpMenu());
        EXPECT_TRUE(item->isEnabled());
    }
    // An empty clipboard first makes sure that the text read afterwards was put there by the
    // command.
    QGuiApplication::clipboard()->clear();
    itemTitled(menu.helpMenu(), QStringLiteral("Copy Support Information"))->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text, delegate.systemProfileString());
    EXPECT_TRUE(text.contains(QStringLiteral("Command Line Tool: "))) << qPrintable(text);
    // The Git entry may be the first line or a later one. Testing for a preceding newline or the
    // start of the text ensures that it begins a line rather than sitting inside another entry.
    EXPECT_TRUE(text.contains(QStringLiteral("\nGit: ")) || text.startsWith(QStringLiteral("Git: ")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
}

// The profile looks at the tool's link in ~/.local/bin itself: a program
// started from the desktop often has no such folder in its search path, and
// no integration check need have run.
TEST_F(TSApplicationControllerActionsTest, TheSupportProfileFindsTheToolLinkOutsideTheSearchPath)
{
    // Both variables are kept so that they can be put back once the profile has been read. HOME
    // then points into the temporary folder, so the link looked for lies under the test's control,
    // and PATH does not include that folder.
    const QByteArray formerHome = qgetenv("HOME");
    const QByteArray formerPath = qgetenv("PATH");
    qputenv("HOME", QFile::encodeName(folder.path()));
    qputenv("PATH", "/usr/bin:/bin");
    // With no link yet, the profile must say "not installed"; this shows that the later answer
    // comes from the link and not from a tool elsewhere on the machine.
    EXPECT_TRUE(delegate.systemProfileString().contains(QStringLiteral("Command Line Tool: not installed\n")));

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral(".local/bin"))));
    // The link's target need not be the real tool. Its presence is enough for the profile to give
    // the application's own version and build number.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/true"), path(QStringLiteral(".local/bin/tsdiff"))));
    const QString profile = delegate.systemProfileString();
    // The environment is restored before the expectations, so a failing one does not leave the
    // changed values behind. The profile is already held in a string by then.
    qputenv("HOME", formerHome);
    qputenv("PATH", formerPath);
    const TSLMainBundle bundle = TSLMainBundle::current();
    EXPECT_TRUE(
        profile.contains(QStringLiteral("Command Line Tool: %1 (%2)\n").arg(bundle.appVersion, bundle.buildNumber)))
        << qPrintable(profile);
    // An empty version would make the pattern above match a line that says nothing, so it is ruled
    // out separately.
    EXPECT_FALSE(bundle.appVersion.isEmpty());
}

// The welcome window on screen and the page its sidebar shows; none without one.
static std::pair<TSLWelcomeWindowController *, QString> shownWelcomePage()
{
    // The search ends at the first match among the top-level widgets. A controller marked to close
    // is passed over even if its window is still visible, so a closing window does not count as
    // the one shown.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TSLWelcomeWindow *>(widget);
        auto *controller = window ? qobject_cast<TSLWelcomeWindowController *>(window->windowController()) : nullptr;
        if (controller && window->isVisible() && !controller->markedToClose())
            return {controller, controller->sidebarViewController()->selectedIdentifier()};
    }
    return {nullptr, QString()};
}

TEST_F(TSApplicationControllerActionsTest, TheMenusOpenTheTextFiltersTheWelcomePagesAndTheUpdateCheck)
{
    // Welcome windows of earlier tests would answer for this one's.
    for (int attempt = 0; attempt < 10 && shownWelcomePage().first; ++attempt)
        shownWelcomePage().first->window()->close();
    // The closing loop above stops after ten attempts, so a window that stays open cannot hang the
    // test; it makes this assertion fail instead.
    ASSERT_EQ(shownWelcomePage().first, nullptr);
    TSMainMenu menu{TSMainMenu::Commands()};
    QAction *textFilters = itemTitled(menu.editMenu(), QStringLiteral("Text Filters\u2026"));
    ASSERT_NE(textFilters, nullptr);
    textFilters->trigger();
    ASSERT_NE(TSLTextFiltersWindowController::sharedController(), nullptr);
    EXPECT_TRUE(TSLTextFiltersWindowController::sharedController()->window()->isVisible());
    // The controller is shared by the process, so its window is closed here and does not stay on
    // screen for later tests.
    TSLTextFiltersWindowController::sharedController()->window()->close();

    QAction *welcome = itemTitled(menu.windowMenu(), QStringLiteral("Welcome to Tessellarium"));
    ASSERT_NE(welcome, nullptr);
    welcome->trigger();
    QAction *tour = itemTitled(menu.windowMenu(), QStringLiteral("Getting Started"));
    ASSERT_NE(tour, nullptr);
    tour->trigger();
    // The list is compared as a whole, so it proves the order of the two commands as well as that
    // nothing else was recorded.
    EXPECT_EQ(delegate.events, QStringList({QStringLiteral("welcome"), QStringLiteral("getting started")}));

    // The page commands reach the delegate, which answers them whatever the window in front.
    const std::pair<QMenu *, const char *> pageItems[] = {{menu.windowMenu(), "Repositories"},
                                                          {menu.helpMenu(), "Check for Updates\u2026"},
                                                          {menu.helpMenu(), "About Tessellarium"}};
    // These items are validated but not triggered: being enabled shows that a receiver for the
    // command was found.
    for (const auto &[itemMenu, title] : pageItems) {
        SCOPED_TRACE(title);
        QAction *item = itemTitled(itemMenu, QString::fromUtf8(title));
        ASSERT_NE(item, nullptr);
        menu.validateItems(itemMenu);
        EXPECT_TRUE(item->isEnabled());
    }
}

// The welcome windows on screen that are not closing.
static qsizetype shownWelcomeWindowCount()
{
    // Applies the same conditions as shownWelcomePage but goes through all top-level widgets. That
    // function would return one window even if two were open, so a duplicate shows up only in this
    // count.
    qsizetype count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TSLWelcomeWindow *>(widget);
        auto *controller = window ? qobject_cast<TSLWelcomeWindowController *>(window->windowController()) : nullptr;
        // The condition is a bool and adds one or zero.
        count += controller && window->isVisible() && !controller->markedToClose();
    }
    return count;
}

// The application as shipped: the tour's end shows the welcome window that
// the first launch waited to show, and that is the tour's own window.
TEST_F(TSApplicationControllerActionsTest, TheFirstLaunchsTourEndsTheFirstLaunchOnceAndLaterToursEndNothing)
{
    for (int attempt = 0; attempt < 10 && shownWelcomePage().first; ++attempt)
        shownWelcomePage().first->window()->close();
    // Closed windows may be waiting for deferred deletion. Delivering those events now removes
    // them before the new controller shows its own window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // The flag is stored before the controller is constructed, so the controller finds a first
    // launch whenever it reads the setting.
    defaults.setObject(true, TSApplicationController::TSApplicationFirstLaunchKey);
    // A plain controller is used in place of the fixture's recording one, since this test needs
    // the real welcome window and not a noted event.
    TSApplicationController application;
    application.showGettingStartedWindow(nullptr);
    const auto [first, firstPage] = shownWelcomePage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(firstPage, TSLWelcomeIdentifiers::GettingStarted);
    EXPECT_TRUE(first->welcomeContext()->initialWelcome());
    first->finishGettingStarted(nullptr);
    // A second end of the same tour is not heard again.
    first->exitGettingStarted(nullptr);
    // The end of the tour may take effect only once events are processed, so the test waits for
    // the flag. The further 50 ms give a wrongly opened second window time to appear before the
    // windows are counted.
    ASSERT_TRUE(spinUntil([&] { return !application.firstLaunch(); }));
    spinFor(50);
    EXPECT_EQ(shownWelcomePage().first, first) << "the tour's window stays as the welcome window";
    EXPECT_EQ(shownWelcomePage().second, TSLWelcomeIdentifiers::Recents);
    EXPECT_EQ(shownWelcomeWindowCount(), 1);

    // From the menu later: a new window replaces the one open, and its end starts nothing.
    application.showGettingStartedWindow(nullptr);
    spinFor(50);
    const auto [second, secondPage] = shownWelcomePage();
    ASSERT_NE(second, nullptr);
    // From here on the first controller is used only as an address to compare with; its window has
    // been replaced, so it must not be dereferenced.
    EXPECT_NE(second, first);
    EXPECT_EQ(secondPage, TSLWelcomeIdentifiers::GettingStarted);
    EXPECT_EQ(shownWelcomeWindowCount(), 1);
    second->finishGettingStarted(nullptr);
    spinFor(50);
    EXPECT_FALSE(application.firstLaunch());
    EXPECT_EQ(shownWelcomePage().first, second);
    EXPECT_EQ(shownWelcomeWindowCount(), 1);
    second->window()->close();
    // TearDown does not reset this key, so the test removes it itself; otherwise a later
    // controller would take its start for a first launch.
    defaults.removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
}

TEST_F(TSApplicationControllerActionsTest, TheFileMenuOffersTheCommandsAndEnablesThemAsTheirReceiversSay)
{
    TSMainMenu menu{TSMainMenu::Commands()};
    // The expected states depend on the surroundings: with an empty clipboard "New from Clipboard"
    // is disabled, and with no comparison open so is "Merge from Comparison".
    QGuiApplication::clipboard()->clear();
    menu.validateItems(menu.fileMenu());
    const struct
    {
        const char *title;
        bool enabled;
    } rows[] = {{"New Comparison", true},        {"New from Clipboard", false},    {"Open\u2026", true},
                {"Add File\u2026", true},        {"Add History File\u2026", true}, {"Open Commit\u2026", true},
                {"Merge from Comparison", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        QAction *item = itemTitled(menu.fileMenu(), QString::fromUtf8(row.title));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), row.enabled);
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
    // The new clipboard text is reflected in the item only after the menu is validated again.
    // Triggering it then must create exactly one document.
    menu.validateItems(menu.fileMenu());
    EXPECT_TRUE(itemTitled(menu.fileMenu(), QStringLiteral("New from Clipboard"))->isEnabled());
    itemTitled(menu.fileMenu(), QStringLiteral("New from Clipboard"))->trigger();
    ASSERT_EQ(TSDocumentController::sharedDocumentController().documents().size(), 1);
}

TEST_F(TSApplicationControllerActionsTest, TheHistoryPanelTakesOnlyFilesInsideAGitWorkingCopy)
{
    const QString repository = path(QStringLiteral("repository"));
    ASSERT_TRUE(QDir().mkpath(repository));
    // A real repository is made with the git command, which must therefore be available where the
    // tests run.
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository}), 0);
    // Despite its name, the file is never added to the repository. Lying inside the working copy
    // is enough for it to be accepted.
    writeFile(repository + QStringLiteral("/tracked.txt"), "t\n");
    writeFile(path(QStringLiteral("outside.txt")), "o\n");

    // One error object serves all three calls. The check for a null error after the folder is
    // refused also relies on the accepted file before it having set none.
    PLError error;
    EXPECT_TRUE(TSApplicationController::panelValidateURL(
        QUrl::fromLocalFile(repository + QStringLiteral("/tracked.txt")), &error));
    EXPECT_FALSE(TSApplicationController::panelValidateURL(QUrl::fromLocalFile(repository), &error));
    EXPECT_TRUE(error.isNull()) << "a folder is refused without an error";
    EXPECT_FALSE(
        TSApplicationController::panelValidateURL(QUrl::fromLocalFile(path(QStringLiteral("outside.txt"))), &error));
    EXPECT_EQ(error.domain(), PLError::CocoaDomain);
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("\"outside.txt\" not managed by Git."));
    EXPECT_EQ(error.userInfo().value(TSApplicationController::RecoverySuggestionErrorKey).toString(),
              QStringLiteral("Please select a file in a Git working directory to open its File History. Or use File > "
                             "Open\u2026 for a regular comparison."));
}

// The File History panel: its texts, one existing file, a refusal explained
// on the panel, which stays open, and a file inside Git taken.
TEST_F(TSApplicationControllerActionsTest, TheHistoryPanelExplainsARefusalAndStaysOpen)
{
    const QString repository = path(QStringLiteral("repository"));
    ASSERT_TRUE(QDir().mkpath(repository));
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository}), 0);
    writeFile(repository + QStringLiteral("/tracked.txt"), "t\n");
    writeFile(path(QStringLiteral("notes.txt")), "o\n");
    // The signal hands out the panel, which the test does not own; the QPointer becomes null if
    // the panel is destroyed.
    QPointer<QFileDialog> shown;
    QObject::connect(&delegate, &TSApplicationController::panelShown, &delegate,
                     [&](QFileDialog *panel) { shown = panel; });
    // The call returns while the panel is still open, so the test can go on to inspect and drive
    // it directly.
    delegate.addNewHistoryFile(nullptr);
    auto *panel = qobject_cast<TSLHistoryFilePanel *>(shown.data());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select a file inside a Git working directory:"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Open History"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    // Qt's own dialog is required here: the test selects files and accepts through the widget,
    // which a platform dialog would not follow in the same way.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->parentWidget(), nullptr) << "no welcome window to attach to";
    QStringList refusals;
    QObject::connect(panel, &TSLHistoryFilePanel::choiceRefused, panel,
                     [&](const PLError &error) { refusals << error.localizedDescription(); });
    // Minus one is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so it shows that
    // finished has not been emitted at all.
    int result = -1;
    QObject::connect(panel, &QDialog::finished, panel, [&](int code) { result = code; });

    panel->setDirectory(folder.path());
    panel->selectFile(QStringLiteral("notes.txt"));
    panel->accept();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("\"notes.txt\" not managed by Git.")});
    // The explanation is a message box that is a child of the panel. Accepting it dismisses only
    // the alert; the panel remains visible and result is still -1.
    auto *alert = panel->findChild<QMessageBox *>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("\"notes.txt\" not managed by Git."));
    EXPECT_EQ(alert->informativeText(), TSApplicationController::NotManagedByGitSuggestion);
    alert->accept();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(result, -1);

    panel->setDirectory(repository);
    panel->selectFile(QStringLiteral("tracked.txt"));
    panel->accept();
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The count is still one from the first choice, so the accepted file caused no second refusal.
    EXPECT_EQ(refusals.size(), 1);
    // Then the file's history opens.
    EXPECT_TRUE(spinUntil([] { return !TSDocumentController::sharedDocumentController().documents().isEmpty(); }));
}

TEST_F(TSApplicationControllerActionsTest, APlainAddFileRequestWithNothingInFrontAddsTheChosenFiles)
{
    writeFile(path(QStringLiteral("a.txt")), "a\n");
    writeFile(path(QStringLiteral("b.txt")), "b\n");
    // Both variables start with the opposite of the expected value, so the expectations fail if
    // the callback below never runs.
    bool sawCheckbox = true;
    Qt::WindowModality modality = Qt::NonModal;
    QObject::connect(&delegate, &TSApplicationController::panelShown, &delegate, [&](QFileDialog *panel) {
        // The zero timer delays the work until the panel's event loop is running, as the signal
        // arrives from within addNewFile. The panel is captured by value because the parameter is
        // gone by then, and as the timer's context it cancels the call if it is destroyed first.
        QTimer::singleShot(0, panel, [&, panel] {
            sawCheckbox = static_cast<TSLAddFilePanel *>(panel)->newDocumentCheckbox() != nullptr;
            modality = panel->windowModality();
            panel->setDirectory(folder.path());
            // Several files are given as quoted names separated by spaces, the form QFileDialog
            // uses in its name field.
            panel->selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
            // QFileDialog declares accept as protected, while it is public in QDialog; the call
            // through the base class still reaches the override.
            static_cast<QDialog *>(panel)->accept();
        });
    });
    delegate.addNewFile(nullptr);
    // These values are read right after addNewFile, so the callback must have run by the time it
    // returns. Only the adding of the files is waited for afterwards.
    EXPECT_FALSE(sawCheckbox);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // The emptiness check comes first because first() must not be called on an empty list. Two
    // resources in a single document show that the files were joined and not opened separately.
    ASSERT_TRUE(spinUntil(
        [&] { return !documents.documents().isEmpty() && documents.documents().first()->resources().size() == 2; }));
    EXPECT_EQ(documents.documents().size(), 1);
}

} // namespace
