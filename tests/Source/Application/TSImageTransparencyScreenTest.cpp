// The transparency choice of Settings ▸ Images, made with clicks in the
// settings window of the running application, reaches the single-image viewer
// and the image merge on a real X server: those open when the choice changes
// and those opened after it. The pixels are read back from the screen.
// Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"

#include "ImagesColorPicker.h"
#include "ImagesPane.h"
#include "ImagesTransparencyView.h"
#include "TSBuiltToolPath.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonView.h"
#include "TSLImageScopeViewController.h"
#include "TSLImageScopeViewerViewController.h"
#include "TSLImageView.h"
#include "TSLMergeModel.h"
#include "TSLPreferences.h"
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSMainMenu.h"
#include "TSMergeDocument.h"

#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A shown image window: the view that draws the picture and its window.
struct ShownImage
{
    QWidget *view = nullptr;
    QWidget *window = nullptr;
};

class TSImageTransparencyScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        forgetTransparencyKeys();
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationFixture::SetUp();
        // Nothing opaque in the middle: a blue corner only.
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(0, 0, 20, 20, Qt::blue);
        ASSERT_TRUE(image.save(path(QStringLiteral("clear.png")), "PNG"));
        ASSERT_TRUE(image.save(path(QStringLiteral("clear-base.png")), "PNG"));
        QPainter(&image).fillRect(380, 280, 20, 20, Qt::red);
        ASSERT_TRUE(image.save(path(QStringLiteral("clear-theirs.png")), "PNG"));
    }
    void TearDown() override
    {
        if (TSLSettingsWindow *settings = TSLSettingsController::sharedController().settingsWindow())
            settings->close();
        TSRunningApplicationFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forgetTransparencyKeys();
    }
    static void forgetTransparencyKeys()
    {
        for (const QString &key : {TSLPreferences::ImageScopeBackgroundRendering().name(),
                                   TSLPreferences::TSImageScopeTransparencyRendition().name(),
                                   TSLPreferences::TSImageScopeTransparencySolidColor().name(),
                                   TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().name()})
            PLUserDefaults::standardUserDefaults().removeObjectForKey(key);
    }

    // The picture alone, in the viewer a lone image opens in.
    ShownImage openViewer(const QString &name)
    {
        const qsizetype known = added.size();
        delegate.openURLs({QUrl::fromLocalFile(path(name))});
        ShownImage shown;
        spinUntil(
            [&] {
                for (qsizetype index = known; index < added.size(); ++index) {
                    TSDocument *document = added.at(index);
                    auto *scope = document ? dynamic_cast<TSLImageScopeViewerViewController *>(
                                      document->windows().activeScopeViewController())
                                           : nullptr;
                    if (scope && scope->areImagesCurrentlyLoaded() && scope->imageView()
                        && scope->imageView()->isVisible()) {
                        shown = {scope->imageView(), scope->imageView()->window()};
                        return true;
                    }
                }
                return false;
            },
            20000);
        return shown;
    }

    // A merge of two sides of the picture, handed over by the tool as a
    // version-control program does, shown one side at a time.
    ShownImage openMerge(const QString &output)
    {
        const qsizetype known = added.size();
        start(kTool,
              {QStringLiteral("--merge"), QStringLiteral("--output"), path(output), QStringLiteral("--base"),
               path(QStringLiteral("clear-base.png")), QStringLiteral("--"), path(QStringLiteral("clear.png")),
               path(QStringLiteral("clear-theirs.png"))});
        ShownImage shown;
        spinUntil(
            [&] {
                for (qsizetype index = known; index < added.size(); ++index) {
                    auto *merge = qobject_cast<TSMergeDocument *>(added.at(index).data());
                    auto *scope = merge
                        ? dynamic_cast<TSLImageScopeViewController *>(merge->windows().activeScopeViewController())
                        : nullptr;
                    if (scope && scope->is3UpScope() && scope->hasTwoImages()
                        && scope->imageComparisonView()->isVisible()) {
                        TSLImageComparisonView *view = scope->imageComparisonView();
                        view->setComparisonMode(TSLImageComparisonModeOneUp);
                        view->display()->setCurrentZoomMode(TSLImageZoomModeFit);
                        view->display()->zoomImageToFit(false);
                        shown = {view, view->window()};
                        return true;
                    }
                }
                return false;
            },
            20000);
        return shown;
    }

    // The colours of a square at the middle of the view, where the picture is
    // transparent, as the X server shows them with the window in front.
    static QSet<QRgb> middleColours(const ShownImage &shown, const QString &screenshot = {})
    {
        shown.window->raise();
        shown.window->activateWindow();
        spinFor(300);
        const QPoint origin = shown.view->mapToGlobal(QPoint(0, 0));
        const QImage onScreen = shown.window->screen()
                                    ->grabWindow(0, origin.x(), origin.y(), shown.view->width(), shown.view->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        if (!screenshot.isEmpty())
            onScreen.save(screenshotPath(screenshot));
        QSet<QRgb> colours;
        for (int y = onScreen.height() / 2 - 20; y < onScreen.height() / 2 + 20; ++y) {
            for (int x = onScreen.width() / 2 - 20; x < onScreen.width() / 2 + 20; ++x)
                colours.insert(onScreen.pixel(x, y) & 0xffffff);
        }
        return colours;
    }
    // Squares of the primary colour and a grey.
    static bool showsCheckerPattern(const ShownImage &shown, QRgb primary, const QString &screenshot)
    {
        QSet<QRgb> colours;
        const bool checker = spinUntil(
            [&] {
                colours = middleColours(shown);
                return colours.size() == 2 && colours.contains(primary);
            },
            5000);
        middleColours(shown, screenshot);
        EXPECT_TRUE(checker) << "the transparent middle shows " << colours.size() << " colours, not squares of "
                             << std::hex << primary << " and grey";
        return checker;
    }
    static bool showsSolidColour(const ShownImage &shown, QRgb colour, const QString &screenshot)
    {
        QSet<QRgb> colours;
        const bool solid = spinUntil([&] { return (colours = middleColours(shown)) == QSet<QRgb>{colour}; }, 5000);
        middleColours(shown, screenshot);
        EXPECT_TRUE(solid) << "the transparent middle shows " << colours.size() << " colours, first " << std::hex
                           << (colours.isEmpty() ? 0 : *colours.cbegin());
        return solid;
    }

    // Settings ▸ Images, opened by its key from the window in front.
    ImagesPane *openImagesSettings(QWidget *window)
    {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // The application gives the window in front its menu bar, whose items carry the keys, after the activation.
        spinUntil([window] {
            const auto *bar = window->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly);
            return QApplication::activeWindow() == window && bar && bar->isVisible();
        });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Comma,
                        Qt::ControlModifier);
        TSLSettingsWindow *settings = nullptr;
        spinUntil([&] {
            settings = TSLSettingsController::sharedController().settingsWindow();
            return settings && settings->isVisible();
        });
        EXPECT_NE(settings, nullptr) << "Ctrl+, opened no settings window";
        if (!settings)
            return nullptr;
        settings->raise();
        settings->activateWindow();
        for (QAction *action : settings->toolbar()->actions()) {
            if (action->data().toString() == u"Images")
                QTest::mouseClick(settings->toolbar()->widgetForAction(action), Qt::LeftButton);
        }
        auto *pane = qobject_cast<ImagesPane *>(settings->contentOfPane(QStringLiteral("Images")));
        EXPECT_TRUE(pane && spinUntil([pane] { return pane->isVisible(); })) << "the Images pane did not show";
        return pane;
    }
    static void clickRadio(QRadioButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
        spinUntil([button] { return button->isChecked(); });
    }
    // A preset of the colour row, clicked.
    static void clickPreset(ImagesTransparencyView *transparency, QRgb colour)
    {
        for (ColorCircle *circle : transparency->colorPicker()->presetCircles()) {
            if (circle->color().rgb() == (colour | 0xff000000))
                QTest::mouseClick(circle, Qt::LeftButton, Qt::NoModifier, circle->rect().center());
        }
    }
};

}

// Fixed image colours, Solid Color with the green preset, then Checker Pattern
// with the yellow one: the viewer and the merge already open follow each
// choice, and a viewer and a merge opened in between show it from the start.
TEST_F(TSImageTransparencyScreenTest, ViewerAndMergeFollowTheChoiceOpenAndNew)
{
    constexpr QRgb green = 0x00f900;
    constexpr QRgb yellow = 0xffcc00;
    const ShownImage viewer = openViewer(QStringLiteral("clear.png"));
    ASSERT_NE(viewer.view, nullptr) << "the lone picture did not show in the viewer";
    const ShownImage merge = openMerge(QStringLiteral("merged.png"));
    ASSERT_NE(merge.view, nullptr) << "the image merge did not show";
    // White squares in the light appearance, the registered default.
    EXPECT_TRUE(showsCheckerPattern(viewer, 0xffffff, QStringLiteral("transparency-viewer-default.png")));

    ImagesPane *pane = openImagesSettings(viewer.window);
    ASSERT_NE(pane, nullptr);
    ImagesTransparencyView *transparency = pane->transparencyView();
    // The colour row takes clicks only while the image background uses fixed colours.
    clickRadio(pane->backgroundView()->specificValueButton());
    ASSERT_TRUE(transparency->colorPicker()->isEnabled());
    clickRadio(transparency->solidColorButton());
    clickPreset(transparency, green);
    ASSERT_EQ(TSLPreferences::TSImageScopeTransparencySolidColor().value(), QColor(green))
        << "the green click stored nothing";
    EXPECT_TRUE(showsSolidColour(viewer, green, QStringLiteral("transparency-viewer-solid.png")));
    EXPECT_TRUE(showsSolidColour(merge, green, QStringLiteral("transparency-merge-solid.png")));

    const ShownImage newViewer = openViewer(QStringLiteral("clear-theirs.png"));
    ASSERT_NE(newViewer.view, nullptr);
    EXPECT_TRUE(showsSolidColour(newViewer, green, QStringLiteral("transparency-new-viewer-solid.png")));
    const ShownImage newMerge = openMerge(QStringLiteral("merged-again.png"));
    ASSERT_NE(newMerge.view, nullptr);
    EXPECT_TRUE(showsSolidColour(newMerge, green, QStringLiteral("transparency-new-merge-solid.png")));

    transparency->window()->raise();
    transparency->window()->activateWindow();
    clickRadio(transparency->checkerPatternButton());
    clickPreset(transparency, yellow);
    ASSERT_EQ(TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().value(), QColor(yellow));
    EXPECT_TRUE(showsCheckerPattern(viewer, yellow, QStringLiteral("transparency-viewer-checker.png")));
    EXPECT_TRUE(showsCheckerPattern(merge, yellow, QStringLiteral("transparency-merge-checker.png")));
    EXPECT_TRUE(showsCheckerPattern(newViewer, yellow, QStringLiteral("transparency-new-viewer-checker.png")));
    EXPECT_TRUE(showsCheckerPattern(newMerge, yellow, QStringLiteral("transparency-new-merge-checker.png")));
}
