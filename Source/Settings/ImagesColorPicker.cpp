/*
 * Swatches report clicks, the row turns them into a colour and announces it, and the mark moves
 * only when the owner hands a colour back through setColor. That call compares the colour with
 * each preset, marks a match, and adds an extra circle if there is none. A preset click announces
 * its colour at once, while the extra circle goes through a dialog first. As setColor emits
 * nothing, an owner can call it from its own change handler without starting a loop.
 */
#include "ImagesColorPicker.h"

#include "TSThemeColors.h"
#include "colorFromHexText.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// The ring sets a preset off the pane at 3:1 whatever its colour (the black
// one on a dark pane, the white one on a light pane).
static constexpr double kColorCircleBorderWidth = 1.0;
static constexpr double kColorCircleSelectedBorderOpacity = 0.85;
static constexpr double kColorCircleBorderOpacity = 0.6;
static constexpr double kColorCircleBrightDotThreshold = 0.8;
static constexpr double kColorCircleDisabledSaturation = 0.34;
static constexpr double kColorCirclePressedOpacity = 0.15;

QColor PresetColor::color() const
{
    return colorFromHexText(hexString);
}

const QList<PresetColor> &PresetColor::standardPresets()
{
    // Built on the first call and kept for the rest of the run, so the names stay in the language
    // that was installed at that moment.
    static const QList<PresetColor> presets{
        {QObject::tr("White"), QStringLiteral("#ffffff")},  {QObject::tr("Gray"), QStringLiteral("#a9a9a9")},
        {QObject::tr("Black"), QStringLiteral("#000000")},  {QObject::tr("Blue"), QStringLiteral("#007aff")},
        {QObject::tr("Pink"), QStringLiteral("#ff40ff")},   {QObject::tr("Red"), QStringLiteral("#e61e22")},
        {QObject::tr("Yellow"), QStringLiteral("#ffcc00")}, {QObject::tr("Green"), QStringLiteral("#00f900")},
    };
    return presets;
}

ColorCircle::ColorCircle(QColor color, QString name, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_selected(selected)
{
    setFixedSize(Size, Size);
    setToolTip(name);
    setAccessibleName(name);
}

void ColorCircle::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ColorCircle::setPressed(bool pressed)
{
    m_pressed = pressed;
    update();
}

QColor ColorCircle::selectionDotColor(const QColor &color)
{
    // Brightness is the HSV value, which is the largest channel and not perceived lightness: Blue
    // #007aff has 255 / 255 = 1.0 and gets a black dot, Gray #a9a9a9 has 169 / 255 = 0.66 and gets
    // a white one.
    return color.toHsv().valueF() > kColorCircleBrightDotThreshold ? Qt::black : Qt::white;
}

QColor ColorCircle::disabledFillColor(const QColor &color)
{
    const QColor hsv = color.toHsv();
    // A grey has no hue, which Qt reports as -1 and fromHsvF accepts back. Its saturation of 0
    // stays 0, so only tinted colours change: #ffcc00 goes from 1.0 to 0.34.
    return QColor::fromHsvF(hsv.hsvHueF(), float(hsv.hsvSaturationF() * kColorCircleDisabledSaturation), hsv.valueF(),
                            hsv.alphaF());
}

void ColorCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    painter.setOpacity(enabled ? 1.0 : 0.5);
    // A stroke is centred on its path, so half its width comes off each side: in the 14-point
    // square the path runs from 0.5 to 13.5 and the ring is not clipped.
    const QRectF disc = QRectF(rect()).adjusted(kColorCircleBorderWidth / 2, kColorCircleBorderWidth / 2,
                                                -kColorCircleBorderWidth / 2, -kColorCircleBorderWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? m_color : disabledFillColor(m_color));
    painter.drawEllipse(QRectF(rect()));
    QColor border = isDark() ? Qt::white : Qt::black;
    border.setAlphaF(float(m_selected ? kColorCircleSelectedBorderOpacity : kColorCircleBorderOpacity));
    painter.setPen(QPen(border, kColorCircleBorderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selectionDotColor(m_color));
        const QPointF centre = QRectF(rect()).center();
        painter.drawEllipse(centre, DotSize / 2.0, DotSize / 2.0);
    }
    if (m_pressed) {
        QColor overlay = palette().color(QPalette::WindowText);
        overlay.setAlphaF(float(kColorCirclePressedOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(overlay);
        painter.drawEllipse(QRectF(rect()));
    }
}

void ColorCircle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setPressed(true);
}

void ColorCircle::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before setPressed clears it. A click needs a left press that began on this circle and a
    // release inside it; letting go elsewhere cancels it.
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

static bool sameColor(const QColor &a, const QColor &b)
{
    // QColor's own == also compares how a colour is specified, so one colour held as HSV and as
    // RGB would differ. The 16-bit channels compare the colour itself, alpha included.
    return a.rgba64() == b.rgba64();
}

ImagesColorPicker::ImagesColorPicker(QList<PresetColor> presetColors, const QString &markdownLabel, QWidget *parent)
    : QWidget(parent)
    , m_presetColors(std::move(presetColors))
    , m_circleRow(new QWidget(this))
{
    auto *circles = new QHBoxLayout(m_circleRow);
    circles->setContentsMargins(0, 0, 0, 0);
    circles->setSpacing(CircleSpacing);
    for (const PresetColor &preset : std::as_const(m_presetColors)) {
        auto *circle = new ColorCircle(preset.color(), preset.name, false, m_circleRow);
        connect(circle, &ColorCircle::clicked, this, [this, color = preset.color()] { emit colorChosen(color); });
        circles->addWidget(circle);
        m_presetCircles.append(circle);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_circleRow);
    if (!markdownLabel.isEmpty()) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::MarkdownText);
        label->setText(markdownLabel);
        layout->addWidget(label);
    }
    layout->addStretch(1);
}

void ImagesColorPicker::setColor(const QColor &color)
{
    m_color = color;
    bool presetChosen = false;
    for (ColorCircle *circle : std::as_const(m_presetCircles)) {
        const bool chosen = sameColor(circle->color(), color);
        circle->setSelected(chosen);
        presetChosen = presetChosen || chosen;
    }
    // Replaced on each call, since a circle's colour is fixed when it is made. With the standard
    // presets, #007aff marks Blue and leaves no extra circle, while #123456 marks no preset and
    // adds one.
    delete m_otherCircle;
    m_otherCircle = nullptr;
    if (presetChosen)
        return;
    m_otherCircle = new ColorCircle(color, tr("Other"), true, m_circleRow);
    m_otherCircle->setEnabled(isEnabled());
    connect(m_otherCircle, &ColorCircle::clicked, this, &ImagesColorPicker::chooseOtherColor);
    m_circleRow->layout()->addWidget(m_otherCircle);
}

// The desktop's colour dialog stands in for a colour of the user's own.
void ImagesColorPicker::chooseOtherColor()
{
    auto *dialog = new QColorDialog(m_color, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &color) {
        QColor opaque = color;
        opaque.setAlpha(255);
        emit colorChosen(opaque);
    });
    // Returns at once, so the extra circle's click handler has finished before a choice can lead
    // setColor to delete that circle. Cancelling emits no colorSelected and changes nothing.
    dialog->open();
}
