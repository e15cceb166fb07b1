/*
 * Checks the checkbox list that hides files by extension, and the two transformers that give an
 * extension its title and font. setExtensions() takes the extensions and the hidden ones among
 * them and rebuilds the checkboxes. A later change goes to the delegate as one name from a
 * checkbox, or as the complete hidden set from the bulk calls. The empty extension stands for
 * files that have none and is a member of these sets like the others.
 */
#include "TSLFileExtensionFilterViewController.h"
#include "TSLFileExtensionFilterDelegate.h"
#include "TSLFileExtensionNameToItalicTransformer.h"
#include "TSLFileExtensionNameTransformer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>

#include <gtest/gtest.h>

namespace {

// Keeps the two kinds of message apart: changed grows by one name per checkbox change, replaced by
// one whole set per bulk call.
class RecordingExtensionDelegate : public TSLFileExtensionFilterDelegate
{
public:
    void filteredExtensionDidChange(const QString &extension) override { changed.append(extension); }
    void filteredExtensionsDidChange(const QSet<QString> &extensions) override { replaced.append(extensions); }

    QStringList changed;
    QList<QSet<QString>> replaced;
};

class TSLFileExtensionFilterViewControllerTest : public testing::Test
{
protected:
    void SetUp() override { controller.setDelegate(&delegate); }
    QStringList titles() const
    {
        QStringList list;
        for (const QCheckBox *checkbox : controller.checkboxes())
            list << checkbox->text();
        return list;
    }

    RecordingExtensionDelegate delegate;
    TSLFileExtensionFilterViewController controller;
};

TEST_F(TSLFileExtensionFilterViewControllerTest, FilesWithoutExtensionComeFirstInItalicsThenTheSortedNames)
{
    controller.setExtensions({QStringLiteral("swift"), QStringLiteral("md"), QString()}, {});
    EXPECT_EQ(titles(), QStringList({"(No Extension)", "md", "swift"}));
    EXPECT_TRUE(controller.checkboxes().at(0)->font().italic());
    EXPECT_FALSE(controller.checkboxes().at(1)->font().italic());
    EXPECT_FALSE(controller.bottomLine()->isHidden()) << "three extensions have the bulk buttons";
    EXPECT_FALSE(controller.allExtensionButtons()->isHidden());

    controller.setExtensions({QStringLiteral("swift"), QStringLiteral("md")}, {});
    EXPECT_TRUE(controller.bottomLine()->isHidden());
    EXPECT_TRUE(controller.allExtensionButtons()->isHidden());
}

TEST_F(TSLFileExtensionFilterViewControllerTest, OneCheckboxTellsItsExtensionOnceAndBuildingTellsNothing)
{
    // Sorted, the list is c, md, swift, so index 0 is the hidden c and index 1 is md.
    controller.setExtensions({QStringLiteral("swift"), QStringLiteral("md"), QStringLiteral("c")},
                             {QStringLiteral("c")});
    EXPECT_TRUE(delegate.changed.isEmpty()) << "a hidden extension is set before the delegate";
    EXPECT_FALSE(controller.checkboxes().at(0)->isChecked());
    controller.checkboxes().at(1)->setChecked(false);
    EXPECT_EQ(delegate.changed, QStringList({"md"}));
    // The box is already unchecked, so QCheckBox emits no change and the delegate hears nothing.
    controller.checkboxes().at(1)->setChecked(false);
    EXPECT_EQ(delegate.changed.size(), 1);
}

TEST_F(TSLFileExtensionFilterViewControllerTest, TheBulkButtonsReplaceTheHiddenSet)
{
    controller.setExtensions({QStringLiteral("swift"), QStringLiteral("md"), QString()}, {});
    controller.hideAllExtensions();
    controller.showAllExtensions();
    ASSERT_EQ(delegate.replaced.size(), 2);
    // A null and an empty QString compare equal, so the "" here matches the QString() passed in.
    EXPECT_EQ(delegate.replaced.at(0), QSet<QString>({"swift", "md", ""}));
    EXPECT_TRUE(delegate.replaced.at(1).isEmpty());
}

TEST(TSLFileExtensionTransformers, TitleAndItalicOfAnExtension)
{
    const TSLFileExtensionNameTransformer title;
    const TSLFileExtensionNameToItalicTransformer italic;
    EXPECT_EQ(title.transformedValue(QString()).toString(), QStringLiteral("(No Extension)"));
    // An invalid QVariant means no value at all and gets neither title nor italics. A QVariant
    // that holds a null QString is the empty extension and gets both.
    EXPECT_EQ(title.transformedValue(QVariant()).toString(), QString());
    EXPECT_EQ(title.transformedValue(QStringLiteral("md")).toString(), QStringLiteral("md"));
    EXPECT_TRUE(italic.transformedValue(QString()).toBool());
    EXPECT_FALSE(italic.transformedValue(QVariant()).toBool());
    EXPECT_FALSE(italic.transformedValue(QStringLiteral("md")).toBool());
}

} // namespace
