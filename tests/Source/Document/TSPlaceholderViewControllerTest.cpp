/*
 * Checks how a placeholder turns its mode and content mode into a text and a picture, and how its
 * colours, border lines and history button react to their settings. Each test builds its own
 * controller through newPlaceholder, calls setters and reads the resulting widgets back, so the
 * order of those calls is part of what is tested. The state shared between tests is
 * PLUserDefaults, which GrayBackground fills for the colour tests and clears again.
 * HistoryReceiver records history clicks, either as the explicit target or as the parent window.
 */
#include "TSPlaceholderViewController.h"

#include "PLUserDefaults.h"
#include "TSLPreferenceKeys.h"
#include "TSRegisterNamedValueTransformers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The factory returns a raw pointer; wrapping it makes the test its owner, so the controller is
// deleted however the test is left, also after a failed ASSERT.
std::unique_ptr<TSPlaceholderViewController> newPlaceholder()
{
    return std::unique_ptr<TSPlaceholderViewController>(TSPlaceholderViewController::newViewController());
}

// Copies of a pixmap share its cache key while other contents have another, so two keys tell
// whether the picture was replaced without comparing pixels. A null pixmap has the key 0.
qint64 imageKey(TSPlaceholderViewController &placeholder)
{
    return placeholder.imageView()->pixmap().cacheKey();
}

// Sets the image scope's background to a grey level for the test's length.
struct GrayBackground
{
    // The destructor removes both keys rather than restoring earlier values, so two of these must
    // not overlap: the end of the inner one would also clear the setting of the outer one.
    explicit GrayBackground(double gray)
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(1, ImageScopeBackgroundRenderingKey);
        defaults.setObject(gray, ImageScopeBackgroundGrayValueKey);
    }
    ~GrayBackground()
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(ImageScopeBackgroundRenderingKey);
        defaults.removeObjectForKey(ImageScopeBackgroundGrayValueKey);
    }
};

// The action is given as a name and looked up through the meta-object, hence Q_INVOKABLE and
// Q_OBJECT. With the class defined in a .cpp, the .moc include at the end of the file is needed as
// well.
class HistoryReceiver : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE void addHistoryItem(QObject *sender) { senders.append(sender); }
    QList<QObject *> senders;
};

} // namespace

TEST(TSPlaceholderViewController, TextAndImagePerModeAndContentMode)
{
    // The content mode matters for modes 2 and 3. Mode 3 is the odd one: with folders its text
    // changes, but its picture stays the one for two files.
    const struct
    {
        int mode;
        int contentMode;
        const char *text;
        const char *imageName;
    } rows[] = {
        {1, 0, "Unsupported Item", "Placeholder/Unsupported"},
        {2, 0, "Drag File(s) Here", "Placeholder/TwoFilesRequired"},
        {2, 1, "Drag Folder(s) Here", "Placeholder/TwoFoldersRequired"},
        {3, 0, "At least two files needed", "Placeholder/TwoFilesRequired"},
        {3, 1, "At least two folders needed", "Placeholder/TwoFilesRequired"},
        {4, 1, "Item Missing", "Placeholder/Missing"},
        {5, 0, "No Selection", "Placeholder/NoSelection"},
        {6, 0, "No Changes", "Placeholder/NoSelection"},
        {7, 1, "Clean Working Copy", "Placeholder/NoSelection"},
    };
    for (const auto &row : rows) {
        // Joins both modes into one number for the failure message: mode 2 with content mode 1
        // reads 21.
        SCOPED_TRACE(row.mode * 10 + row.contentMode);
        auto placeholder = newPlaceholder();
        placeholder->setContentMode(row.contentMode);
        placeholder->setPlaceholderViewControllerMode(row.mode);
        EXPECT_EQ(placeholder->textField()->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(placeholder->imageName(), QString::fromLatin1(row.imageName));
        EXPECT_FALSE(placeholder->imageView()->pixmap().isNull()) << "our own picture exists";
    }
}

TEST(TSPlaceholderViewController, ContentModeSwitchesTextAndImage)
{
    auto placeholder = newPlaceholder();
    EXPECT_EQ(placeholder->placeholderViewControllerMode(), 0);
    EXPECT_TRUE(placeholder->textField()->text().isEmpty()) << "no text until a mode is set";
    placeholder->setPlaceholderViewControllerMode(TSPlaceholderViewController::DropFilesHere);
    placeholder->setContentMode(1);
    EXPECT_EQ(placeholder->textField()->text(), QStringLiteral("Drag Folder(s) Here"));
    // Taken while the folder picture shows, so that the last check proves that the pixmap itself
    // was exchanged and not just its name.
    const qint64 folders = imageKey(*placeholder);
    placeholder->setContentMode(0);
    EXPECT_EQ(placeholder->textField()->text(), QStringLiteral("Drag File(s) Here"));
    EXPECT_EQ(placeholder->imageName(), QStringLiteral("Placeholder/TwoFilesRequired"));
    EXPECT_NE(imageKey(*placeholder), folders);
}

TEST(TSPlaceholderViewController, ModeZeroRemovesTheTextButKeepsTheImage)
{
    auto placeholder = newPlaceholder();
    placeholder->setPlaceholderViewControllerMode(TSPlaceholderViewController::NoSelection);
    const qint64 image = imageKey(*placeholder);
    placeholder->setPlaceholderViewControllerMode(0);
    EXPECT_TRUE(placeholder->textField()->text().isEmpty());
    EXPECT_EQ(imageKey(*placeholder), image);
    // A number that belongs to no mode gives an empty text, as 0 does.
    placeholder->setPlaceholderViewControllerMode(42);
    EXPECT_TRUE(placeholder->textString().isEmpty());
}

TEST(TSPlaceholderViewController, UnknownImageNameKeepsThePreviousImage)
{
    auto placeholder = newPlaceholder();
    placeholder->setImageName(QStringLiteral("Placeholder/Missing"));
    const qint64 image = imageKey(*placeholder);
    // Without a real picture here, the last comparison would also hold for two null pixmaps.
    ASSERT_NE(image, 0);
    placeholder->setImageName(QStringLiteral("Placeholder/NoSuchPicture"));
    // The name is stored even when no picture is found for it, so the name and the picture shown
    // can differ.
    EXPECT_EQ(placeholder->imageName(), QStringLiteral("Placeholder/NoSuchPicture"));
    EXPECT_EQ(imageKey(*placeholder), image);
}

TEST(TSPlaceholderViewController, TextGreyFollowsTheImageBackground)
{
    TSRegisterNamedValueTransformers();
    const struct
    {
        double backgroundGray;
        double textGray;
    } rows[] = {{0.2, 0.72}, {0.8, 0.28}, {0.5, 0.9}, {0.0, 0.6}, {1.0, 0.4}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.backgroundGray);
        // Declared before the placeholder, so it is destroyed after it and the settings outlive
        // the controller that reads them.
        GrayBackground background(row.backgroundGray);
        auto placeholder = newPlaceholder();
        placeholder->view();
        placeholder->setBackgroundType(TSPlaceholderViewController::ImageComparisonBackground);
        EXPECT_NEAR(placeholder->backgroundColor().redF(), row.backgroundGray, 1e-4) << "16-bit components";
        // This is a plain double and gets the tight tolerance. A QColor rounds to steps of
        // 1/65535, so 0.72 comes back as about 0.719997 and needs the wider one.
        EXPECT_NEAR(placeholder->textGrayValue(), row.textGray, 1e-6);
        EXPECT_NEAR(placeholder->textField()->palette().color(QPalette::WindowText).redF(), row.textGray, 1e-4);
        EXPECT_NEAR(placeholder->imageTintColor().redF(), row.textGray, 1e-4);
        EXPECT_EQ(placeholder->colorView()->palette().color(QPalette::Window), placeholder->backgroundColor());
    }
}

TEST(TSPlaceholderViewController, PlainBackgroundStaysClear)
{
    GrayBackground background(0.2);
    auto placeholder = newPlaceholder();
    placeholder->view();
    // No background type is set here, so the text keeps its fixed grey of about 0.33 instead of
    // the 0.72 that a background of 0.2 would give.
    EXPECT_DOUBLE_EQ(placeholder->textGrayValue(), 84.0 / 255);
    EXPECT_EQ(placeholder->colorView()->palette().color(QPalette::Window).alpha(), 0);
    PLUserDefaults::standardUserDefaults().setObject(0.9, ImageScopeBackgroundGrayValueKey);
    EXPECT_NEAR(placeholder->backgroundColor().redF(), 0.9, 1e-4) << "follows the setting (16-bit components)";
    EXPECT_EQ(placeholder->colorView()->palette().color(QPalette::Window).alpha(), 0);
}

TEST(TSPlaceholderViewController, BorderLineOnlyAtTheLeadingEdge)
{
    auto placeholder = newPlaceholder();
    placeholder->setBorderColor(Qt::red);
    // The window is not shown in this test, so isVisible would be false throughout; isHidden tells
    // whether the line itself was hidden.
    EXPECT_TRUE(placeholder->leadingLine()->isHidden());
    placeholder->setHasBorder(true);
    EXPECT_FALSE(placeholder->leadingLine()->isHidden());
    EXPECT_EQ(placeholder->leadingLine()->palette().color(QPalette::Window), QColor(Qt::red));
    placeholder->setBorderEdge(2);
    EXPECT_TRUE(placeholder->leadingLine()->isHidden());
    EXPECT_TRUE(placeholder->trailingLine()->isHidden());
}

TEST(TSPlaceholderViewController, AddFromHistoryWithoutTargetGoesUpTheChain)
{
    HistoryReceiver window;
    auto placeholder = newPlaceholder();
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(placeholder->view());
    EXPECT_TRUE(placeholder->addFromHistoryButton()->isHidden());
    placeholder->setShowsAddFromHistoryButton(true);
    EXPECT_FALSE(placeholder->addFromHistoryButton()->isHidden());
    placeholder->setHistoryButtonAction("addHistoryItem");
    {
        // The inner block ends the target's life while the placeholder still refers to it. The
        // second click then has no target and must find the action on a parent widget, here the
        // window.
        HistoryReceiver target;
        placeholder->setHistoryButtonTarget(&target);
        placeholder->addFromHistoryButton()->click();
        // The action receives the controller as sender, not the button that was clicked.
        EXPECT_EQ(target.senders, QList<QObject *>{placeholder.get()});
    }
    EXPECT_EQ(placeholder->historyButtonTarget(), nullptr) << "the target has gone";
    placeholder->addFromHistoryButton()->click();
    EXPECT_EQ(window.senders, QList<QObject *>{placeholder.get()});
    layout->removeWidget(placeholder->view());
    // A widget deletes its children, so the view is taken out of the window before either of them
    // is destroyed.
    placeholder->view()->setParent(nullptr);
}

TEST(TSPlaceholderViewController, AnswersTheScopeContractNeutrally)
{
    auto placeholder = newPlaceholder();
    EXPECT_EQ(placeholder->scopeIdentifier(), QStringLiteral("TSPlaceholderViewController"));
    EXPECT_TRUE(placeholder->scopeName().isEmpty());
    EXPECT_TRUE(placeholder->exportDataType().isEmpty());
    EXPECT_TRUE(placeholder->defaultExportSettings().isEmpty());
    EXPECT_EQ(placeholder->document(), nullptr);
    EXPECT_TRUE(placeholder->canCloseWithError(nullptr));
    EXPECT_TRUE(placeholder->itemsForMenuWithIdentifier(QStringLiteral("anything")).isEmpty());
    placeholder->setPreferredContentType(QStringLiteral("public.image"));
    EXPECT_EQ(placeholder->preferredContentType(), QStringLiteral("public.image"));
}

#include "TSPlaceholderViewControllerTest.moc"
