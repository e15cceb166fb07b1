/*
 * Exercises the path of a zoom value from a model through a toolbar slider item to its percent
 * label, and back again when the user scrolls. The transformer and the bare slider are tested
 * first, with tables of cases, and the composed item after them. The scroll tests deliver a
 * synthetic wheel event and then look at the slider's value and at the senders the receiver
 * recorded. A target and an action must be set before scrolling, because a slider without a target
 * ignores the wheel.
 */
#include "TSToolbarSliderItem.h"
#include "TSToolbarSlider.h"
#include "ToolbarTestSupport.h"
#include "ZoomFactorToPercentTransformer.h"

#include "PYKeyValueBinding.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Observable model for the binding test. A write through the property system goes straight to the
// member, and Qt emits the notify signal itself when the value differs; setZoomFactor() emits on
// each call. Q_OBJECT in a .cpp file is why the .moc is included at the end.
class ZoomModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double zoomFactor MEMBER m_zoomFactor NOTIFY zoomFactorChanged)

public:
    void setZoomFactor(double factor)
    {
        m_zoomFactor = factor;
        emit zoomFactorChanged();
    }
    double m_zoomFactor = 1;

signals:
    void zoomFactorChanged();
};

// Scrolls the slider by a number of wheel notches (each the desktop's lines, 3 by default).
void scroll(TSToolbarSlider &slider, double notches, bool inverted = false)
{
    // Qt counts 120 units per notch, so 5.0 / 3 notches become 200 units, which is 5 lines at 3
    // lines a notch.
    const QPoint angle(0, int(notches * double(QWheelEvent::DefaultDeltasPerStep)));
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      inverted);
    // sendEvent() delivers synchronously, so the event can live on the stack and the slider has
    // already reacted when this returns.
    QApplication::sendEvent(&slider, &event);
}

} // namespace

TEST(ZoomFactorToPercentTransformer, Table)
{
    const QString hairSpace = QStringLiteral("\u200A");
    const struct
    {
        const char *name;
        QVariant value;
        QString text;
    } rows[] = {
        {"half", 0.5, "50" + hairSpace + "%"},
        {"one and a half", 1.5, "150" + hairSpace + "%"},
        {"a numeric string", QStringLiteral("2"), "200" + hairSpace + "%"},
        {"half a percent rounds away from zero", 0.005, "1" + hairSpace + "%"},
        {"nothing", QVariant(), QString()},
        {"a date counts as 1", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "100" + hairSpace + "%"},
    };
    ZoomFactorToPercentTransformer transformer;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The factor is multiplied by 100 and rounded: 0.005 gives 0.5, shown as 1. An invalid
        // variant yields an empty text, not "0%".
        EXPECT_EQ(transformer.transformedValue(row.value).toString(), row.text);
    }
    EXPECT_FALSE(transformer.allowsReverseTransformation());
    // Registration has to come before the lookup by name.
    ZoomFactorToPercentTransformer::registerNamedTransformer();
    EXPECT_NE(PLValueTransformer::valueTransformerForName(QStringLiteral("ZoomFactorToPercentTransformer")), nullptr);
}

TEST(TSToolbarSlider, ScrollWheelTable)
{
    // The expected values depend on this setting: a line moves the slider by 0.01, so one notch
    // takes 0.5 to 0.53. With another line count the table would be meaningless, hence the
    // assertion.
    ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    const struct
    {
        const char *name;
        double start;
        double notches;
        bool inverted;
        double maximum;
        double expected;
    } rows[] = {
        {"one notch (3 lines) up", 0.5, 1, false, 1, 0.53},
        {"natural scrolling", 0.5, 1, true, 1, 0.47},
        {"5 lines up stops at 1", 0.99, 5.0 / 3, false, 1, 1},
        {"5 lines down stops at 0", 0.02, -5.0 / 3, false, 1, 0},
        {"stops at the slider's own maximum", 0.79, 1, false, 0.8, 0.8},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ActionReceiver receiver;
        TSToolbarSlider slider;
        // The maximum is set before the value so that the start lies within the range the row
        // describes.
        slider.setMaxValue(row.maximum);
        slider.setDoubleValue(row.start);
        slider.setTarget(&receiver);
        slider.setAction("segmentAction");
        scroll(slider, row.notches, row.inverted);
        EXPECT_NEAR(slider.doubleValue(), row.expected, 1e-12);
        // One event triggers one action, also when the value is clamped, as in 0.79 + 0.03 ending
        // at 0.8. The assertion also guards first() against an empty list.
        ASSERT_EQ(receiver.senders.size(), 1);
        EXPECT_EQ(receiver.senders.first(), &slider);
    }
}

TEST(TSToolbarSlider, DisabledOrTargetlessSliderIgnoresTheWheel)
{
    ActionReceiver receiver;
    TSToolbarSlider disabled;
    disabled.setDoubleValue(0.5);
    disabled.setTarget(&receiver);
    disabled.setAction("segmentAction");
    disabled.setEnabled(false);
    scroll(disabled, 1);
    TSToolbarSlider targetless;
    targetless.setDoubleValue(0.5);
    targetless.setAction("segmentAction");
    scroll(targetless, 1);
    EXPECT_EQ(disabled.doubleValue(), 0.5);
    EXPECT_EQ(targetless.doubleValue(), 0.5);
    EXPECT_TRUE(receiver.senders.isEmpty());
}

TEST(TSToolbarSliderItem, PartsAndEnabling)
{
    TSToolbarSliderItem item(squareImage(Qt::red), squareImage(Qt::blue), true);
    EXPECT_FALSE(item.canOverflow());
    EXPECT_TRUE(item.menuItemsForOverflowMenu().isEmpty());
    EXPECT_EQ(item.slider()->width(), 80);
    ASSERT_NE(item.valueLabel(), nullptr);
    EXPECT_GE(item.valueLabel()->minimumWidth(), 36);
    item.setEnabled(false);
    EXPECT_FALSE(item.slider()->isEnabled());
    EXPECT_FALSE(item.minButton()->isEnabled());
    EXPECT_FALSE(item.maxButton()->isEnabled());
    EXPECT_FALSE(item.isEnabled());
    // Only the slider is switched back on, which is enough for the item to report itself enabled.
    item.slider()->setEnabled(true);
    EXPECT_TRUE(item.isEnabled()) << "the slider's state only";
    EXPECT_EQ(TSToolbarSliderItem(QIcon(), QIcon(), false).valueLabel(), nullptr);
}

TEST(TSToolbarSliderItem, BindsSliderAndReadOut)
{
    ZoomModel model;
    model.setZoomFactor(0.25);
    TSToolbarSliderItem item(squareImage(Qt::red), squareImage(Qt::blue), true);
    // The transformer name is unknown on purpose: the slider must still receive 0.25, and the
    // label must keep its own percent formatting.
    item.bind(QStringLiteral("value"), &model, QStringLiteral("zoomFactor"),
              {{PYValueTransformerNameBindingOption, QStringLiteral("NoSuchTransformer")}});
    EXPECT_DOUBLE_EQ(item.slider()->doubleValue(), 0.25);
    EXPECT_EQ(item.valueLabel()->text(), QStringLiteral("25\u200A%")) << "the label reads the model value itself";
    model.setZoomFactor(0.5);
    EXPECT_DOUBLE_EQ(item.slider()->doubleValue(), 0.5);
    EXPECT_EQ(item.valueLabel()->text(), QStringLiteral("50\u200A%"));

    ActionReceiver receiver;
    item.setSliderTarget(&receiver);
    item.setSliderAction("segmentAction");
    // Drives the reverse direction: the wheel moves the slider from 0.5 to 0.53, the binding
    // writes that to the model, and the label follows.
    scroll(*item.slider(), 1);
    EXPECT_NEAR(model.m_zoomFactor, 0.53, 1e-12) << "the user's change reaches the model";
    EXPECT_EQ(item.valueLabel()->text(), QStringLiteral("53\u200A%"));

    // Without a label there is only the slider to bind, and it takes over the model's current 0.53
    // at once.
    TSToolbarSliderItem withoutLabel(QIcon(), QIcon(), false);
    withoutLabel.bind(QStringLiteral("value"), &model, QStringLiteral("zoomFactor"), {});
    EXPECT_NEAR(withoutLabel.slider()->doubleValue(), 0.53, 1e-12);
}

#include "TSToolbarSliderItemTest.moc"
