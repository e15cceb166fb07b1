/*
 * Drives the colour pop-up through its public calls: give it a preset list, choose a colour, then
 * read back the current item, its mark and the custom colour. A small QObject model sits at the
 * far end of a property binding and counts what the button writes. The last test follows the one
 * shared colour dialog as it passes between two choosers. The model carries Q_OBJECT inside a
 * .cpp, so the .moc include at the end has to stay.
 */
#include "TSColorChooserPopUpButton.h"

#include <QColorDialog>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A stored colour that counts its writes.
class ColorChooserModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant storedColor READ storedColor WRITE setStoredColor NOTIFY storedColorChanged)

public:
    QVariant storedColor() const { return m_color; }
    void setStoredColor(const QVariant &color)
    {
        // Counted before the equality check, so a repeated write of the same value shows up too.
        ++writes;
        if (color == m_color)
            return;
        m_color = color;
        Q_EMIT storedColorChanged();
    }
    int writes = 0;

Q_SIGNALS:
    void storedColorChanged();

private:
    QVariant m_color;
};

int markedCount(const TSColorChooserPopUpButton &button)
{
    int marked = 0;
    for (int index = 0; index < button.count(); ++index)
        marked += button.isItemMarked(index);
    return marked;
}

// Looks the colour up in the same Highlights list the button is given, so the tests hold no preset
// values of their own. An unknown name gives an invalid QColor.
QColor presetColor(const QString &name)
{
    for (const auto &[entryName, color] : TSColorList::colorListNamed(QStringLiteral("Highlights"))->entries())
        if (entryName == name)
            return color;
    return {};
}

} // namespace

TEST(TSColorChooserPopUpButton, WithoutAListOnlyCustomIsThereChosenAndMarked)
{
    TSColorChooserPopUpButton button;
    ASSERT_EQ(button.count(), 1);
    EXPECT_EQ(button.itemText(0), QStringLiteral("Custom…"));
    EXPECT_EQ(button.itemData(0, TSColorChooserPopUpButton::TagRole).toInt(), 667);
    EXPECT_EQ(button.currentIndex(), 0);
    EXPECT_TRUE(button.isItemMarked(0));
    EXPECT_EQ(button.customColor(), QColor(Qt::darkGray));
    EXPECT_EQ(button.currentColor(), QColor(Qt::darkGray));
    EXPECT_EQ(button.view()->accessibleName(), QStringLiteral("Colors Menu"));
}

TEST(TSColorChooserPopUpButton, PresetsMatchByValueAndOtherColoursBecomeCustom)
{
    TSColorChooserPopUpButton button;
    button.setPresetColorList(TSColorList::colorListNamed(QStringLiteral("Highlights")));
    EXPECT_EQ(button.itemText(0), QStringLiteral("Red"));
    button.setCurrentColor(presetColor(QStringLiteral("Blue")));
    EXPECT_EQ(button.currentText(), QStringLiteral("Blue"));
    EXPECT_TRUE(button.isItemMarked(button.currentIndex()));
    // Counting over all items shows that the mark moved: an old mark left behind would make this
    // 2.
    EXPECT_EQ(markedCount(button), 1);

    const QColor unmatched(1, 2, 3);
    button.setCurrentColor(unmatched);
    EXPECT_EQ(button.customColor(), unmatched);
    // The tag identifies the Custom entry, not its position: it is item 0 without a list, but
    // presets come before it here.
    EXPECT_EQ(button.itemData(button.currentIndex(), TSColorChooserPopUpButton::TagRole).toInt(), 667);
    EXPECT_TRUE(button.isItemMarked(button.currentIndex()));
    EXPECT_EQ(markedCount(button), 1);
    EXPECT_EQ(button.currentColor(), unmatched);
}

TEST(TSColorChooserPopUpButton, EachNewColourIsWrittenThroughTheBindingOnce)
{
    TSColorChooserPopUpButton button;
    button.setPresetColorList(TSColorList::colorListNamed(QStringLiteral("Highlights")));
    ColorChooserModel model;
    ASSERT_TRUE(button.bind(TSColorChooserCurrentColorBinding, &model, QStringLiteral("storedColor")));
    EXPECT_EQ(model.writes, 0) << "binding reads, it does not write";
    const QColor green = presetColor(QStringLiteral("Green"));
    button.setCurrentColor(green);
    // The same colour again must not reach the model: the count stays 1 and rises to 2 only with
    // the custom colour below.
    button.setCurrentColor(green);
    EXPECT_EQ(model.writes, 1);
    EXPECT_EQ(model.storedColor().value<QColor>(), green);
    button.setCurrentColor(QColor(9, 9, 9));
    EXPECT_EQ(model.writes, 2) << "a custom colour too, once";

    // The other direction: the model emits storedColorChanged and the button follows, with no call
    // on the button itself.
    model.setStoredColor(presetColor(QStringLiteral("Red")));
    EXPECT_EQ(button.currentText(), QStringLiteral("Red")) << "the stored value shows";
}

TEST(TSColorChooserPopUpButton, SwatchesHaveTwoPicturesWithAGreyBorder)
{
    const QIcon swatch = TSColorChooserPopUpButton::ts_imageForColor(QColor(200, 10, 10));
    const QPixmap single = swatch.pixmap(QSize(24, 12), 1.0);
    // At device pixel ratio 2 the 24 by 12 swatch has 48 by 24 pixels. The two available sizes
    // show that this is a picture of its own, not an enlarged one.
    const QPixmap doubled = swatch.pixmap(QSize(24, 12), 2.0);
    EXPECT_EQ(single.size(), QSize(24, 12));
    EXPECT_EQ(doubled.size(), QSize(48, 24));
    EXPECT_EQ(swatch.availableSizes().size(), 2);
    const QImage image = single.toImage();
    EXPECT_EQ(image.pixelColor(12, 6), QColor(200, 10, 10));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(150, 150, 150));
    EXPECT_EQ(image.pixelColor(23, 11), QColor(150, 150, 150));
    EXPECT_EQ(
        TSColorChooserPopUpButton::ts_imageForColor(QColor()).pixmap(QSize(24, 12), 1.0).toImage().pixelColor(12, 6),
        QColor(128, 0, 128))
        << "a missing colour shows purple";
}

TEST(TSColorChooserPopUpButton, OneChooserDrivesThePanelAtATime)
{
    // On the heap, so that it can be deleted while the second chooser holds the panel.
    auto *first = new TSColorChooserPopUpButton;
    TSColorChooserPopUpButton second;
    second.setPresetColorList(TSColorList::colorListNamed(QStringLiteral("Highlights")));
    first->customMenuItemAction();
    QColorDialog *panel = TSColorChooserPopUpButton::sharedColorPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentColor(), first->customColor());
    EXPECT_EQ(TSColorChooserPopUpButton::colorPanelAssociatedButton(), first);

    second.customMenuItemAction();
    EXPECT_EQ(TSColorChooserPopUpButton::colorPanelAssociatedButton(), &second);
    delete first;
    EXPECT_TRUE(panel->isVisible()) << "the first chooser leaves the panel alone";
    EXPECT_EQ(TSColorChooserPopUpButton::colorPanelAssociatedButton(), &second);

    panel->setCurrentColor(QColor(10, 200, 30));
    EXPECT_EQ(second.customColor(), QColor(10, 200, 30));
    EXPECT_EQ(second.currentColor(), QColor(10, 200, 30));
    EXPECT_TRUE(panel->isVisible()) << "a new custom colour keeps the panel";

    // Index 0 is a preset only because this chooser has the Highlights list; without a list it
    // would be Custom.
    second.setCurrentIndex(0);
    EXPECT_FALSE(panel->isVisible()) << "choosing a preset closes the panel";
    EXPECT_EQ(TSColorChooserPopUpButton::colorPanelAssociatedButton(), nullptr);
}

#include "TSColorChooserPopUpButtonTest.moc"
