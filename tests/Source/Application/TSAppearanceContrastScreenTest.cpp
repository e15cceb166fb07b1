// Each kind of window the application shows, opened as a user opens it on a
// real X server, in the light and the dark appearance and then switched to
// the other one while shown: the texts a user reads first (the window's
// title, the path bar, the change count, the line numbers, the labels of the
// settings and integration windows, the welcome window's sidebar) stand out
// from the background they are painted on. The contrast is measured on the
// pixels the window shows, as the WCAG ratio between the text's extreme pixel
// and the background's most common colour. The screen is a laptop's
// (1366×768): every window lies wholly on it, as the X server places its
// frame. Each window saves a picture in each appearance.
#include "TSDominantColour.h"
#include "TSRunningApplicationTestSupport.h"
#include "TSShownContrast.h"
#include "TSXInput.h"

#include "TSApplicationStyle.h"
#include "TSBuiltToolPath.h"
#include "TSChangesetDocument.h"
#include "TSDocumentViewController.h"
#include "TSIntegrationWindowController.h"
#include "TSLColorBarsView.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLDebugWindowControllers.h"
#include "TSLFileShelfCollectionViewItem.h"
#include "TSLHexValueView.h"
#include "TSLImageView.h"
#include "TSLMainWindowTitleView.h"
#include "TSLMergeModel.h"
#include "TSLPathComponentView.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorChannelView.h"
#include "TSLPixelColorView.h"
#include "TSLPopover.h"
#include "TSLPreferences.h"
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSLWelcomeGettingStartedContentItem.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSPathBarView.h"
#include "TSTextLineNumbersView.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// WCAG's minimum for body text; line numbers, which the text scope's themes
// draw in a quieter grey than the lines beside them, and the secondary labels
// of forms are held to its minimum for secondary interface text.
constexpr double kTextContrast = 4.5;
constexpr double kSecondaryTextContrast = 3.0;
// WCAG's minimum for controls and the marks of their states.
constexpr double kControlContrast = 3.0;

const char *appearanceName(AppearanceOverride appearance)
{
    return appearance == AppearanceOverride::dark ? "dark" : "light";
}

QLabel *changeCountLabel(QWidget *window)
{
    static const QRegularExpression count(QStringLiteral("^(Change \\d+ of \\d+|No Changes)$"));
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && count.match(label->text()).hasMatch())
            return label;
    return nullptr;
}

bool movePointer(const QPoint &global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())})
        == 0;
}

// A click at a point of the screen, such as the title bar the window
// manager draws outside every widget.
bool clickOnScreenAt(const QPoint &global)
{
    return movePointer(global)
        && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

// The window's frame as the X server has it: the window manager's
// decorations included, wherever Qt believes the window to be.
QRect serverFrame(const QWidget *window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-frame"), QStringLiteral("-id"), QString::number(window->winId())});
    if (!xwininfo.waitForFinished(10000))
        return {};
    int left = 0, top = 0, width = 0, height = 0;
    const QList<std::pair<QString, int *>> fields = {{QStringLiteral("Absolute upper-left X:"), &left},
                                                     {QStringLiteral("Absolute upper-left Y:"), &top},
                                                     {QStringLiteral("Width:"), &width},
                                                     {QStringLiteral("Height:"), &height}};
    for (const QString &line : QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split(u'\n'))
        for (const auto &[field, value] : fields)
            if (line.trimmed().startsWith(field))
                *value = line.trimmed().mid(field.size()).trimmed().toInt();
    return {left, top, width, height};
}

// The X window the window manager keeps the window over (its
// WM_TRANSIENT_FOR), 0 for none.
WId transientFor(const QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_TRANSIENT_FOR")});
    if (!xprop.waitForFinished(10000))
        return 0;
    static const QRegularExpression owner(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QRegularExpressionMatch found = owner.match(QString::fromLocal8Bit(xprop.readAllStandardOutput()));
    return found.hasMatch() ? WId(found.captured(1).toULongLong(nullptr, 16)) : 0;
}

// The whole screen at once, saved under the name: the moment a check failed.
void saveFailingMoment(const QString &name)
{
    const QString path = screenshotPath(QStringLiteral("failed-") + name);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path)) << path.toStdString();
    std::cout << "screenshot of the failure: " << path.toStdString() << std::endl;
}

// Every window and alert the application shows lies wholly on the screen.
void expectWindowsOnScreen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (!window->isVisible() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet))
            continue;
        const QRect frame = serverFrame(window);
        EXPECT_TRUE(window->screen()->geometry().contains(frame))
            << window->metaObject()->className() << " \"" << window->windowTitle().toStdString() << "\" at "
            << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height()
            << " runs past the screen";
    }
}

TSLPopover *shownPopover()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *popover = qobject_cast<TSLPopover *>(window); popover && popover->isVisible())
            return popover;
    return nullptr;
}

// A path bar shows its components once the document knows its files.
bool showsPaths(QWidget *window)
{
    for (TSLPathComponentView *component : window->findChildren<TSLPathComponentView *>())
        if (component->isVisible())
            return true;
    return false;
}

QAction *menuCommand(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// An image of two colours, big enough for the views to show it at its size.
void writeImage(const QString &path, QRgb ground, QRgb mark)
{
    QImage image(240, 160, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.fillRect(60, 40, 80, 60, QColor::fromRgba(mark));
    painter.end();
    image.save(path, "PNG");
}

struct ShownText
{
    std::string name;
    QWidget *widget;
    QRect part;
    double minimumContrast;
};

// What the test checks in a window kind once it shows: the texts it knows there.
// The tour's words fade in over seconds and lie over a picture: its own
// check waits for them.
enum class Texts { document, welcome, labels, none };

class TSAppearanceContrastScreenTest;

struct WindowKind
{
    const char *name;
    Texts texts;
    // Opens the window as a user does; the window, or none when it did not show.
    std::function<QWidget *(TSAppearanceContrastScreenTest &)> open;
    // Each state of the window worth a look once open (a settings pane), by
    // name; none for a window of one state.
    std::function<QStringList(QWidget *)> states = {};
    std::function<void(QWidget *, const QString &)> showState = {};
    // The marks of the window's states that must read, beyond its texts.
    std::function<void(QWidget *)> expectMarksRead = {};
};

struct Appearance
{
    const char *name;
    AppearanceOverride value;
};

void PrintTo(const WindowKind &kind, std::ostream *out)
{
    *out << kind.name;
}

void PrintTo(const Appearance &appearance, std::ostream *out)
{
    *out << appearance.name;
}

class TSAppearanceContrastScreenTest : public TSRunningApplicationTest,
                                       public ::testing::WithParamInterface<std::tuple<WindowKind, Appearance>>
{
public:
    // The fixture launches no further than the shared shell does: the merge and
    // changeset documents the program registers at its start are registered here.
    void SetUp() override
    {
        TSChangesetDocument::registerDocumentClass();
        TSMergeDocument::registerDocumentClass();
        // Menus offer what the keys held with the click ask for, as at a launch.
        TSLInstallCurrentEventTracking();
        TSRunningApplicationTest::SetUp();
    }
    void TearDown() override
    {
        if (TSLSettingsWindow *window = TSLSettingsController::sharedController().settingsWindow())
            window->close();
        if (TSIntegrationWindowController *integration = TSIntegrationWindowController::sharedWindowControllerIfMade())
            if (integration->isWindowLoaded())
                integration->window()->close();
        // Previews close with their window; an alert left open would keep
        // its comparison from closing.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && TSLDebugWindowControllerForWindow(window))
                window->close();
        for (TSIgnoredFilesWindowController *alert : delegate.ignoredFilesPresenter().windowControllers())
            alert->okAction();
        TSRunningApplicationTest::TearDown();
        TSLPreferences::AppearanceOverride().setValue(AppearanceOverride::followSystem);
    }

    // The window of the comparison the tool opened, once it shows its count.
    QWidget *shownDocumentWindow(const std::function<bool(QWidget *)> &ready = {})
    {
        QWidget *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    if (document->isEmptyDocument() || !controller || !controller->isWindowLoaded())
                        continue;
                    QWidget *window = controller->window()->window();
                    if (window->isVisible() && (!ready || ready(window)))
                        shown = window;
                }
                return shown != nullptr;
            },
            30000);
        return shown;
    }

    QWidget *openTwoTexts(const char *layoutKeys)
    {
        writeTwoTexts(QStringLiteral("notes.txt"));
        start(kTool, {path(QStringLiteral("left/notes.txt")), path(QStringLiteral("right/notes.txt"))});
        QWidget *window = shownDocumentWindow(changeCountLabel);
        if (window && layoutKeys) {
            window->activateWindow();
            spinUntil([&] { return QApplication::activeWindow() == window; });
            EXPECT_TRUE(pressKeys(layoutKeys));
            spinFor(1000);
        }
        return window;
    }

    // A comparison's find bar, opened with its key, searching a word typed into it.
    QWidget *openFindBar()
    {
        // In the side-by-side layout, where the find bar offers a choice of side.
        QWidget *window = openTwoTexts("ctrl+1");
        if (!window)
            return nullptr;
        EXPECT_TRUE(pressKeys("ctrl+f"));
        const auto bar = [window] { return window->findChild<QWidget *>(QStringLiteral("TextSearchView")); };
        EXPECT_TRUE(spinUntil([&] { return bar() && bar()->isVisible(); }, 10000)) << "Ctrl+F showed no find bar";
        EXPECT_TRUE(typeOnScreen(QStringLiteral("two")));
        spinFor(1000);
        return window;
    }

    QWidget *openMerge()
    {
        writeTwoTexts(QStringLiteral("notes.txt"));
        writeFile(path(QStringLiteral("base.txt")), "one\ntwo\nthree\nfour\n");
        start(kTool,
              {QStringLiteral("--merge"), QStringLiteral("--output"), path(QStringLiteral("merged.txt")),
               QStringLiteral("--base"), path(QStringLiteral("base.txt")), path(QStringLiteral("left/notes.txt")),
               path(QStringLiteral("right/notes.txt"))});
        QWidget *window = shownDocumentWindow(showsPaths);
        spinFor(1500);
        return window;
    }

    QWidget *openFolders()
    {
        writeTwoTexts(QStringLiteral("notes.txt"));
        writeTwoTexts(QStringLiteral("sub/more.txt"));
        writeFile(path(QStringLiteral("left/only left.txt")), "alone\n");
        start(kTool, {path(QStringLiteral("left")), path(QStringLiteral("right"))});
        return shownDocumentWindow(
            [](QWidget *window) { return !window->findChildren<QAbstractItemView *>().isEmpty(); });
    }

    QWidget *openImages()
    {
        writeImage(path(QStringLiteral("a.png")), 0xff3060c0, 0xfff0d020);
        writeImage(path(QStringLiteral("b.png")), 0xff3060c0, 0xffe04040);
        start(kTool, {path(QStringLiteral("a.png")), path(QStringLiteral("b.png"))});
        QWidget *window = shownDocumentWindow(showsPaths);
        if (window)
            spinFor(1500);
        return window;
    }

    QWidget *openImagesWithInspector()
    {
        QWidget *window = openImages();
        if (!window)
            return nullptr;
        window->activateWindow();
        spinUntil([&] { return QApplication::activeWindow() == window; });
        EXPECT_TRUE(pressKeys("ctrl+shift+p"));
        spinFor(1000);
        // The inspector reads out the point under the real pointer: the middle
        // of the first picture, inside its mark.
        const auto pictures = window->findChildren<TSLImageView *>();
        const auto shown
            = std::find_if(pictures.begin(), pictures.end(), [](QWidget *view) { return view->isVisible(); });
        EXPECT_NE(shown, pictures.end()) << "no picture shown";
        if (shown != pictures.end()) {
            EXPECT_TRUE(movePointer((*shown)->mapToGlobal((*shown)->rect().center())));
        }
        spinFor(1000);
        return window;
    }

    QWidget *openChangesetWithHistory()
    {
        const QString tool
            = QStringLiteral("\"%1\" --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"")
                  .arg(kTool);
        const TSGitDifftoolRepository repository(folder.path(), tool);
        repository.git({"init", "-q"});
        repository.write("a.txt", "one\ntwo\n");
        repository.write("b.txt", "bee\n");
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "First version of the notes"});
        repository.write("a.txt", "one\n2\nthree\n");
        repository.write("sub/c.txt", "sea\n");
        repository.git({"add", "-A"});
        repository.git(
            {"commit", "-q", "-m", "Second version\n\nWith a body that runs over two lines\nof the message."});
        start(QStringLiteral("git"), {"difftool", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"}, repository.environment,
              repository.path);
        QWidget *window = shownDocumentWindow(showsPaths);
        if (!window)
            return nullptr;
        spinFor(1500);
        window->activateWindow();
        spinUntil([&] { return QApplication::activeWindow() == window; });
        // The history is offered once the changeset knows its revisions; two of
        // them show their one commit in a popover.
        spinUntil(
            [&] {
                if (shownPopover())
                    return true;
                pressKeys("ctrl+alt+3");
                spinFor(1000);
                return false;
            },
            15000);
        EXPECT_NE(shownPopover(), nullptr) << "no commit history";
        openedPopover = shownPopover();
        return window;
    }

    QWidget *openWelcome()
    {
        TSLWelcomeWindowController *welcome = nullptr;
        spinUntil([&] { return (welcome = shownWelcomeWindowController()) != nullptr; }, 20000);
        return welcome ? welcome->window() : nullptr;
    }

    QWidget *openTour()
    {
        if (!openWelcome())
            return nullptr;
        QAction *tour = menuCommand(delegate.mainMenu()->windowMenu(), QStringLiteral("Getting Started"));
        EXPECT_NE(tour, nullptr);
        if (!tour)
            return nullptr;
        tour->trigger();
        spinFor(1500);
        return openWelcome();
    }

    QWidget *openSettings()
    {
        QAction *settings = menuCommand(delegate.mainMenu()->editMenu(), QStringLiteral("Settings\u2026"));
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return nullptr;
        settings->trigger();
        TSLSettingsWindow *window = TSLSettingsController::sharedController().settingsWindow();
        if (window)
            spinUntil([window] { return window->isVisible(); }, 5000);
        return window;
    }

    QWidget *openIntegration()
    {
        QAction *integration = menuCommand(delegate.mainMenu()->editMenu(), QStringLiteral("Integration\u2026"));
        EXPECT_NE(integration, nullptr);
        if (!integration)
            return nullptr;
        integration->trigger();
        QWidget *window = nullptr;
        spinUntil(
            [&] {
                TSIntegrationWindowController &controller = TSIntegrationWindowController::sharedWindowController();
                window
                    = controller.isWindowLoaded() && controller.window()->isVisible() ? controller.window() : nullptr;
                return window != nullptr;
            },
            10000);
        spinFor(1500);
        return window;
    }

    // The alert that names a file the program could not load: a file of bytes
    // of no known type, handed over beside a text.
    QWidget *openNotLoadedAlert()
    {
        QByteArray noise;
        for (int index = 0; index < 3000; ++index)
            noise.append(char((index * 167 + 13) % 256));
        writeFile(path(QStringLiteral("noise.dat")), noise);
        writeFile(path(QStringLiteral("notes.txt")), "one\ntwo\n");
        start(kTool, {path(QStringLiteral("noise.dat")), path(QStringLiteral("notes.txt"))});
        QWidget *alert = nullptr;
        spinUntil(
            [&] {
                for (TSIgnoredFilesWindowController *controller : delegate.ignoredFilesPresenter().windowControllers())
                    if (controller->isWindowLoaded() && controller->window()->isVisible())
                        alert = controller->window();
                return alert != nullptr;
            },
            30000);
        // The window manager has placed it once it drew its frame.
        if (alert)
            spinUntil([alert] { return alert->frameGeometry() != alert->geometry(); }, 5000);
        return alert;
    }

    // Preview Styled Text of a C file's side, chosen in the menu its path
    // component opens on a right click with Ctrl and Alt held.
    QWidget *openStyledTextPreview()
    {
        for (const char *side : {"left", "right"}) {
            QDir().mkpath(path(QString::fromLatin1(side)));
            writeFile(path(QString::fromLatin1(side) + QStringLiteral("/count.c")),
                      qstrcmp(side, "left") == 0 ? "int count(void)\n{\n    return 1; /* one */\n}\n"
                                                 : "int count(void)\n{\n    return 2; /* two */\n}\n");
        }
        start(kTool, {path(QStringLiteral("left/count.c")), path(QStringLiteral("right/count.c"))});
        QWidget *window = shownDocumentWindow(changeCountLabel);
        if (!window)
            return nullptr;
        window->activateWindow();
        spinUntil([&] { return QApplication::activeWindow() == window; });
        TSLPathComponentView *file = nullptr;
        spinUntil(
            [&] {
                for (TSLPathComponentView *component : window->findChildren<TSLPathComponentView *>())
                    if (component->isVisible() && component->title() == QLatin1String("count.c"))
                        file = component;
                return file != nullptr;
            },
            10000);
        EXPECT_NE(file, nullptr) << "no path component of the file";
        if (!file)
            return nullptr;
        // The highlighting comes after the comparison: until it has, the
        // entry answers with a note that there is nothing to show yet.
        QWidget *preview = nullptr;
        spinUntil(
            [&] {
                for (QWidget *shown : QApplication::topLevelWidgets())
                    if (shown->isVisible() && TSLDebugWindowControllerForWindow(shown))
                        preview = shown;
                if (preview)
                    return true;
                for (QWidget *shown : QApplication::topLevelWidgets())
                    if (auto *note = qobject_cast<QMessageBox *>(shown); note && note->isVisible())
                        note->close();
                pressKeys(QStringLiteral("Escape"));
                spinFor(300);
                const QPoint at = file->mapTo(window, file->rect().center());
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("keydown"),
                                   QStringLiteral("Alt_L"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                                   QString::number(window->winId()), QString::number(at.x()), QString::number(at.y()),
                                   QStringLiteral("click"), QStringLiteral("3"), QStringLiteral("keyup"),
                                   QStringLiteral("Alt_L"), QStringLiteral("keyup"), QStringLiteral("Control_L")});
                QMenu *menu = nullptr;
                spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                          5000);
                QAction *entry = menu ? menuCommand(menu, QStringLiteral("Preview Styled Text")) : nullptr;
                EXPECT_NE(entry, nullptr) << "no Preview Styled Text in the file's menu with Ctrl and Alt held";
                if (entry)
                    clickAt(menu, menu->actionGeometry(entry).center());
                spinFor(1000);
                return false;
            },
            30000);
        return preview;
    }

    // The tour's window once its pages show: through the Window menu, and
    // through the welcome window's sidebar should the menu's request find the
    // window still busy with the page it showed before.
    QWidget *openTourPages()
    {
        QWidget *window = openTour();
        if (!window)
            return nullptr;
        // Its links, or at first its words of welcome before the links are laid out.
        const auto showsTour = [window] {
            for (auto *segment : window->findChildren<TSToolbarSegmentedControlSegment *>())
                if (segment->isVisible())
                    return true;
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == QLatin1String("Welcome to"))
                    return true;
            return false;
        };
        if (!spinUntil(showsTour, 3000))
            showSidebarRow(window, QStringLiteral("Getting Started"));
        return spinUntil(showsTour, 10000) ? window : nullptr;
    }

    static void showSidebarRow(QWidget *window, const QString &title)
    {
        for (QAbstractItemView *sidebar : window->findChildren<QAbstractItemView *>()) {
            if (!sidebar->isVisible() || !sidebar->model())
                continue;
            const QModelIndexList rows
                = sidebar->model()->match(sidebar->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly);
            if (rows.isEmpty())
                continue;
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(rows.first()).center());
            spinFor(500);
            return;
        }
    }

    // The popover the window was opened with, which stays open throughout.
    QPointer<TSLPopover> openedPopover;

    void switchAppearance(AppearanceOverride appearance)
    {
        TSLPreferences::AppearanceOverride().setValue(appearance);
        delegate.updateAppAppearance();
        spinFor(500);
    }

private:
    void writeTwoTexts(const QString &name)
    {
        QDir().mkpath(QFileInfo(path(QStringLiteral("left/") + name)).absolutePath());
        QDir().mkpath(QFileInfo(path(QStringLiteral("right/") + name)).absolutePath());
        writeFile(path(QStringLiteral("left/") + name), "one\ntwo\nthree\nfour\n");
        writeFile(path(QStringLiteral("right/") + name), "one\n2\nthree\nfour\nfive\n");
    }
};

// The title, change count, every path component and the line numbers of a
// comparison's window. Each component of the path on its own: the side's
// badge would pass for a label the background swallows.
QList<ShownText> documentTexts(QWidget *window)
{
    QList<ShownText> texts;
    if (auto *title = window->findChild<TSLMainWindowTitleView *>(); title && title->isVisible())
        texts.append({"title", title, title->rect(), kTextContrast});
    if (QLabel *count = changeCountLabel(window))
        texts.append({"change count", count, count->rect(), kTextContrast});
    // A component under an open popover is not to be seen. Where the popover
    // lies is asked of the X server: the popover's own idea of its place can
    // be stale (it has read 0,0 1×1 while shown).
    const TSLPopover *popover = shownPopover();
    const QRect popoverFrame = popover ? serverFrame(popover) : QRect();
    const auto covered = [popoverFrame](QWidget *widget) {
        return popoverFrame.intersects(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };
    for (TSPathBarView *bar : window->findChildren<TSPathBarView *>())
        for (TSLPathComponentView *component : bar->findChildren<TSLPathComponentView *>())
            if (component->isVisible() && !covered(component))
                texts.append({"path component " + component->title().toStdString(), component, component->rect(),
                              kTextContrast});
    for (TSTextLineNumbersView *gutter : window->findChildren<TSTextLineNumbersView *>())
        if (gutter->isVisible())
            texts.append({"line numbers", gutter, gutter->rect(), kSecondaryTextContrast});
    return texts;
}

// Each row's title and picture against the row of the welcome window's sidebar.
QList<ShownText> welcomeTexts(QWidget *window)
{
    QList<ShownText> texts;
    for (QAbstractItemView *sidebar : window->findChildren<QAbstractItemView *>()) {
        if (!sidebar->isVisible() || !sidebar->model() || sidebar->model()->rowCount() < 5)
            continue;
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
            const QModelIndex index = sidebar->model()->index(row, 0);
            if (sidebar->selectionModel()->isSelected(index) || !(index.flags() & Qt::ItemIsSelectable))
                continue;
            const QRect rowArea = sidebar->visualRect(index);
            const std::string title = index.data().toString().toStdString();
            texts.append({"row " + title, sidebar->viewport(), rowArea, kTextContrast});
            texts.append({"picture of " + title, sidebar->viewport(),
                          QRect(rowArea.topLeft(), QSize(rowArea.height(), rowArea.height())), kSecondaryTextContrast});
        }
    }
    return texts;
}

// The banner's title, its drop area's text and the logo on its veil, and the
// logo in the toolbar: all drawn in the colours of the appearance they show in,
// also after a switch.
QList<ShownText> welcomeHeaderTexts(QWidget *window)
{
    QList<ShownText> texts;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        if (label->objectName() == QLatin1String("TSLWelcomeHeaderTitle"))
            texts.append({"banner title", label, label->rect(), kTextContrast});
        else if (label->text() == TSLWelcomeHeaderViewController::DropText)
            texts.append({"drop area", label, label->contentsRect(), kTextContrast});
        else if (label->objectName() == QLatin1String("TSLWelcomeHeaderShape"))
            texts.append({"banner logo", label, label->rect(), kSecondaryTextContrast});
        else if (qobject_cast<QToolBar *>(label->parentWidget()) && !label->pixmap().isNull())
            texts.append({"toolbar logo", label, label->rect(), kSecondaryTextContrast});
    }
    EXPECT_EQ(texts.size(), 4) << "the banner or the toolbar's logo is missing";
    return texts;
}

// Every label inside the widget that shows a text of its own and can be
// used; forms' notes are secondary text.
QList<ShownText> labelTexts(QWidget *window)
{
    QList<ShownText> texts;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty() || label->rect().isEmpty())
            continue;
        const QRect visible = label->visibleRegion().boundingRect();
        if (visible.height() < label->fontMetrics().height() / 2)
            continue;
        texts.append({"label " + label->text().left(40).toStdString(), label, visible, kSecondaryTextContrast});
    }
    return texts;
}

// The pictures and read-outs a document window draws in its own colours,
// which a change of appearance must reach as well: each path component's
// file or folder picture, the image toolbar's zoom read-out and the pixel
// inspector's hexadecimal values (whose "#" and alpha pair are text) and its
// labels (of the info rows, the channel bars and the display format), faint
// but body text.
QList<ShownText> documentReadOuts(QWidget *window)
{
    QList<ShownText> texts;
    // Pictures are small enough to hide wholly under an open popover.
    for (TSPathBarView *bar : window->findChildren<TSPathBarView *>())
        for (TSLPathComponentView *component : bar->findChildren<TSLPathComponentView *>())
            if (component->isVisible() && component->hasIcon() && !shownPopover())
                texts.append({"picture of path component " + component->title().toStdString(), component,
                              component->iconRect(), kSecondaryTextContrast});
    for (TSToolbarSliderItem *slider : window->findChildren<TSToolbarSliderItem *>())
        if (QLabel *readOut = slider->valueLabel(); readOut && readOut->isVisible())
            texts.append({"zoom " + readOut->text().toStdString(), readOut, readOut->rect(), kSecondaryTextContrast});
    for (TSLHexValueView *hex : window->findChildren<TSLHexValueView *>())
        if (hex->statusField()->isVisible())
            texts.append({"hexadecimal value", hex->statusField(), hex->statusField()->rect(), kTextContrast});
    const QColor faint = TSLPixelAndImageInfoView::rowLabelColor();
    // The inspector's column scrolls on a small screen: what lies below its
    // fold is read where it shows, not where the screenshot has other things.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty() && label->palette().color(QPalette::WindowText) == faint
            && label->visibleRegion().boundingRect() == label->rect())
            texts.append({"inspector label " + label->text().toStdString(), label, label->rect(), kTextContrast});
    // The shelf's tiles: the file's name and its date line.
    for (TSLFileShelfCollectionViewItem *tile : window->findChildren<TSLFileShelfCollectionViewItem *>())
        if (tile->isVisible())
            for (const ShownText &text : labelTexts(tile))
                texts.append({"shelf tile " + text.name, text.widget, text.part, text.minimumContrast});
    return texts;
}

// The pixel inspector's channel values of A and B stay on one line inside
// their row: a value pushed onto a second line is cut off by the row.
void expectChannelsOnOneLine(QWidget *window)
{
    for (TSLPixelColorView *values : window->findChildren<TSLPixelColorView *>()) {
        if (!values->isVisible() || values->channelViews().isEmpty())
            continue;
        for (QWidget *channel : values->channelViews()) {
            SCOPED_TRACE(channel->toolTip().toStdString());
            EXPECT_EQ(channel->y(), 0) << "the channel wrapped onto another line";
            EXPECT_LE(channel->geometry().right(), values->rect().right()) << "the channel runs past its row";
            EXPECT_LE(channel->geometry().bottom(), values->rect().bottom()) << "the channel is cut off";
        }
    }
}

// Share of the pixels the screen shows where the widget is that are its own.
double shownShare(QWidget *widget)
{
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = shownPixels(widget, widget->rect());
    if (own.size() != shown.size() || own.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == shown.pixel(x, y);
    return double(same) / (qint64(own.width()) * own.height());
}

// A popover stays open, on the screen and above the window it was opened
// from, through a change of appearance; the commit details in it follow
// their file counts with the message, with no empty band between them.
void expectPopoverShownOverItsWindow(TSLPopover *popover, QWidget *window)
{
    ASSERT_TRUE(popover->isVisible()) << "the popover closed";
    EXPECT_TRUE(window->screen()->availableGeometry().contains(serverFrame(popover)))
        << "the popover runs past the screen";
    EXPECT_GE(shownShare(popover), 0.9) << "the popover is covered";
    static const QRegularExpression fileCount(QStringLiteral("^\\d+ Files?$"));
    const QTextBrowser *message = popover->findChild<QTextBrowser *>();
    for (const QLabel *label : popover->findChildren<QLabel *>()) {
        if (!message || !label->isVisible() || !fileCount.match(label->text()).hasMatch())
            continue;
        const int band
            = message->mapTo(popover, QPoint(0, 0)).y() - label->mapTo(popover, QPoint(0, label->height())).y();
        EXPECT_LE(band, 24) << "an empty band between the file counts and the message";
    }
}

// The strongest contrast any pixel the screen shows in the part of the
// widget reaches against the background colour.
double contrastAgainst(QWidget *widget, const QRect &part, QRgb background)
{
    const QImage shown = shownPixels(widget, part);
    double best = 1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            best = std::max(best, contrastRatio(shown.pixel(x, y), background));
    return best;
}

// The colour the widget's surroundings show most, a margin either side of it.
QRgb surroundingColour(QWidget *widget, const QRect &part)
{
    constexpr int margin = 8;
    const QImage around = shownPixels(widget, part.adjusted(-margin, -margin, margin, margin));
    return dominantColour(around, 0, around.height());
}

// A check box's box and a radio button's circle, chosen or not, stand out
// from what they are drawn on.
void expectCheckBoxesRead(QWidget *root)
{
    for (QAbstractButton *box : root->findChildren<QAbstractButton *>()) {
        const bool radio = qobject_cast<QRadioButton *>(box);
        if ((!radio && !qobject_cast<QCheckBox *>(box)) || !box->isVisible() || box->visibleRegion().isEmpty())
            continue;
        SCOPED_TRACE(
            ((radio ? "radio button " : "check box ") + (box->text().isEmpty() ? box->accessibleName() : box->text()))
                .toStdString());
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_GE(contrastAgainst(box, indicator, surroundingColour(box, indicator)), kControlContrast);
    }
}

// Every one-line label's text keeps a margin from the window's left and
// right edges, as a form's labels do.
void expectLabelsClearOfTheEdges(QWidget *window)
{
    constexpr int margin = 8;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().trimmed().isEmpty()
            || label->visibleRegion().isEmpty() || Qt::mightBeRichText(label->text()))
            continue;
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               label->fontMetrics().size(Qt::TextShowMnemonic, label->text()),
                                               label->contentsRect());
        const QRect inWindow(label->mapTo(window, text.topLeft()), text.size());
        SCOPED_TRACE("label " + label->text().left(40).toStdString());
        EXPECT_GE(inWindow.left(), margin) << "touches the window's left edge";
        EXPECT_LE(inWindow.right(), window->width() - 1 - margin) << "touches the window's right edge";
    }
}

// The settings window stands in the middle of the screen; every pane's item
// shows in its toolbar, none in an overflow row that would open over the
// pane; the colour presets that can be chosen, the black one too, stand out
// from the pane.
void expectSettingsMarksRead(QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(serverFrame(window).center().x() - screen.center().x()), screen.width() / 10)
        << "the settings window opens away from the middle of the screen";
    for (QToolButton *overflow : window->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        EXPECT_FALSE(overflow->isVisible()) << "the toolbar's items overflow";
    expectCheckBoxesRead(window);
    expectLabelsClearOfTheEdges(window);
    for (QWidget *preset : window->findChildren<QWidget *>()) {
        // A disabled preset (its row's choice is off) is drawn faded on purpose.
        if (!preset->isVisible() || !preset->isEnabled() || preset->accessibleName() != QLatin1String("Black")
            || preset->visibleRegion().isEmpty())
            continue;
        SCOPED_TRACE("the Black preset");
        EXPECT_GE(contrastAgainst(preset, preset->rect(), surroundingColour(preset, preset->rect())), kControlContrast);
    }
}

// The chosen side of the find bar's toggle stands apart from the other one,
// and its title reads.
void expectChosenFindSourceReads(QWidget *window)
{
    QWidget *bar = window->findChild<QWidget *>(QStringLiteral("TextSearchView"));
    ASSERT_NE(bar, nullptr) << "no find bar";
    QToolButton *chosen = nullptr;
    QToolButton *other = nullptr;
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->isVisible() && button->isCheckable())
            (button->isChecked() ? chosen : other) = button;
    ASSERT_TRUE(chosen && other) << "no toggle of the sides shown";
    const auto fill = [](QToolButton *button) {
        const QImage shown = shownPixels(button, button->rect());
        return dominantColour(shown, 0, shown.height());
    };
    EXPECT_GE(contrastRatio(fill(chosen), fill(other)), kControlContrast) << "the chosen side looks like the other";
    EXPECT_GE(shownContrast(chosen, chosen->rect()), kTextContrast) << "the chosen side's title";
}

// The folder window's Apply, with nothing chosen to copy, is drawn dimmer
// than an enabled control's title on the same fill.
void expectDisabledApplyLooksDisabled(QWidget *window)
{
    int found = 0;
    for (QWidget *segment : window->findChildren<QWidget *>()) {
        if (!segment->isVisible()
            || qstrcmp(segment->metaObject()->className(), "TSFolderToolbarCopyControlSegment") != 0)
            continue;
        ++found;
        const QImage shown = shownPixels(segment, segment->rect());
        const QRgb fill = dominantColour(shown, 0, shown.height());
        const double enabled
            = contrastRatio(fill, segment->palette().color(QPalette::Active, QPalette::WindowText).rgb());
        EXPECT_LT(shownContrast(segment, segment->rect()), 0.75 * enabled) << "the disabled Apply looks enabled";
    }
    EXPECT_EQ(found, 1) << "no Apply in the folder window's toolbar";
}

// The pixel inspector's labels (the channels' letters, the display format's
// and the rows' titles) read against the inspector.
void expectInspectorLabelsRead(QWidget *window)
{
    const auto bars = window->findChildren<TSLColorBarsView *>();
    const auto shown = std::find_if(bars.begin(), bars.end(), [](QWidget *view) { return view->isVisible(); });
    ASSERT_NE(shown, bars.end()) << "no pixel inspector shown";
    // The inspector: the nearest panel that holds its colour values as well as its bars.
    QWidget *inspector = *shown;
    while (inspector->parentWidget() && inspector->parentWidget() != window
           && !inspector->findChild<TSLHexValueView *>())
        inspector = inspector->parentWidget();
    const QList<ShownText> texts = labelTexts(inspector);
    EXPECT_GE(texts.size(), 4) << "too few labels of the pixel inspector found to judge";
    for (const ShownText &text : texts) {
        SCOPED_TRACE("inspector " + text.name);
        EXPECT_GE(shownContrast(text.widget, text.part), text.minimumContrast);
    }
}

// The find bar's marks, and the line numbers beside the texts the search
// dims: the dimming leaves them as readable as secondary text must be.
void expectFindBarReads(QWidget *window)
{
    expectChosenFindSourceReads(window);
    int gutters = 0;
    for (TSTextLineNumbersView *gutter : window->findChildren<TSTextLineNumbersView *>()) {
        if (!gutter->isVisible())
            continue;
        ++gutters;
        EXPECT_GE(shownContrast(gutter, gutter->rect()), kSecondaryTextContrast)
            << "line numbers beside a searched text";
    }
    EXPECT_EQ(gutters, 2) << "the two sides' line numbers";
}

// The contrast of words over a picture: their strongest pixel (the
// brightest for light words, the darkest for dark ones) against the middle
// brightness of the part. A picture's film of noise leaves no colour most
// common, and the most common one could be the words' own or any speck of
// the picture.
double contrastOverPicture(QWidget *widget, const QRect &part)
{
    const QImage shown = shownPixels(widget, part);
    std::vector<double> brightness;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            brightness.push_back(relativeLuminance(shown.pixel(x, y)));
    if (brightness.empty())
        return 0;
    auto middle = brightness.begin() + brightness.size() / 2;
    std::nth_element(brightness.begin(), middle, brightness.end());
    const double ground = *middle;
    const auto [darkest, brightest] = std::minmax_element(brightness.begin(), brightness.end());
    if (relativeLuminance(widget->palette().color(QPalette::WindowText).rgb()) > ground)
        return (*brightest + 0.05) / (ground + 0.05);
    return (ground + 0.05) / (*darkest + 0.05);
}

// The contrast the words reach within the time: texts that fade in, and a
// glow that spreads behind them, settle first.
double settledContrast(QWidget *widget, const QRect &part, double wanted, int milliseconds)
{
    double reached = 0;
    spinUntil([&] { return (reached = contrastOverPicture(widget, part)) >= wanted; }, milliseconds);
    return reached;
}

// The tour's first page, once its words have faded in and its glow has
// spread: they read on the glow and the colours behind them.
void expectTourTextsRead(QWidget *window)
{
    const QString description = TSLWelcomeGettingStartedContentItem::tourItems().first().localizedDescription;
    QList<QWidget *> texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible()
            && (label->text() == QLatin1String("Welcome to") || label->text() == QLatin1String("Tessellarium")
                || label->text() == description))
            texts.append(label);
    EXPECT_EQ(texts.size(), 3) << "the words of welcome";
    // The first welcome's glow waits 5 s and spreads over 9 s.
    constexpr int settling = 25000;
    for (QWidget *text : texts) {
        SCOPED_TRACE(static_cast<QLabel *>(text)->text().left(40).toStdString());
        EXPECT_GE(settledContrast(text, text->rect(), kTextContrast, settling), kTextContrast);
    }
}

// The preview's text reads on its background: the plain text, and each
// stretch its styles colour (the keywords, the numbers, the comment).
void expectStyledTextReads(QWidget *window)
{
    auto *view = window->findChild<QTextEdit *>();
    ASSERT_NE(view, nullptr) << "no styled text shown";
    QWidget *viewport = view->viewport();
    const QRect text(QPoint(0, 0),
                     QSize(viewport->width(), std::min(viewport->height(), int(view->document()->size().height()))));
    EXPECT_GE(shownContrast(viewport, text), kTextContrast) << "the styled text";
    const QImage shown = shownPixels(viewport, viewport->rect());
    const QRgb background = dominantColour(shown, 0, shown.height());
    int stretches = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment stretch = part.fragment();
            if (!stretch.charFormat().hasProperty(QTextFormat::ForegroundBrush) || stretch.text().trimmed().isEmpty())
                continue;
            QTextCursor cursor(view->document());
            cursor.setPosition(stretch.position());
            const QRect start = view->cursorRect(cursor);
            cursor.setPosition(stretch.position() + stretch.length());
            const QRect end = view->cursorRect(cursor);
            ++stretches;
            EXPECT_GE(contrastAgainst(viewport, QRect(start.topLeft(), QPoint(end.left(), start.bottom())), background),
                      kTextContrast)
                << "the styled stretch \"" << stretch.text().toStdString() << "\"";
        }
    }
    EXPECT_GE(stretches, 3) << "too few styled stretches to judge";
}

QList<ShownText> knownTexts(Texts kind, QWidget *window)
{
    switch (kind) {
    case Texts::document:
        expectChannelsOnOneLine(window);
        return documentTexts(window) + documentReadOuts(window);
    case Texts::welcome:
        return welcomeTexts(window) + welcomeHeaderTexts(window);
    case Texts::labels:
        return labelTexts(window);
    case Texts::none:
        return {};
    }
    return {};
}

// Opened in one appearance, then switched to the other while shown: each
// text follows the change.
TEST_P(TSAppearanceContrastScreenTest, TextsStandOutFromTheirBackground)
{
    const auto &[kind, first] = GetParam();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768))
        << "runs on a laptop's screen: TS_XVFB_SCREEN=1366x768x24";
    switchAppearance(first.value);
    QWidget *window = kind.open(*this);
    ASSERT_NE(window, nullptr) << "the window did not show";
    const AppearanceOverride other
        = first.value == AppearanceOverride::light ? AppearanceOverride::dark : AppearanceOverride::light;
    for (const AppearanceOverride appearance : {first.value, other}) {
        SCOPED_TRACE(appearanceName(appearance));
        switchAppearance(appearance);
        for (const QString &state : kind.states ? kind.states(window) : QStringList{QString()}) {
            SCOPED_TRACE(state.toStdString());
            if (kind.showState)
                kind.showState(window, state);
            spinFor(300);
            QString name = QStringLiteral("appearance-%1-then-%2-%3")
                               .arg(QLatin1String(first.name), QLatin1String(appearanceName(appearance)),
                                    QLatin1String(kind.name));
            if (!state.isEmpty())
                name += u'-' + state.toLower();
            const bool failedBefore = HasFailure();
            const QList<ShownText> texts = knownTexts(kind.texts, window);
            if (kind.texts != Texts::none) {
                EXPECT_GE(texts.size(), kind.texts == Texts::document ? 4 : 2) << "too few texts found to judge";
            }
            for (const ShownText &text : texts) {
                SCOPED_TRACE(text.name);
                EXPECT_GE(shownContrast(text.widget, text.part), text.minimumContrast);
            }
            if (kind.expectMarksRead)
                kind.expectMarksRead(window);
            if (!failedBefore && HasFailure())
                saveFailingMoment(name + QStringLiteral(".png"));
            expectWindowsOnScreen();
            if (openedPopover)
                expectPopoverShownOverItsWindow(openedPopover, window);
            saveScreenshot(window, name + QStringLiteral(".png"));
        }
    }
}

QStringList settingsPanes(QWidget *window)
{
    return static_cast<TSLSettingsWindow *>(window)->paneIdentifiers();
}

// Clicks the pane's button in the settings window's toolbar, as a user does.
void showSettingsPane(QWidget *window, const QString &identifier)
{
    auto *settings = static_cast<TSLSettingsWindow *>(window);
    for (QAction *action : settings->toolbar()->actions())
        if (action->data().toString() == identifier)
            QTest::mouseClick(settings->toolbar()->widgetForAction(action), Qt::LeftButton);
    EXPECT_EQ(settings->selectedPaneIdentifier(), identifier);
}

const WindowKind kWindowKinds[] = {
    {"comparison-blocks", Texts::document, [](auto &test) { return test.openTwoTexts(nullptr); }},
    {"comparison-fluid", Texts::document, [](auto &test) { return test.openTwoTexts("ctrl+2"); }},
    {"comparison-unified", Texts::document, [](auto &test) { return test.openTwoTexts("ctrl+3"); }},
    {"merge", Texts::document, [](auto &test) { return test.openMerge(); }},
    {"folder",
     Texts::document,
     [](auto &test) { return test.openFolders(); },
     {},
     {},
     expectDisabledApplyLooksDisabled},
    {"image-inspector",
     Texts::document,
     [](auto &test) { return test.openImagesWithInspector(); },
     {},
     {},
     expectInspectorLabelsRead},
    {"changeset-history", Texts::document, [](auto &test) { return test.openChangesetWithHistory(); }},
    {"welcome", Texts::welcome, [](auto &test) { return test.openWelcome(); }},
    {"tour", Texts::none, [](auto &test) { return test.openTourPages(); }, {}, {}, expectTourTextsRead},
    {"settings", Texts::labels, [](auto &test) { return test.openSettings(); }, settingsPanes, showSettingsPane,
     expectSettingsMarksRead},
    {"integration", Texts::labels, [](auto &test) { return test.openIntegration(); }},
    // The search dims the panes' texts on purpose: the bar's own marks are judged.
    {"find-bar", Texts::none, [](auto &test) { return test.openFindBar(); }, {}, {}, expectFindBarReads},
    {"alert-not-loaded", Texts::labels, [](auto &test) { return test.openNotLoadedAlert(); }},
    {"styled-text-preview",
     Texts::none,
     [](auto &test) { return test.openStyledTextPreview(); },
     {},
     {},
     expectStyledTextReads},
};

INSTANTIATE_TEST_SUITE_P(WindowsInAppearances, TSAppearanceContrastScreenTest,
                         ::testing::Combine(::testing::ValuesIn(kWindowKinds),
                                            ::testing::Values(Appearance{"light", AppearanceOverride::light},
                                                              Appearance{"dark", AppearanceOverride::dark})),
                         [](const auto &info) {
                             std::string name
                                 = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The layout of the windows whatever their appearance. Its tests run after
// the appearance rows (a parameterised suite, registered after theirs): the
// tour they open would otherwise be what the welcome rows find.
using TSWindowLayoutScreenTest = TSAppearanceContrastScreenTest;

// The alert that names a file the program could not load opens as a dialog
// of the comparison it belongs to, in the middle of it and wholly over it,
// and has the keyboard as it opens: Return pressed on the X server, with no
// click on the alert first, closes it.
TEST_P(TSWindowLayoutScreenTest, TheAlertOfAFileNotLoadedOpensOverItsWindowWithTheKeyboard)
{
    QPointer<QWidget> alert = openNotLoadedAlert();
    ASSERT_NE(alert, nullptr) << "no alert named the file";
    QWidget *comparison = shownDocumentWindow();
    ASSERT_NE(comparison, nullptr) << "no comparison of the file that loaded";
    EXPECT_EQ(transientFor(alert), comparison->winId()) << "the alert is no dialog of its comparison";
    const QRect alertFrame = serverFrame(alert);
    const QRect comparisonFrame = serverFrame(comparison);
    EXPECT_TRUE(comparisonFrame.contains(alertFrame)
                && std::abs(alertFrame.center().x() - comparisonFrame.center().x()) <= comparisonFrame.width() / 10)
        << "the alert at " << alertFrame.x() << "," << alertFrame.y() << " " << alertFrame.width() << "×"
        << alertFrame.height() << " lies away from the middle of its comparison at " << comparisonFrame.x() << ","
        << comparisonFrame.y() << " " << comparisonFrame.width() << "×" << comparisonFrame.height();
    EXPECT_TRUE(spinUntil([&] { return QApplication::activeWindow() == alert; }, 10000))
        << "the alert has not the keyboard";
    saveScreenshot(comparison, QStringLiteral("layout-alert-not-loaded.png"));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(spinUntil([&] { return !alert || !alert->isVisible(); }, 10000)) << "Return left the alert open";
}

// A push button leaves room either side of its title, as wide as the title is:
// a long one ("Open ~/.subversion/config") does not touch its button's edges.
TEST_P(TSWindowLayoutScreenTest, IntegrationButtonsLeaveRoomAroundTheirTitles)
{
    QWidget *window = openIntegration();
    ASSERT_NE(window, nullptr);
    int checked = 0;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        SCOPED_TRACE(button->text().toStdString());
        const int title = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_GE((button->width() - title) / 2, TSApplicationStyle::PushButtonTitlePadding);
        ++checked;
    }
    EXPECT_GE(checked, 3);
    saveScreenshot(window, QStringLiteral("layout-integration.png"));
}

// The words of each line of a label's text, wrapped as the label wraps it.
QList<QStringList> shownLines(const QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QStringList> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines.append(label->text().mid(line.textStart(), line.textLength()).split(u' ', Qt::SkipEmptyParts));
    }
    layout.endLayout();
    return lines;
}

// The tour's first page greets with a description whose lines are about
// even: no line holds a lone word.
TEST_P(TSWindowLayoutScreenTest, TheTourIntroLeavesNoWordAlone)
{
    QWidget *window = openTourPages();
    ASSERT_NE(window, nullptr) << "the tour did not show";
    const QString description = TSLWelcomeGettingStartedContentItem::tourItems().first().localizedDescription;
    QLabel *shown = nullptr;
    spinUntil(
        [&] {
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == description)
                    shown = label;
            return shown != nullptr;
        },
        15000);
    ASSERT_NE(shown, nullptr);
    for (const QStringList &line : shownLines(shown))
        EXPECT_GE(line.size(), 2) << line.join(u' ').toStdString();
    saveScreenshot(window, QStringLiteral("layout-tour-intro.png"));
}

INSTANTIATE_TEST_SUITE_P(AnyAppearance, TSWindowLayoutScreenTest,
                         ::testing::Values(std::tuple{kWindowKinds[0], Appearance{"light", AppearanceOverride::light}}),
                         [](const auto &) { return std::string("light"); });

// A point on the window that gives it the keyboard when clicked and does
// nothing else: the title bar the window manager draws.
QPoint titleBarPoint(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return {frame.center().x(), frame.top() + (window->geometry().top() - frame.top()) / 2};
}

// The count's colour as the window shows it: a third of the text colour's
// strength in a window in the background, two thirds in the one in front.
double countStrength(const QLabel *count)
{
    return count->palette().color(QPalette::WindowText).alphaF();
}

// Another window, over the given one at the offset, taken to the front by a click.
void clickAnotherWindowToTheFront(QWidget &other, const QWidget *window, QPoint offset)
{
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(300, 200);
    other.move(window->geometry().topLeft() + offset);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(clickAt(&other, other.rect().center()));
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &other; }));
}

using TSWindowActivationScreenTest = TSAppearanceContrastScreenTest;

// The change count dims while its window is in the background and comes back
// to full strength with the window, also when the appearance changed while
// the window was behind (its count then chose the background look). The
// window is left and taken back by clicks, as a user does.
TEST_P(TSWindowActivationScreenTest, TheChangeCountFollowsItsWindowToTheBackAndFront)
{
    switchAppearance(AppearanceOverride::light);
    QWidget *window = openTwoTexts(nullptr);
    ASSERT_NE(window, nullptr) << "the window did not show";
    ASSERT_TRUE(spinUntil(
        [&] {
            const QLabel *count = changeCountLabel(window);
            return count && count->text().startsWith(QLatin1String("Change "));
        },
        30000))
        << "the comparison did not finish";
    QLabel *count = changeCountLabel(window);
    ASSERT_TRUE(window->frameGeometry().top() < window->geometry().top()) << "no title bar to click";
    ASSERT_TRUE(clickOnScreenAt(titleBarPoint(window)));
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    spinFor(300);
    EXPECT_NEAR(countStrength(count), 0.66, 0.01) << "in front";

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(clickAnotherWindowToTheFront(other, window, QPoint(40, 40)));
    spinFor(300);
    EXPECT_NEAR(countStrength(count), 0.33, 0.01) << "behind another window";

    switchAppearance(AppearanceOverride::dark);
    EXPECT_NEAR(countStrength(count), 0.33, 0.01) << "behind another window, after a change of appearance";

    ASSERT_TRUE(clickOnScreenAt(titleBarPoint(window)));
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    spinFor(300);
    EXPECT_NEAR(countStrength(count), 0.66, 0.01) << "back in front";
    EXPECT_GE(shownContrast(count, count->rect()), kTextContrast) << "back in front";
    saveScreenshot(window, QStringLiteral("activation-change-count-back-in-front.png"));
}

// Checks of a program fresh from its start: defined outside the
// parameterised suites, they run before them, while the appearance has not
// been switched yet and no tour has hidden the welcome window's sidebar.
class TSFreshStartScreenTest : public TSAppearanceContrastScreenTest
{
};

// The first switch from the system's appearance to the dark one reaches an
// image comparison behind another window at once: its title, path bar and
// the strip they lie on turn dark together, not once it comes to the front.

TEST_F(TSFreshStartScreenTest, AnImageWindowBehindTurnsDarkWhole)
{
    switchAppearance(AppearanceOverride::followSystem);
    QWidget *window = openImages();
    ASSERT_NE(window, nullptr) << "the window did not show";
    ASSERT_TRUE(clickOnScreenAt(titleBarPoint(window)));
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(clickAnotherWindowToTheFront(other, window, QPoint(40, 200)));

    switchAppearance(AppearanceOverride::dark);
    spinFor(500);
    const QList<ShownText> texts = documentTexts(window);
    EXPECT_GE(texts.size(), 3) << "too few texts found to judge";
    for (const ShownText &text : texts) {
        SCOPED_TRACE(text.name);
        EXPECT_GE(shownContrast(text.widget, text.part), text.minimumContrast);
    }
    saveScreenshot(window, QStringLiteral("first-switch-image-window-behind.png"));
}

// The chosen What's New row of the welcome window's sidebar shows its symbol
// in the selection's text colour in either appearance: the row's own cyan is
// lost on the selection.
TEST_F(TSFreshStartScreenTest, TheChosenWhatsNewSymbolStandsOutFromTheSelection)
{
    QWidget *window = openWelcome();
    ASSERT_NE(window, nullptr);
    QAbstractItemView *sidebar = nullptr;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        if (view->isVisible() && view->model() && view->model()->rowCount() >= 5)
            sidebar = view;
    ASSERT_NE(sidebar, nullptr) << "no sidebar";
    // The software update's row is the sidebar's last.
    QModelIndex row;
    for (int index = 0; index < sidebar->model()->rowCount(); ++index)
        if (sidebar->model()->index(index, 0).flags() & Qt::ItemIsSelectable)
            row = sidebar->model()->index(index, 0);
    ASSERT_TRUE(row.isValid());
    // The windows of the case before may still lie over it while the window manager catches up,
    // and the menu bar moves into the window that comes forward, moving its rows down.
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }, 10000))
        << "the welcome window never came forward";
    spinFor(500);
    ASSERT_TRUE(clickAt(sidebar->viewport(), sidebar->visualRect(row).center()));
    ASSERT_TRUE(spinUntil([&] { return sidebar->selectionModel()->isSelected(row); }, 10000))
        << "the click chose no row";
    for (const AppearanceOverride appearance : {AppearanceOverride::light, AppearanceOverride::dark}) {
        SCOPED_TRACE(appearanceName(appearance));
        switchAppearance(appearance);
        spinFor(300);
        // The symbol where the row's style draws it, against the selection
        // that fills most of the row.
        QStyleOptionViewItem option;
        option.initFrom(sidebar->viewport());
        option.rect = sidebar->visualRect(row);
        option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        option.decorationSize = sidebar->iconSize();
        option.icon = row.data(Qt::DecorationRole).value<QIcon>();
        option.text = row.data().toString();
        const QRect symbol = sidebar->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, sidebar);
        const QImage shownRow = shownPixels(sidebar->viewport(), option.rect);
        EXPECT_GE(contrastAgainst(sidebar->viewport(), symbol, dominantColour(shownRow, 0, shownRow.height())),
                  kControlContrast)
            << "the symbol of " << row.data().toString().toStdString();
        saveScreenshot(window,
                       QStringLiteral("layout-whats-new-chosen-%1.png").arg(QLatin1String(appearanceName(appearance))));
    }
    // The window remembers its page for the next start: the rows after this
    // one expect the recent comparisons under the banner.
    const QModelIndexList recents = sidebar->model()->match(sidebar->model()->index(0, 0), Qt::DisplayRole,
                                                            QStringLiteral("Recents"), 1, Qt::MatchExactly);
    ASSERT_FALSE(recents.isEmpty());
    ASSERT_TRUE(clickAt(sidebar->viewport(), sidebar->visualRect(recents.first()).center()));
    ASSERT_TRUE(spinUntil([&] { return sidebar->selectionModel()->isSelected(recents.first()); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(AnyAppearance, TSWindowActivationScreenTest,
                         ::testing::Values(std::tuple{kWindowKinds[0], Appearance{"light", AppearanceOverride::light}}),
                         [](const auto &) { return std::string("light"); });

} // namespace
