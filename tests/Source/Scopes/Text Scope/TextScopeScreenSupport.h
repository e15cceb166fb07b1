#pragma once

// What a comparison window looks like on a real X server: the document's
// Blocks layout, the paint events its panes receive, the window's pixels as
// the server holds them, and the tinted band a change leaves in a pane.

#include "../../Application/ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSDominantColour.h"

#include "TSBlocksContainerViewController.h"
#include "TSDocumentController.h"
#include "TSLCounterView.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSLMergeModel.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSMergeDocumentViewController.h"
#include "TSScreenshotPath.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextScopeTheme.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "TSXInput.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The first open document, or null while none is open.
inline TSDocument *firstDocument()
{
    const auto documents = TSDocumentController::sharedDocumentController().documents();
    return documents.isEmpty() ? nullptr : documents.first();
}

// The document's text scope and its Blocks layout once both panes exist; null until then.
struct ShownComparison
{
    TSTextScopeViewController *scope = nullptr;
    TSBlocksContainerViewController *layout = nullptr;

    VLTextView *paneA() const { return layout->textViewControllerA()->textView(); }
    VLTextView *paneB() const { return layout->textViewControllerB()->textView(); }
};

inline ShownComparison shownComparison(TSDocument *document)
{
    auto *scope = dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
    if (!scope)
        return {};
    auto *layout = qobject_cast<TSBlocksContainerViewController *>(scope->detailViewController());
    if (!layout || !layout->textViewControllerA() || !layout->textViewControllerB())
        return {};
    return {scope, layout};
}

inline QWidget *documentWindow(TSDocument *document)
{
    TSMainWindowController *controller = document->windows().mainWindowController();
    return controller && controller->isWindowLoaded() ? controller->window()->window() : nullptr;
}

// Notes whether a pane was painted while it held the expected text.
class PanePaintRecorder : public QObject
{
public:
    PanePaintRecorder(VLTextView *pane, QString expected)
        : m_pane(pane)
        , m_expected(std::move(expected))
    {
        pane->installEventFilter(this);
    }
    ~PanePaintRecorder() override
    {
        if (m_pane)
            m_pane->removeEventFilter(this);
    }
    bool paintedWithText() const { return m_paintedWithText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pane && event->type() == QEvent::Paint && m_pane->string() == m_expected)
            m_paintedWithText = true;
        return false;
    }

private:
    QPointer<VLTextView> m_pane;
    QString m_expected;
    bool m_paintedWithText = false;
};

// The window as the X server shows it (not as the widgets would render themselves).
inline QImage screenImageOfWindow(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of the window's image that shows the widget.
inline QImage imageOfWidget(const QImage &windowImage, QWidget *window, QWidget *widget)
{
    const qreal ratio = window->devicePixelRatioF();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    return windowImage.copy(QRectF(origin * ratio, QSizeF(widget->size()) * ratio).toRect());
}

// What the merge window's badge reads: its own text when the toolbar shows
// it, else the text for the count the window holds for it (a window of this
// program has no toolbar items).
inline QString badgeText(TSDocument *document)
{
    auto *content = qobject_cast<TSMergeDocumentViewController *>(document->windows().documentViewController());
    if (!content)
        return QStringLiteral("(no merge window)");
    TSLMergeInfoToolbarItemViewController *badge = content->toolbarItemViewController();
    if (!badge || !badge->isViewLoaded())
        return TSLMergeInfoToolbarItemViewController::badgeTextForNumberOfUnresolvedConflicts(
            content->numberOfUnresolvedConflicts());
    const QString count = badge->counterView()->isVisibleTo(badge->view())
        ? QString::number(badge->counterView()->count()) + u' '
        : QString();
    return count + badge->messageLabel()->text();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the pane on the line that reads text and presses End, which puts
// the caret after it and gives the pane the keyboard; false when the line is
// not in the pane or the pane does not take the keyboard.
inline bool clickAtEndOfLine(VLTextView *pane, const QString &text)
{
    const qsizetype at = pane->string().indexOf(u'\n' + text + u'\n');
    if (at < 0)
        return false;
    const QRectF line = pane->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1));
    const QPointF onLine(pane->width() - 40, line.center().y() - pane->visibleRect().top());
    return clickAt(pane, onLine.toPoint()) && spinUntil([&] { return pane->hasFocus(); })
        && pressKeys(QStringLiteral("End"));
}

// Where the change's first line stands in the window, in each pane of the
// layout shown (A, merged, B or the unified pane, each read as that pane reads it).
inline QList<int> windowTopsOfChange(TSTextScopeViewController *scope, const TSTextLayoutMarkerPair::Pointer &change)
{
    QList<int> tops;
    for (TSTextViewController *pane : scope->detailViewController()->textViewControllers()) {
        const QString side = pane->comparisonIndex();
        const TSTextLayoutMarker::Pointer marker = VLComparisonIndexIsMerged(side) ? TSMergedMarkerOfPair(*change)
            : VLComparisonIndexIsB(side)                                           ? change->markerB()
                                                                                   : change->markerA();
        const VLRange range = ((*marker).*pane->layoutMarkerRangeSelector())();
        VLTextView *view = pane->textView();
        const double top = view->layoutManager()->lineFragmentRectForCharacterIndex(range.location).top()
            - view->visibleRect().top();
        tops.append(view->mapTo(view->window(), QPoint(0, int(std::lround(top)))).y());
    }
    return tops;
}

inline int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The first run of rows whose dominant colour is not the background's, and that colour.
struct TintedBand
{
    int top = -1;
    int bottom = -1;
    QRgb colour = 0;

    bool found() const { return top >= 0; }
};

inline TintedBand firstTintedBand(const QImage &pane, QRgb background)
{
    TintedBand band;
    for (int y = 0; y < pane.height(); ++y) {
        const QRgb colour = dominantColour(pane, y, y + 1);
        const bool tinted = channelDistance(colour, background) > 2;
        if (!band.found()) {
            if (tinted)
                band = {y, y + 1, colour};
            continue;
        }
        if (!tinted || channelDistance(colour, band.colour) > 2)
            break;
        band.bottom = y + 1;
    }
    return band;
}

// The window's pixels as the server holds them, each pane's part of them,
// its background and its first tinted band.
struct PaneBands
{
    QImage screen;
    QImage paneA;
    QImage paneB;
    QRgb backgroundA = 0;
    QRgb backgroundB = 0;
    TintedBand bandA;
    TintedBand bandB;

    bool found() const { return bandA.found() && bandB.found(); }
};

inline PaneBands paneBandsOnScreen(QWidget *window, const ShownComparison &shown)
{
    PaneBands bands;
    bands.screen = screenImageOfWindow(window);
    bands.paneA = imageOfWidget(bands.screen, window, shown.paneA());
    bands.paneB = imageOfWidget(bands.screen, window, shown.paneB());
    bands.backgroundA = dominantColour(bands.paneA, 0, bands.paneA.height());
    bands.backgroundB = dominantColour(bands.paneB, 0, bands.paneB.height());
    bands.bandA = firstTintedBand(bands.paneA, bands.backgroundA);
    bands.bandB = firstTintedBand(bands.paneB, bands.backgroundB);
    return bands;
}

// Whether the colour is one of the theme's change backgrounds laid over the
// background at some opacity of at least a quarter (the panes blend their fills).
inline bool isChangeTint(QRgb colour, QRgb background)
{
    const TSTextLayoutMarkerThemeGroup &lines = *TSTextScopeTheme::defaultTheme()->textViewLineGroupsTheme;
    for (const auto *theme : {dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(lines.changeTheme.get()),
                              dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(lines.changeSelectionTheme.get())}) {
        for (const QColor &fill : {theme->backgroundColor, theme->alternateBackgroundColor}) {
            if (!fill.isValid())
                continue;
            for (int percent = 25; percent <= 100; ++percent) {
                const double alpha = percent / 100.0;
                const auto blend
                    = [&](int over, int under) { return int(std::lround(alpha * over + (1 - alpha) * under)); };
                const QRgb blended = qRgb(blend(fill.red(), qRed(background)), blend(fill.green(), qGreen(background)),
                                          blend(fill.blue(), qBlue(background)));
                if (channelDistance(colour, blended) <= 2)
                    return true;
            }
        }
    }
    return false;
}

// Presses the button of the alert the window shows, once it shows.
inline bool answerAlert(const QString &button)
{
    QAbstractButton *found = nullptr;
    const bool shown = spinUntil([&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        for (QAbstractButton *each : alert ? alert->buttons() : QList<QAbstractButton *>())
            if (each->text() == button)
                found = each;
        return found != nullptr;
    });
    if (shown)
        found->click();
    return shown;
}

// Picks the item from the context menu once it is on screen (looked for
// every 20 ms for up to 20 s); the menu is closed either way.
inline void chooseFromContextMenu(const QString &title, bool *chosen)
{
    auto *poll = new QTimer(QCoreApplication::instance());
    const QDeadlineTimer deadline(20000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, chosen, deadline] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (deadline.hasExpired())
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        for (QAction *item : menu->actions()) {
            if (item->text() == title && item->isEnabled()) {
                item->trigger();
                *chosen = true;
            }
        }
        menu->close();
    });
    poll->start(20);
}

// Whether some pixel of the rows is dark enough to be a glyph's.
inline bool hasInk(const QImage &image, int top, int bottom)
{
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(row[x]) < 110)
                return true;
        }
    }
    return false;
}

// A test that opens files of its own folder in the application, without the
// first-launch window; documents are closed after it.
class TextScopeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        // A layout chosen in an earlier test is stored as the next comparison's.
        defaults.removeObjectForKey(TSTextScopeViewController::TS2UpInitialDetailControllerKey);
        defaults.removeObjectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    }
    void TearDown() override
    {
        closeAllDocuments();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(QDir(folder.path()).filePath(name)); }

    // Opens a.txt and b.txt with these texts; the document once its Blocks
    // layout shows both texts with their changes listed, else null.
    TSDocument *openComparison(const QByteArray &a, const QByteArray &b)
    {
        writeFile(url(QStringLiteral("a.txt")).toLocalFile(), a);
        writeFile(url(QStringLiteral("b.txt")).toLocalFile(), b);
        delegate.openURLs({url(QStringLiteral("a.txt")), url(QStringLiteral("b.txt"))});
        TSDocument *document = nullptr;
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                if (!document)
                    return false;
                const ShownComparison comparison = shownComparison(document);
                return comparison.layout && comparison.paneA()->string().size() > 1
                    && comparison.paneB()->string().size() > 1
                    && (a == b
                        || !comparison.scope->dataController().changeSelectionController().arrangedObjects().isEmpty());
            },
            30000);
        return shown ? document : nullptr;
    }

    QTemporaryDir folder;
    RecordingApplicationController delegate;
};

// The same on the real X server.
class TextScopeScreenTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
    }
    // The document's window, once it is the active window.
    static QWidget *activeWindowOf(TSDocument *document)
    {
        QWidget *window = documentWindow(document);
        if (!window)
            return nullptr;
        window->activateWindow();
        return spinUntil([&] { return window->isActiveWindow(); }) ? window : nullptr;
    }
};

// The same with merge documents and the application's launch done, for
// merges opened through the built tsdiff or git run in process; the process
// is ended after the test.
class MergeScreenTest : public TextScopeScreenTest
{
protected:
    void SetUp() override
    {
        TextScopeScreenTest::SetUp();
        TSMergeDocument::registerDocumentClass();
        delegate.applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        closeAllDocuments();
        process.kill();
        process.waitForFinished();
        TextScopeScreenTest::TearDown();
    }

    QProcess process;

    // A git configuration of its own (user, default branch) with the README's merge tool lines for the built tsdiff.
    static QByteArray mergetoolConfiguration(const QString &tool)
    {
        return QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n[init]\n\tdefaultBranch = main\n"
                              "[merge]\n\ttool = tessellarium\n"
                              "[mergetool]\n\tprompt = false\n\tkeepBackup = false\n"
                              "[mergetool \"tessellarium\"]\n\ttrustExitCode = true\n"
                              "\tcmd = \"%1\" --merge --output \"$MERGED\" --base \"$BASE\" -- \"$LOCAL\" --snapshot "
                              "\"$REMOTE\" --snapshot\n")
            .arg(tool)
            .toUtf8();
    }
};
