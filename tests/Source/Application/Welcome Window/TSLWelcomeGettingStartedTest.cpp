// The getting-started tour: its nine pages and the annotated pages'
// descriptions with their pictures, read from a resource folder of the test.
#include "TSLExamplesController.h"
#include "TSLGettingStartedPageLoader.h"
#include "TSLResponderChain.h"
#include "TSLWelcomeGettingStartedContentItem.h"
#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeGettingStartedIntroViewController.h"
#include "TSLWelcomeGettingStartedViewController.h"
#include "TSPropertyListReader.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QPushButton>
#include <QShortcut>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Item = TSLWelcomeGettingStartedContentItem;

// The row order below is the tour order, and later tests rely on it: they name pages by their
// index in contentIdentifiers, from 0 for the root page to 8 for the subscribe page.
TEST(TSLWelcomeGettingStartedContentItemTest, NinePagesInTourOrderWithTheirSettings)
{
    // One row per page. An example of -1 means the page has no sample document, and the loop
    // derives the expected sample button from that same value.
    struct Expected
    {
        QString identifier;
        QString title;
        qint64 example;
        double width;
        bool showsTitle, showsDetail, showsBottomBar;
    };
    const QList<Expected> expected = {
        {Item::RootIdentifier, QStringLiteral("Welcome to Tessellarium"), -1, 460, false, false, false},
        {Item::CompareTextIdentifier, QStringLiteral("Compare Text"), TSLExamplesController::TextComparison, 640, true,
         true, true},
        {Item::MergeTextIdentifier, QStringLiteral("Merge Text"), TSLExamplesController::TextMerge, 640, true, true,
         true},
        {Item::CompareImageIdentifier, QStringLiteral("Compare (and merge) Images"),
         TSLExamplesController::ImageComparison, 640, true, true, true},
        {Item::CompareFolderIdentifier, QStringLiteral("Compare entire folders"),
         TSLExamplesController::FolderComparison, 640, true, true, true},
        {Item::CompareChangesetIdentifier, QStringLiteral("Inspect Changesets"), -1, 640, true, true, true},
        {Item::FileHistoryIdentifier, QStringLiteral("Git File History"), -1, 640, true, true, true},
        {Item::IntegrationIdentifier, QStringLiteral("Bring Tessellarium into your workflow"), -1, 640, true, true,
         true},
        {Item::SubscribeIdentifier, QString(), -1, 640, true, false, true},
    };
    const QList<Item> items = Item::tourItems();
    // This has to stop the test on a mismatch, because the loop runs over items and uses the same
    // index into expected; a longer tour would read past the end of the table.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(index);
        const Item &item = items[index];
        EXPECT_EQ(item.identifier, expected[index].identifier);
        EXPECT_EQ(item.title, expected[index].title);
        EXPECT_EQ(item.exampleDocumentType, expected[index].example);
        EXPECT_EQ(item.showsSampleButton(), expected[index].example != -1);
        EXPECT_EQ(item.containerWidth, expected[index].width);
        EXPECT_EQ(item.containerHeight, 360);
        EXPECT_EQ(item.showsTitle, expected[index].showsTitle);
        EXPECT_EQ(item.showsDetailView, expected[index].showsDetail);
        EXPECT_EQ(item.showsBottomBar, expected[index].showsBottomBar);
        EXPECT_FALSE(item.showsIntegrationButton);
        EXPECT_FALSE(item.localizedDescription.isEmpty());
        // With nine pages only index 8 is the last one. It alone is titled Finish and gives up the
        // default button, while pages 0 to 7 say Continue and keep it.
        const bool isLast = index == items.size() - 1;
        EXPECT_EQ(item.forwardButtonTitle, isLast ? QStringLiteral("Finish") : QStringLiteral("Continue"));
        EXPECT_EQ(item.forwardButtonDefault, !isLast);
    }
    EXPECT_EQ(Item::contentIdentifiers().size(), 9);
    // Pins one position in the identifier list as well as its length, since the window's segments
    // and the index-based calls both count through this list.
    EXPECT_EQ(Item::contentIdentifiers().indexOf(Item::FileHistoryIdentifier), 6);
    // The apostrophe is the typographic U+2019, so a text typed with the plain ASCII one fails
    // here.
    EXPECT_TRUE(items[4].localizedDescription.contains(QStringLiteral("don\u2019t")));
    // Exactly one newline means the newsletter text is made of two lines.
    EXPECT_EQ(items[8].localizedDescription.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(items[8].localizedDescription.endsWith(QStringLiteral("a few times a year.")));
}

// A page description around the given callouts and extra root keys.
QByteArray gettingStartedPlist(const QString &rootKeys, const QString &callouts)
{
    // Both fragments go in as raw XML without escaping, so callers must pass well-formed key and
    // value pairs. The two-argument form of arg fills %1 and %2 in one pass, so a percent sign
    // inside rootKeys is not taken for a placeholder.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<plist version=\"1.0\"><dict>%1<key>callouts</key><array>%2</array></dict></plist>")
        .arg(rootKeys, callouts)
        .toUtf8();
}

// Holds the required root keys apart from callouts, which gettingStartedPlist adds. The failing
// cases are made by replacing exact pieces of this text, so rewording a piece here would make such
// a replacement match nothing and leave the description valid. The sizes mix integer and real
// elements, so both number forms have to decode.
const QString GettingStartedRootKeys = QStringLiteral(
    "<key>imageName</key><string>Overview</string>"
    "<key>imageSize</key><dict><key>width</key><integer>600</integer><key>height</key><real>300.5</real></dict>"
    "<key>idleDelaySeconds</key><real>1.5</real><key>defaultDurationSeconds</key><integer>4</integer>");

// The tooltip keys land inside the tooltip dictionary and the callout keys beside it. Side and
// alignment are left out on purpose of the fixed part: a callout built with empty tooltipKeys
// lacks them and does not decode.
QString gettingStartedCallout(const QString &tooltipKeys, const QString &calloutKeys = QString())
{
    return QStringLiteral(
               "<dict><key>rect</key><dict><key>x</key><integer>10</integer><key>y</key><integer>20</integer>"
               "<key>width</key><integer>30</integer><key>height</key><integer>40</integer></dict>"
               "<key>tooltip</key><dict><key>title</key><string>Title</string><key>body</key><string>**Body**</"
               "string>%1</dict>%2</dict>")
        .arg(tooltipKeys, calloutKeys);
}

// The smallest tooltip addition that makes a callout decode. The cases below swap single words in
// it to get values that are not accepted.
const QString GettingStartedSideAlignment
    = QStringLiteral("<key>side</key><string>below</string><key>alignment</key><string>start</string>");

// Every case is well-formed XML, so what is tested is the decoding step alone. In the table 4865
// goes with a required key that is absent, and 4864 with a key that is present but has the wrong
// type, an unknown word or a negative time.
TEST(TSLGettingStartedPageDescriptionTest, DecodesStrictlyWithDefaultsAtUse)
{
    struct Case
    {
        const char *name;
        QByteArray plist;
        // Zero means the description must decode; another value is the exact error code expected.
        qint64 failureCode;
    };
    // The frame as a whole is optional, as the other cases show by leaving it out, but once it is
    // given it must be complete. Here x, y and height are present and only width is absent.
    const QString frameWithoutWidth
        = QStringLiteral("<key>frame</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</"
                         "integer><key>height</key><integer>3</integer></dict>");
    // The shared strings are const and replace edits in place, so each case works on its own
    // QString copy. Renaming imageName to picture also adds an unknown key, but the extra keys
    // case shows that those are accepted, so the failure comes from the absent name. The two
    // callouts cases edit the finished bytes instead and match only because an empty callouts text
    // leaves the array tags side by side.
    const QList<Case> cases = {
        {"empty callouts", gettingStartedPlist(GettingStartedRootKeys, QString()), 0},
        {"extra keys everywhere",
         gettingStartedPlist(GettingStartedRootKeys + QStringLiteral("<key>extra</key><true/>"),
                             gettingStartedCallout(GettingStartedSideAlignment
                                                       + QStringLiteral("<key>colour</key><string>red</string>"),
                                                   QStringLiteral("<key>note</key><integer>1</integer>"))),
         0},
        {"missing imageName",
         gettingStartedPlist(
             QString(GettingStartedRootKeys).replace(QStringLiteral("imageName"), QStringLiteral("picture")),
             QString()),
         4865},
        {"imageName not a string",
         gettingStartedPlist(
             QString(GettingStartedRootKeys)
                 .replace(QStringLiteral("<string>Overview</string>"), QStringLiteral("<integer>3</integer>")),
             QString()),
         4864},
        {"imageSize without height",
         gettingStartedPlist(
             QString(GettingStartedRootKeys).replace(QStringLiteral("<key>height</key><real>300.5</real>"), QString()),
             QString()),
         4865},
        {"callouts not an array",
         gettingStartedPlist(GettingStartedRootKeys, QString()).replace("<array></array>", "<dict></dict>"), 4864},
        {"missing callouts",
         gettingStartedPlist(GettingStartedRootKeys, QString()).replace("<key>callouts</key><array></array>", ""),
         4865},
        {"side top",
         gettingStartedPlist(
             GettingStartedRootKeys,
             gettingStartedCallout(
                 QString(GettingStartedSideAlignment).replace(QStringLiteral("below"), QStringLiteral("top")))),
         4864},
        {"alignment centre",
         gettingStartedPlist(
             GettingStartedRootKeys,
             gettingStartedCallout(
                 QString(GettingStartedSideAlignment).replace(QStringLiteral("start"), QStringLiteral("centre")))),
         4864},
        {"side with a capital",
         gettingStartedPlist(
             GettingStartedRootKeys,
             gettingStartedCallout(
                 QString(GettingStartedSideAlignment).replace(QStringLiteral("below"), QStringLiteral("Below")))),
         4864},
        {"missing alignment",
         gettingStartedPlist(GettingStartedRootKeys,
                             gettingStartedCallout(QStringLiteral("<key>side</key><string>above</string>"))),
         4865},
        {"frame without width",
         gettingStartedPlist(GettingStartedRootKeys,
                             gettingStartedCallout(GettingStartedSideAlignment + frameWithoutWidth)),
         4865},
        {"number given as a string",
         gettingStartedPlist(GettingStartedRootKeys,
                             gettingStartedCallout(GettingStartedSideAlignment,
                                                   QStringLiteral("<key>cornerRadius</key><string>4</string>"))),
         4864},
        {"negative callout duration",
         gettingStartedPlist(GettingStartedRootKeys,
                             gettingStartedCallout(GettingStartedSideAlignment,
                                                   QStringLiteral("<key>durationSeconds</key><real>-1</real>"))),
         4864},
        {"negative idle delay",
         gettingStartedPlist(QString(GettingStartedRootKeys)
                                 .replace(QStringLiteral("<real>1.5</real>"), QStringLiteral("<real>-0.5</real>")),
                             QString()),
         4864},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Parsing has its own error object, so a broken fixture shows up as a parse failure with
        // its message and cannot pass for the decoding failure a case expects.
        PLError readError;
        const QVariant root = propertyListWithXMLData(testCase.plist, &readError);
        ASSERT_TRUE(root.isValid()) << readError.localizedDescription().toStdString();
        // Created anew for each case, so a code left by the previous one cannot satisfy the checks
        // below.
        PLError error;
        const std::optional<GettingStartedPage> page = GettingStartedPage::fromPropertyList(root, &error);
        // Ties the two results together: a page is returned exactly when no failure code is
        // expected. For a case that decodes, the error object is not looked at.
        EXPECT_EQ(page.has_value(), testCase.failureCode == 0);
        if (testCase.failureCode) {
            EXPECT_EQ(error.domain(), PLError::CocoaDomain);
            EXPECT_EQ(error.code(), testCase.failureCode);
        }
    }
}

// Decoding must record whether an optional value was given, and the effective functions fill in
// the default only when asked. The two callouts show both sides: the first has just the required
// keys, the second sets each optional one.
TEST(TSLGettingStartedPageDescriptionTest, KeepsOptionalFieldsEmptyAndDefaultsWhereUsed)
{
    // A frame of zero width and height still counts as given, and its position must survive.
    const QString frame
        = QStringLiteral("<key>frame</key><dict><key>x</key><integer>5</integer><key>y</key><integer>6</integer>"
                         "<key>width</key><integer>0</integer><key>height</key><integer>0</integer></dict>");
    const QByteArray plist = gettingStartedPlist(
        GettingStartedRootKeys,
        gettingStartedCallout(GettingStartedSideAlignment)
            + gettingStartedCallout(
                QStringLiteral("<key>side</key><string>trailing</string><key>alignment</key><string>end</string>"
                               "<key>maxWidth</key><integer>200</integer>")
                    + frame,
                QStringLiteral(
                    "<key>durationSeconds</key><real>2.5</real><key>cornerRadius</key><integer>0</integer>")));
    PLError error;
    const std::optional<GettingStartedPage> page
        = GettingStartedPage::fromPropertyList(propertyListWithXMLData(plist, &error), &error);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->imageName, QStringLiteral("Overview"));
    EXPECT_EQ(page->imageSize, QSizeF(600, 300.5));
    EXPECT_EQ(page->idleDelaySeconds, 1.5);
    ASSERT_EQ(page->callouts.size(), 2);
    const GettingStartedCallout &plain = page->callouts[0];
    EXPECT_EQ(plain.rect, QRectF(10, 20, 30, 40));
    EXPECT_EQ(plain.tooltip.body, QStringLiteral("**Body**"));
    EXPECT_FALSE(plain.durationSeconds);
    EXPECT_FALSE(plain.cornerRadius);
    EXPECT_FALSE(plain.tooltip.maxWidth);
    EXPECT_FALSE(plain.tooltip.frame);
    // The callout has no duration of its own, so it takes the page's 4 seconds. The corner radius
    // of 8 and the width of 340 are not in the description at all; they are the built-in defaults.
    EXPECT_EQ(plain.effectiveDurationSeconds(page->defaultDurationSeconds), 4);
    EXPECT_EQ(plain.effectiveCornerRadius(), 8);
    EXPECT_EQ(plain.tooltip.effectiveMaxWidth(), 340);
    EXPECT_EQ(plain.tooltip.side, TSLGettingStartedTooltipSide::Below);
    const GettingStartedCallout &set = page->callouts[1];
    // The callout's own 2.5 seconds win over the page's 4.
    EXPECT_EQ(set.effectiveDurationSeconds(page->defaultDurationSeconds), 2.5);
    // An explicit 0 is a value and not an absence. Code that tested the number instead of its
    // presence would return the default 8 here.
    EXPECT_EQ(set.effectiveCornerRadius(), 0);
    EXPECT_EQ(set.tooltip.effectiveMaxWidth(), 200);
    EXPECT_EQ(set.tooltip.frame->topLeft(), QPointF(5, 6));
    EXPECT_EQ(set.tooltip.side, TSLGettingStartedTooltipSide::Trailing);
    EXPECT_EQ(set.tooltip.alignment, TSLGettingStartedTooltipAlignment::End);
}

// Collects the warnings that page loading logs.
QStringList gettingStartedLoggedLines;
// A Qt message handler is a plain function pointer and cannot capture anything, which is why the
// lines are kept in a variable at namespace scope. The message type is ignored, so any Qt message
// logged during a loader test counts, and a stray debug line would upset the exact counts.
void gettingStartedRecordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    gettingStartedLoggedLines.append(message);
}

// Googletest builds a new fixture for each test, so each one starts with an empty temporary
// folder, which is removed again when the fixture is destroyed. The log list is shared by all of
// them and has to be emptied by hand.
class TSLGettingStartedPageLoaderTest : public testing::Test
{
protected:
    // If the temporary folder could not be made, this returns before the handler is installed.
    // TearDown still runs then and passes the null m_previousHandler, which makes Qt go back to
    // its default handler.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        gettingStartedLoggedLines.clear();
        m_previousHandler = qInstallMessageHandler(gettingStartedRecordMessage);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Missing folders on the way are created, so a test can write Pages/Overview.plist straight
    // away. The file is closed and flushed when it goes out of scope, before the loader reads it.
    // A failed assertion here leaves only this helper; the calling test goes on.
    void write(const QString &relativePath, const QByteArray &data)
    {
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // The height is half the width, so a width of 600 gives a picture of 600 by 300. The file
    // suffix decides the format that is written.
    void writeImage(const QString &relativePath, int width, QColor colour)
    {
        QImage image(width, width / 2, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(m_root.filePath(relativePath)).absolutePath());
        ASSERT_TRUE(image.save(m_root.filePath(relativePath)));
    }

    QTemporaryDir m_root;
    // Kept so that TearDown can put back whichever handler was active before the test.
    QtMessageHandler m_previousHandler = nullptr;
};

// Nothing is written to the folder, so the description itself is absent. The test separates
// loadPage, which hands back an error, from loadPageWithImages, which writes a log line.
TEST_F(TSLGettingStartedPageLoaderTest, MissingDescriptionIsFileNotFoundAndLoggedOnce)
{
    const TSLGettingStartedPageLoader loader(m_root.path());
    PLError error;
    EXPECT_FALSE(loader.loadPage(QStringLiteral("Pages/Overview"), &error));
    EXPECT_EQ(error.domain(), PLError::CocoaDomain);
    EXPECT_EQ(error.code(), 4);
    EXPECT_TRUE(error.userInfo().isEmpty());

    // An empty page name yields no page and no log line. The check after it also shows that the
    // failed loadPage above has logged nothing.
    EXPECT_FALSE(loader.loadPageWithImages(QString()));
    EXPECT_TRUE(gettingStartedLoggedLines.isEmpty());
    EXPECT_FALSE(loader.loadPageWithImages(QStringLiteral("Pages/Overview")));
    ASSERT_EQ(gettingStartedLoggedLines.size(), 1);
    // Only the start is compared, because the text after the colon describes the error and is not
    // fixed by this test.
    EXPECT_TRUE(gettingStartedLoggedLines[0].startsWith(
        QStringLiteral("TSLGettingStartedPageHostingController: failed to load page Pages/Overview: ")));
}

// The description names the picture without folder or suffix, and the files lie beside the
// description in Pages. The light picture comes in both resolutions, the dark one only as @2x.
TEST_F(TSLGettingStartedPageLoaderTest, FindsBothResolutionsAndTheDarkPictureInThePagesFolder)
{
    write(QStringLiteral("Pages/Overview.plist"), gettingStartedPlist(GettingStartedRootKeys, QString()));
    writeImage(QStringLiteral("Pages/Overview.png"), 600, Qt::white);
    writeImage(QStringLiteral("Pages/Overview@2x.png"), 1200, Qt::white);
    writeImage(QStringLiteral("Pages/Overview~dark@2x.png"), 1200, Qt::black);
    const auto loaded = TSLGettingStartedPageLoader(m_root.path()).loadPageWithImages(QStringLiteral("Pages/Overview"));
    ASSERT_TRUE(loaded);
    const GettingStartedPageImages &images = loaded->second;
    // The size comes from the description and not from the pixels: the height is 300.5 although
    // the file written above is 300 pixels high.
    EXPECT_EQ(images.light.size, QSizeF(600, 300.5));
    EXPECT_EQ(images.light.standard.width(), 600);
    EXPECT_EQ(images.light.doubleResolution.width(), 1200);
    EXPECT_EQ(images.light.doubleResolution.devicePixelRatio(), 2);
    // Where both resolutions exist, the ratio chooses: 2 gives the 1200 pixel picture and 1 the
    // 600 pixel one.
    EXPECT_EQ(images.light.imageForDevicePixelRatio(2).width(), 1200);
    EXPECT_EQ(images.light.imageForDevicePixelRatio(1).width(), 600);
    ASSERT_TRUE(images.dark);
    // There is no standard dark file, so ratio 1 falls back to the double resolution picture, 1200
    // pixels wide, instead of returning an empty image.
    EXPECT_TRUE(images.dark->standard.isNull());
    EXPECT_EQ(images.dark->imageForDevicePixelRatio(1).width(), 1200);
    EXPECT_TRUE(gettingStartedLoggedLines.isEmpty());
}

// An image name that already has a suffix is taken as it stands. The first half loads the page
// before the picture exists, the second half after, so the order of the writes matters.
TEST_F(TSLGettingStartedPageLoaderTest, NamedPictureAtTheTopIsUsedAloneAndMissingPictureIsLogged)
{
    QByteArray plist = gettingStartedPlist(GettingStartedRootKeys, QString());
    plist.replace("<string>Overview</string>", "<string>Overview.jpg</string>");
    write(QStringLiteral("Overview.plist"), plist);
    // The description is found and decodes, yet without its light picture there is no page at all,
    // and a single line names the file that was looked for.
    EXPECT_FALSE(TSLGettingStartedPageLoader(m_root.path()).loadPageWithImages(QStringLiteral("Overview")));
    EXPECT_EQ(gettingStartedLoggedLines,
              QStringList{QStringLiteral("TSLGettingStartedPageHostingController: image Overview.jpg not found")});

    writeImage(QStringLiteral("Overview.jpg"), 300, Qt::white);
    // This file is there to be ignored: with a suffix in the image name no dark variant is looked
    // up, so dark stays empty below.
    writeImage(QStringLiteral("Overview~dark.jpg"), 300, Qt::black);
    const auto loaded = TSLGettingStartedPageLoader(m_root.path()).loadPageWithImages(QStringLiteral("Overview"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->second.light.standard.width(), 300);
    EXPECT_FALSE(loaded->second.dark);
}

// Stands at the end of the responder chain and writes down the tour's actions.
class GettingStartedActionRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled in call order. The tour test clears it before each step, so it holds only what that
    // step sent.
    QStringList actions;

    // Q_INVOKABLE puts the methods into the meta-object, where they can be found by name. That
    // needs Q_OBJECT, and since the class is defined in a source file, the moc output has to be
    // included at the end of it.
    Q_INVOKABLE void enterGettingStarted(QObject *) { actions.append(QStringLiteral("enter")); }
    Q_INVOKABLE void exitGettingStarted(QObject *) { actions.append(QStringLiteral("exit")); }
    Q_INVOKABLE void finishGettingStarted(QObject *) { actions.append(QStringLiteral("finish")); }
};

// One controller is taken through a chain of steps, and after each one the test compares the
// actions sent, the pages reported and the pages left on the stack.
TEST(TSLWelcomeGettingStartedContentViewControllerTest, WalksTheTourAsAStackOfPages)
{
    GettingStartedActionRecorder recorder;
    // The recorder is a local object, so the registration has to be undone at the end of the test,
    // before it is destroyed.
    setApplicationResponders(&recorder, nullptr);
    TSLWelcomeGettingStartedContentViewController controller(
        [](const TSLWelcomeGettingStartedContentItem &) { return new QKViewController; });
    // Index lists are vectors: Qt 6.4's QList == hands an empty list's null
    // data to memcmp, which is undefined behaviour the sanitized build stops on.
    std::vector<qsizetype> reported;
    // Connected before the view is shown, because the root page is reported as index 0 by the time
    // showing is done, and that first report is checked below.
    QObject::connect(
        &controller, &TSLWelcomeGettingStartedContentViewController::didSelectItem,
        [&reported](const TSLWelcomeGettingStartedContentItem &, qsizetype index) { reported.push_back(index); });
    controller.view()->resize(640, 360);
    controller.view()->show();
    EXPECT_EQ(reported, std::vector<qsizetype>{0});

    // Turns the child controllers, from the root up, into tour indexes, so a stack can be compared
    // with a plain list of numbers.
    const auto stackIndexes = [&controller] {
        std::vector<qsizetype> indexes;
        for (QKViewController *page : controller.childViewControllers())
            indexes.push_back(Item::contentIdentifiers().indexOf(contentItem(page)->identifier));
        return indexes;
    };
    // The stack with a given page on top: upTo(3) is 0, 1, 2, 3. Pages are never skipped, so the
    // top index describes the whole stack.
    const auto upTo = [](qsizetype last) {
        std::vector<qsizetype> indexes;
        for (qsizetype index = 0; index <= last; ++index)
            indexes.push_back(index);
        return indexes;
    };
    // Counts in either direction with both ends included: range(4, 8) is 4, 5, 6, 7, 8 and
    // range(7, 0) runs from 7 down to 0.
    const auto range = [](qsizetype first, qsizetype last) {
        std::vector<qsizetype> indexes;
        for (qsizetype index = first; first <= last ? index <= last : index >= last; index += first <= last ? 1 : -1)
            indexes.push_back(index);
        return indexes;
    };

    // The expected actions and reports are those of this step alone, while the stack is the whole
    // state after it.
    struct Step
    {
        const char *name;
        std::function<void()> run;
        QStringList actions;
        std::vector<qsizetype> reported;
        std::vector<qsizetype> stack;
    };
    // Each step starts from the stack the previous one left, so inserting or moving one changes
    // what the later ones must expect. Jumping back from 8 to 3 reports only 3, whereas reset
    // reports every page on the way down, from 7 to 0. Finishing sends its action but leaves all
    // nine pages in place.
    const QList<Step> steps = {
        {"forward from the intro enters the tour",
         [&] { controller.forward(nullptr); },
         {QStringLiteral("enter")},
         {1},
         upTo(1)},
        {"back from Compare Text leaves it",
         [&] { controller.backward(nullptr); },
         {QStringLiteral("exit")},
         {0},
         upTo(0)},
        {"back on the intro does nothing", [&] { controller.backward(nullptr); }, {}, {}, upTo(0)},
        {"segment 6 presents pages 1 to 6 in order",
         [&] { controller.showContentAtIndex(6); },
         {},
         range(1, 6),
         upTo(6)},
        {"the current page again does nothing", [&] { controller.showContentAtIndex(6); }, {}, {}, upTo(6)},
        {"forward twice",
         [&] {
             // There is no wait between the two calls, so the second must already count from page
             // 7; the reports 7 and 8 prove it.
             controller.forward(nullptr);
             controller.forward(nullptr);
         },
         {},
         {7, 8},
         upTo(8)},
        {"back to 3 from the newsletter", [&] { controller.showContentAtIndex(3); }, {}, {3}, upTo(3)},
        {"indexes outside the tour do nothing",
         [&] {
             // Valid indexes run from 0 to 8, so these are the nearest ones outside at either end.
             controller.showContentAtIndex(9);
             controller.showContentAtIndex(-1);
         },
         {},
         {},
         upTo(3)},
        {"an unknown identifier does nothing",
         [&] { controller.showContentWithIdentifier(QStringLiteral("Elsewhere"), nullptr); },
         {},
         {},
         upTo(3)},
        {"forward to the newsletter", [&] { controller.showContentAtIndex(8); }, {}, range(4, 8), upTo(8)},
        {"forward on the newsletter finishes",
         [&] { controller.forward(nullptr); },
         {QStringLiteral("finish")},
         {},
         upTo(8)},
        {"reset", [&] { controller.reset(); }, {}, range(7, 0), upTo(0)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared right before the step runs, so earlier actions and reports do not leak into its
        // comparison.
        recorder.actions.clear();
        reported.clear();
        step.run();
        // Pages can leave the stack only after a transition, so the event loop runs until the
        // stack matches or three seconds pass. The other checks come after this wait, since a
        // report may arrive with the end of the transition.
        EXPECT_TRUE(QTest::qWaitFor([&] { return stackIndexes() == step.stack; }, 3000)) << stackIndexes().size();
        EXPECT_EQ(recorder.actions, step.actions);
        EXPECT_EQ(reported, step.reported);
        EXPECT_EQ(contentItem(controller.currentContentViewController())->identifier,
                  Item::contentIdentifiers()[step.stack.back()]);
    }
    EXPECT_TRUE(controller.childViewControllers().first()->view()->isVisible());
    setApplicationResponders(nullptr, nullptr);
}

// Looks at the moment in the middle of a jump back, which the stack test above waits past.
TEST(TSLWelcomeGettingStartedContentViewControllerTest, JumpBackDismissesThePagesBetweenAtOnce)
{
    TSLWelcomeGettingStartedContentViewController controller(
        [](const TSLWelcomeGettingStartedContentItem &) { return new QKViewController; });
    controller.view()->resize(640, 360);
    controller.view()->show();
    // Done before connecting, so the reports of the way up to page 8 are not collected.
    controller.showContentAtIndex(8);
    QList<qsizetype> reported;
    QObject::connect(
        &controller, &TSLWelcomeGettingStartedContentViewController::didSelectItem,
        [&reported](const TSLWelcomeGettingStartedContentItem &, qsizetype index) { reported.append(index); });
    controller.showContentAtIndex(3);
    // Pages 7 to 4 are gone before the newsletter page has begun to slide away.
    EXPECT_EQ(controller.childViewControllers().size(), 5);
    EXPECT_EQ(contentItem(controller.currentContentViewController())->identifier, Item::SubscribeIdentifier);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.childViewControllers().size() == 4; }, 3000));
    EXPECT_EQ(reported, QList<qsizetype>{3});
}

// Builds a chain of outer, middle and content to show that the search goes deeper than direct
// children.
TEST(TSLWelcomeGettingStartedContentViewControllerTest, FindsChildControllersOfAClassDepthFirst)
{
    TSLWelcomeGettingStartedContentViewController content(
        [](const TSLWelcomeGettingStartedContentItem &) { return new QKViewController; });
    QKViewController outer;
    QKViewController middle;
    outer.addChildViewController(&middle);
    middle.addChildViewController(&content);
    EXPECT_EQ(childViewControllerOfClass<TSLWelcomeGettingStartedContentViewController>(&outer), &content);
    // The search includes the controller it starts from, not only its descendants.
    EXPECT_EQ(childViewControllerOfClass<TSLWelcomeGettingStartedContentViewController>(&content), &content);
    EXPECT_EQ(childViewControllerOfClass<TSLWelcomeGettingStartedContentViewController>(&middle), &content);
    content.removeFromParentViewController();
    EXPECT_EQ(childViewControllerOfClass<TSLWelcomeGettingStartedContentViewController>(&outer), nullptr);
    // Asking for the view this way returns null and does not create one; the next check confirms
    // that neither this call nor the searches loaded it.
    EXPECT_EQ(TS_viewIfLoaded(&outer), nullptr);
    EXPECT_FALSE(outer.isViewLoaded());
    // A controller that is not a tour page carries no item, so the result has to be tested before
    // use.
    EXPECT_FALSE(contentItem(&outer));
}

TEST(TSLWelcomeGettingStartedViewControllerTest, FrameFollowsThePageAndOpensItsSample)
{
    std::vector<int> openedTypes; // a vector for the reason given in WalksTheTourAsAStackOfPages
    // The controller is shared and outlives this test, while the opener captures a local vector by
    // reference. It is therefore replaced by an empty one in the last line.
    TSLExamplesController::sharedController().setDocumentOpener(
        [&openedTypes](int type, const QList<QUrl> &) { openedTypes.push_back(type); });
    TSLWelcomeGettingStartedViewController frame;
    frame.view()->resize(900, 700);
    frame.view()->show();
    ASSERT_TRUE(frame.displayedItem());
    EXPECT_EQ(frame.displayedItem()->identifier, Item::RootIdentifier);
    TSToolbarSegmentedControl *segments = frame.segmentedControl();
    // Nine pages less the intro and the newsletter, which have no segment, leave seven. A
    // segment's tag equals its page index, so position 0 has tag 1 and stands for Compare Text.
    ASSERT_EQ(segments->numberOfSegments(), 7);
    for (int position = 0; position < 7; ++position) {
        EXPECT_EQ(segments->segmentAtIndex(position)->tag(), position + 1);
        // While the intro is shown, no segment is selected.
        EXPECT_EQ(segments->stateOfAnySegment(position), 0);
    }

    // The intro's own button starts the tour through the responder chain.
    auto *intro = childViewControllerOfClass<TSLWelcomeGettingStartedIntroViewController>(&frame);
    ASSERT_TRUE(intro);
    intro->continueButton()->click();
    EXPECT_EQ(frame.displayedItem()->identifier, Item::CompareTextIdentifier);
    EXPECT_EQ(segments->stateOfAnySegment(0), 1);
    EXPECT_TRUE(frame.sampleButton()->isVisibleTo(frame.view()));
    EXPECT_TRUE(frame.forwardButton()->isDefault());
    EXPECT_TRUE(frame.forwardShortcut()->isEnabled()) << "Return presses Continue anywhere on the page";

    // Each feature page's sample button opens its own example; pages without one hide it.
    const QList<std::pair<int, int>> samples = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, -1}, {6, -1}, {7, -1}};
    for (const auto &[segmentTag, exampleType] : samples) {
        SCOPED_TRACE(segmentTag);
        openedTypes.clear();
        frame.selectGettingStartedView(segments->segmentWithTag(segmentTag));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return frame.displayedItem()->identifier == Item::contentIdentifiers()[segmentTag]; }, 3000));
        EXPECT_EQ(segments->stateOfAnySegment(segmentTag - 1), 1);
        EXPECT_EQ(frame.sampleButton()->isVisibleTo(frame.view()), exampleType != -1);
        // Called directly, even where the button is hidden, so pages without an example must open
        // nothing by themselves and not just because nobody can click.
        frame.showExampleButtonClicked(frame.sampleButton());
        EXPECT_EQ(openedTypes, exampleType == -1 ? std::vector<int>{} : std::vector<int>{exampleType});
    }

    // The loop ended on page 7, so one step forward reaches the newsletter at index 8.
    frame.forward(nullptr);
    EXPECT_EQ(frame.displayedItem()->identifier, Item::SubscribeIdentifier);
    EXPECT_EQ(frame.forwardButton()->text(), QStringLiteral("Finish"));
    // On the last page Return no longer triggers the button: it is not the default, and the
    // shortcut that worked on the earlier pages is off.
    EXPECT_FALSE(frame.forwardButton()->isDefault());
    EXPECT_FALSE(frame.forwardShortcut()->isEnabled());
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(segments->stateOfAnySegment(position), 0);

    // Leaving the page returns the tour to its intro.
    frame.view()->hide();
    // The displayed item is gone at once, but the pages above the intro need time to leave the
    // stack, hence the wait for a single child.
    EXPECT_FALSE(frame.displayedItem());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return frame.contentViewController()->childViewControllers().size() == 1; }, 3000));
    TSLExamplesController::sharedController().setDocumentOpener({});
}

} // namespace

#include "TSLWelcomeGettingStartedTest.moc"
