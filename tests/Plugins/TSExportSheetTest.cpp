/*
 * Checks which content types the export sheet offers for a data type, and how its save panel
 * follows the file type pop-up. The table test builds a controller for each row and compares its
 * types and pop-up titles, flattened to sorted lists by the two helpers. The panel test shows a
 * real panel over a window and switches the type. Since widgets need a QApplication, the program
 * has its own main, which prepares the environment before creating it.
 */
#include "TSDataType.h"
#include "TSExportSavePanelAccessoryViewController.h"
#include "TSExportSheetController.h"
#include "TSWindowController.h"
#include "UTType.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sorting makes the comparison independent of the controller's order; expected lists must
// therefore be written in sorted order too.
QStringList identifiers(const QList<UTType> &types)
{
    QStringList ids;
    for (const UTType &type : types)
        ids.append(type.identifier());
    ids.sort();
    return ids;
}

// Gives an empty list both when there is no accessory view and when the view holds no pop-up, so a
// row that expects no titles accepts either.
QStringList popUpTitles(TSExportSheetController &controller)
{
    QStringList titles;
    QWidget *accessory = controller.savePanelAccessoryView();
    if (!accessory)
        return titles;
    const auto *popUp = accessory->findChild<QComboBox *>(QStringLiteral("fileTypePopUpButton"));
    for (int i = 0; popUp && i < popUp->count(); ++i)
        titles.append(popUp->itemText(i));
    titles.sort();
    return titles;
}

} // namespace

TEST(TSExportSheetTest, OffersTheOutputTypesOfTheDataType)
{
    struct Row
    {
        const char *name;
        QString dataType;
        // Empty means no narrowing: the first row still gets both of its types.
        QList<UTType> restriction;
        QStringList types;
        QStringList titles;
    };
    const Row rows[] = {
        {"plain text: patch and HTML",
         TSDataTypeTextPlain,
         {},
         {UTType::HTMLIdentifier, UTType::PatchFileIdentifier},
         {"HTML", "Patch File"}},
        {"normalized JSON: HTML alone, no pop-up", TSDataTypeTextNormalized, {}, {UTType::HTMLIdentifier}, {}},
        {"images: PNG, JPEG and TIFF",
         TSDataTypeCoreImage,
         {},
         {UTType::JPEGIdentifier, UTType::PNGIdentifier, UTType::TIFFIdentifier},
         {"Jpeg Image", "Png Image", "Tiff Image"}},
        {"restricted to the patch type",
         TSDataTypeTextPlain,
         {UTType::typeWithIdentifier(UTType::PatchFileIdentifier)},
         {UTType::PatchFileIdentifier},
         {}},
    };
    // Declared outside the loop because each controller is given a pointer to it; it outlives them
    // all.
    TSWindowController presenting;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSExportSheetController controller(&presenting, QStringLiteral("Comparison"), nullptr, row.dataType,
                                           row.restriction);
        EXPECT_EQ(identifiers(controller.availableContentTypes()), row.types);
        // However many types are available, the panel allows one at a time, the selected one.
        EXPECT_EQ(controller.allowedContentTypes().size(), 1);
        EXPECT_EQ(popUpTitles(controller), row.titles);
    }
}

TEST(TSExportSheetTest, AnHTMLDescriptionIsTitledHTML)
{
    EXPECT_EQ(TSExportSavePanelAccessoryViewController::titleForContentType(
                  UTType::typeWithIdentifier(UTType::HTMLIdentifier)),
              QStringLiteral("HTML"));
}

TEST(TSExportSheetTest, ThePanelCarriesItsTextsAndFollowsThePopUp)
{
    TSWindowController presenting;
    presenting.window()->resize(900, 640);
    presenting.window()->show();
    auto *controller
        = new TSExportSheetController(&presenting, QStringLiteral("Comparison"), nullptr, TSDataTypeTextPlain);
    controller->showExportSheet();
    QFileDialog *panel = controller->exportSavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("app.tessellarium.export"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export Difference"));
    EXPECT_EQ(panel->labelText(QFileDialog::FileName), QStringLiteral("Export As:"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Export"));
    const auto *message = panel->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Choose a location to export the difference."));
    EXPECT_EQ(panel->nameFilters().size(), 1);

    auto *popUp = panel->findChild<QComboBox *>(QStringLiteral("fileTypePopUpButton"));
    ASSERT_TRUE(popUp);
    const QString firstFilter = panel->nameFilters().first();
    // Picks an entry that is not selected: 1 when the current index is 0, otherwise 0. Plain text
    // offers two types, so both indexes exist.
    const int other = popUp->currentIndex() == 0 ? 1 : 0;
    popUp->setCurrentIndex(other);
    // Setting the index in code does not emit the combo box's activated signal, which Qt keeps for
    // choices by the user, so the handler is called here with the same index.
    controller->accessoryViewController()->fileTypePopupSelectionChanged(other);
    EXPECT_NE(panel->nameFilters().first(), firstFilter);

    // Lets pending layout and paint events run before the panel may be grabbed. The picture is
    // written only when the variable names a folder.
    QCoreApplication::processEvents();
    if (const QByteArray folder = qgetenv("TS_SCREENSHOT_DIR"); !folder.isEmpty())
        panel->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("export-sheet.png")));
    // Closes the panel without exporting anything.
    panel->reject();
    QCoreApplication::processEvents();
}

int main(int argc, char **argv)
{
    // Has to outlive the test run, as the folder is removed with this object. The variables are
    // set before the application exists because QApplication picks its platform plugin while it is
    // constructed.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    // Test discovery runs the program without a display; a screenshot run sets its own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
