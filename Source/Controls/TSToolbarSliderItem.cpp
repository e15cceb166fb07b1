/*
 * Lays out a slider between two end buttons, with an optional percentage label, and ties them to a
 * model by key path. After bind(), a model change runs through the options' transformer into the
 * slider, and a user change runs back through the reverse transformation into the model; the label
 * reads the model on its own. Button clicks and slider moves also go out as actions, to targets
 * set separately.
 */
#include "TSToolbarSliderItem.h"

#include "PYKeyValueBinding.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSToolbarSlider.h"
#include "VLFontAdditions.h"
#include "VLKeyValueObserver.h"
#include "ZoomFactorToPercentTransformer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// A transformer instance in the options wins over a name; with neither, the null result means
// values pass unchanged.
std::shared_ptr<PLValueTransformer> transformerInOptions(const QVariantMap &options)
{
    const QVariant given = options.value(PYValueTransformerBindingOption);
    if (given.canConvert<std::shared_ptr<PLValueTransformer>>())
        return given.value<std::shared_ptr<PLValueTransformer>>();
    const QString name = options.value(PYValueTransformerNameBindingOption).toString();
    return name.isEmpty() ? nullptr : PLValueTransformer::valueTransformerForName(name);
}

} // namespace

TSToolbarSliderItem::TSToolbarSliderItem(const QIcon &minImage, const QIcon &maxImage, bool showValueLabel,
                                         QWidget *parent)
    : QWidget(parent)
    , m_showValueLabel(showValueLabel)
    , m_minImage(minImage)
    , m_maxImage(maxImage)
{
    // bind() looks this transformer up by name for the label and dereferences the result, so
    // registration has to come first.
    ZoomFactorToPercentTransformer::registerNamedTransformer();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing);
    // Keeps the item exactly as large as its contents ask, so a new slider width or a longer label
    // text resizes the item.
    row->setSizeConstraint(QLayout::SetFixedSize);

    m_minButton = newEndButton(minImage);
    // Action and target are read at click time, so they can be set or changed after construction.
    connect(m_minButton, &QToolButton::clicked, this,
            [this] { sendAction(m_minButtonAction, m_minButtonTarget, m_minButton); });
    row->addWidget(m_minButton, 0, Qt::AlignVCenter);
    m_slider = new TSToolbarSlider;
    m_slider->setFixedWidth(InitialSliderWidth);
    row->addWidget(m_slider, 0, Qt::AlignVCenter);
    m_maxButton = newEndButton(maxImage);
    connect(m_maxButton, &QToolButton::clicked, this,
            [this] { sendAction(m_maxButtonAction, m_maxButtonTarget, m_maxButton); });
    row->addWidget(m_maxButton, 0, Qt::AlignVCenter);

    if (showValueLabel) {
        m_valueLabel = new QLabel;
        // The fixed font has no condensed face here: a condensed request is
        // drawn squeezed and unhinted, too faint to read at this size.
        m_valueLabel->setFont(lineNumberFontOfSize(ValueLabelFontSize));
        m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_valueLabel->setMinimumWidth(ValueLabelMinimumWidth);
        updateValueLabelColor();
        row->addWidget(m_valueLabel, 0, Qt::AlignVCenter);
    }
}

QToolButton *TSToolbarSliderItem::newEndButton(const QIcon &image)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(image);
    return button;
}

void TSToolbarSliderItem::bind(const QString &binding, QObject *object, const QString &keyPath,
                               const QVariantMap &options)
{
    if (binding != ValueBinding || !object)
        return;
    const std::shared_ptr<PLValueTransformer> transformer = transformerInOptions(options);
    QPointer<QObject> model = object;
    const auto showModelValue = [this, model, keyPath, transformer] {
        if (!model)
            return;
        const QVariant value = VLValueForKeyPath(model, keyPath);
        // A value that does not convert to a number becomes 0 and is then clamped.
        // setDoubleValue() does not emit userChangedValue(), so showing the model's value does not
        // write it back.
        m_slider->setDoubleValue((transformer ? transformer->transformedValue(value) : value).toDouble());
    };
    auto *sliderObserver = new VLKeyValueObserver(object, keyPath, showModelValue);
    sliderObserver->setParent(m_slider);
    showModelValue();
    // The observer is the context object, so the connection ends with it, and it goes with the
    // slider, its parent. The slider emits this before sending its action, so the write to the
    // model is made before the action goes out.
    connect(m_slider, &TSToolbarSlider::userChangedValue, sliderObserver, [model, keyPath, transformer](double value) {
        if (!model)
            return;
        // A transformer that cannot reverse makes the binding read-only: the slider's number is
        // not in the model's terms, so it is not stored.
        const bool reverses = transformer && transformer->allowsReverseTransformation();
        if (transformer && !reverses)
            return;
        VLSetValueForKeyPath(model, reverses ? transformer->reverseTransformedValue(value) : QVariant(value), keyPath);
    });

    if (!m_valueLabel)
        return;
    const auto showPercentage = [this, model, keyPath] {
        if (!model)
            return;
        const auto percent = PLValueTransformer::valueTransformerForName(ZoomFactorToPercentTransformer::Name);
        m_valueLabel->setText(percent->transformedValue(VLValueForKeyPath(model, keyPath)).toString());
    };
    // Follows the model, not the slider, so the label shows the model's value even where the
    // slider has clamped it.
    auto *labelObserver = new VLKeyValueObserver(object, keyPath, showPercentage);
    labelObserver->setParent(m_valueLabel);
    showPercentage();
}

// Values are clamped against the limit in force when they arrive: under the initial maximum of 1,
// a model value of 3 is held as 1, and raising the maximum later does not by itself bring 3 back.
// Set the maximum before binding.
void TSToolbarSliderItem::setMaxSliderValue(double value)
{
    m_slider->setMaxValue(value);
}

float TSToolbarSliderItem::floatValue() const
{
    return float(m_slider->doubleValue());
}

void TSToolbarSliderItem::setFloatValue(float value)
{
    m_slider->setDoubleValue(value);
}

bool TSToolbarSliderItem::isEnabled() const
{
    return m_slider->isEnabled();
}

// Hides QWidget's non-virtual setEnabled(), so a call through a QWidget pointer runs the base
// version instead. The item itself and its label keep their state here.
void TSToolbarSliderItem::setEnabled(bool enabled)
{
    m_slider->setEnabled(enabled);
    m_minButton->setEnabled(enabled);
    m_maxButton->setEnabled(enabled);
}

void TSToolbarSliderItem::setSliderTarget(QObject *target)
{
    m_slider->setTarget(target);
}

void TSToolbarSliderItem::setSliderAction(const QByteArray &action)
{
    m_slider->setAction(action);
}

void TSToolbarSliderItem::setLeftButtonToolTip(const QString &toolTip)
{
    m_minButton->setToolTip(toolTip);
}

void TSToolbarSliderItem::setRightButtonToolTip(const QString &toolTip)
{
    m_maxButton->setToolTip(toolTip);
}

void TSToolbarSliderItem::setSliderToolTip(const QString &toolTip)
{
    m_slider->setToolTip(toolTip);
}

void TSToolbarSliderItem::setAccessibilityTitle(const QString &title)
{
    m_slider->setAccessibleName(title);
}

void TSToolbarSliderItem::setSliderWidth(double width)
{
    m_slider->setFixedWidth(int(width));
}

void TSToolbarSliderItem::updateButtonImages()
{
    // Single-layer pictures take the symbols' visible layer: the secondary label colour.
    const QColor tint = palette().color(QPalette::PlaceholderText);
    // Each tint starts from the stored original image, not from the button's already tinted icon.
    m_minButton->setIcon(QIcon(TSLSymbolImage::tintedPixmap(m_minImage, ButtonImagePointSize, tint)));
    m_maxButton->setIcon(QIcon(TSLSymbolImage::tintedPixmap(m_maxImage, ButtonImagePointSize, tint)));
}

void TSToolbarSliderItem::updateValueLabelColor()
{
    if (!m_valueLabel)
        return;
    QPalette colors = m_valueLabel->palette();
    // A colour set explicitly on the label no longer follows the inherited palette, so it has to
    // be set again after each palette change.
    colors.setColor(QPalette::WindowText, secondaryLabelColor());
    m_valueLabel->setPalette(colors);
}

void TSToolbarSliderItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    updateButtonImages();
    updateValueLabelColor();
}
