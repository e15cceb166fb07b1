/*
 * Draws a row of picture tiles and lets the user pick one of them. A click goes from the tile to
 * the picker, which marks the matching tile, clears the others and then emits its signal; setting
 * the selection from code takes the same path without the signal. Each tile keeps its own selected
 * flag and ring opacity, and an animation moves the opacity and requests repaints. The size hint
 * and the painting use the same margins, so they have to be changed together.
 */
#include "GeneralAppearancePicker.h"

#include "TSLSymbolImage.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

static constexpr int kAppearanceTileCaptionSpacing = 4;
// Measured between the painted pictures, not between the widgets, which carry a margin of their
// own.
static constexpr int kAppearanceTileSpacing = 12;
static constexpr double kAppearanceTileRingWidth = 2.5;
static constexpr int kAppearanceTileRingDurationMs = 150;
// Room around the tile for the ring and the shadow.
static constexpr int kAppearanceTileMargin = 3;

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace; hence
// this small global wrapper. It makes sure the resources are registered even when they are linked
// in from a static library.
static void initSettingsPictures()
{
    Q_INIT_RESOURCE(settingspictures);
}

// The size is in logical units and the result is in device pixels: 68 x 36 at a ratio of 2 asks
// for 136 x 72.
static QPixmap appearancePicture(const QString &name, QSize size, qreal devicePixelRatio)
{
    return TSLSymbolImage::iconForSymbol(name).pixmap(size, devicePixelRatio);
}

GeneralAppearanceTile::GeneralAppearanceTile(AppearanceOverride value, double cornerRadius, QSizeF tileSize,
                                             QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_cornerRadius(cornerRadius)
    , m_tileSize(tileSize)
{
    const QString name = TSLLabel(value);
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    m_ringAnimation.setDuration(kAppearanceTileRingDurationMs);
    m_ringAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation's value is copied into m_ringOpacity, which is what painting reads; update()
    // then schedules the repaint.
    connect(&m_ringAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &opacity) {
        m_ringOpacity = opacity.toDouble();
        update();
    });
}

void GeneralAppearanceTile::setSelectedTile(bool selected)
{
    // The checked state is what screen readers announce as selected.
    setChecked(selected);
    // The checked state is set before this early return for a reason: clicking the selected tile
    // makes QAbstractButton uncheck it first, and the picker's call with true has to check it
    // again although m_selected is unchanged.
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_ringAnimation.stop();
    // Starting from the present opacity avoids a jump when the selection changes in mid-fade. A
    // ring that has reached 0.4 fades from 0.4 to 0, not from 1.
    m_ringAnimation.setStartValue(m_ringOpacity);
    m_ringAnimation.setEndValue(selected ? 1.0 : 0.0);
    if (isVisible()) {
        m_ringAnimation.start();
    } else {
        // A tile that is not on screen takes the final opacity at once, so a picker opens with its
        // ring already in place.
        m_ringOpacity = selected ? 1.0 : 0.0;
    }
    update();
}

QFont GeneralAppearanceTile::captionFont() const
{
    QFont caption = font();
    // Two points smaller than the widget's font, so 13 becomes 11. The floor of 1 is needed
    // because a point size must be greater than zero.
    caption.setPointSizeF(std::max(1.0, font().pointSizeF() - 2));
    caption.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return caption;
}

QColor GeneralAppearanceTile::captionColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    if (!m_selected)
        color = palette().color(QPalette::PlaceholderText);
    return color;
}

// Measures the caption in its heavier weight even when unselected, so the text fits in both
// states. A 68 x 36 tile needs 68 + 6 = 74 across, or more for a long caption, and 36 + 6 + 4 = 46
// plus the text height down.
QSize GeneralAppearanceTile::sizeHint() const
{
    // The caption's height does not change with its weight, so the row keeps its height.
    QFont semibold = captionFont();
    semibold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(semibold);
    const int width = int(std::ceil(m_tileSize.width())) + 2 * kAppearanceTileMargin;
    const int height = int(std::ceil(m_tileSize.height())) + 2 * kAppearanceTileMargin + kAppearanceTileCaptionSpacing
        + metrics.height();
    return {std::max(width, metrics.horizontalAdvance(text())), height};
}

// Centres the picture across the widget, which may be wider because of the caption. At a width of
// 90, a 68 wide tile starts at x = 11.
QRectF GeneralAppearanceTile::tileRect() const
{
    return {(width() - m_tileSize.width()) / 2, double(kAppearanceTileMargin), m_tileSize.width(), m_tileSize.height()};
}

// Fills the tile corner to corner; the rounded shape comes from the clip that paintEvent() sets
// beforehand.
void GeneralAppearanceTile::paintPicture(QPainter &painter, const QRectF &tile) const
{
    const qreal ratio = devicePixelRatioF();
    const QSize pictureSize = tile.size().toSize();
    const QPixmap light = appearancePicture(QStringLiteral("Settings/General/AppearanceLight"), pictureSize, ratio);
    const QPixmap dark = appearancePicture(QStringLiteral("Settings/General/AppearanceDark"), pictureSize, ratio);
    // Gives transparent parts of a picture the window colour instead of the shadow painted
    // underneath.
    painter.fillRect(tile, palette().color(QPalette::Window));
    switch (m_value) {
    case AppearanceOverride::followSystem: {
        // The left half of each picture, side by side.
        const QRectF half(tile.topLeft(), QSizeF(tile.width() / 2, tile.height()));
        // Source rectangles count the pixmap's own pixels, while the target is in logical units.
        // At a ratio of 2, the left 68 x 72 pixels of a 136 x 72 picture land in a 34 x 36 half.
        const QRectF source(0, 0, light.width() / 2.0, light.height());
        painter.drawPixmap(half, light, source);
        painter.drawPixmap(half.translated(tile.width() / 2, 0), dark, QRectF(0, 0, dark.width() / 2.0, dark.height()));
        break;
    }
    case AppearanceOverride::light:
        painter.drawPixmap(tile, light, QRectF(light.rect()));
        break;
    case AppearanceOverride::dark:
        painter.drawPixmap(tile, dark, QRectF(dark.rect()));
        break;
    }
}

// Paints from back to front: shadow, picture, hairline, selection ring, focus frame, caption. A
// changed order would let the picture cover the lines around it.
void GeneralAppearanceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();

    QPainterPath rounded;
    rounded.addRoundedRect(tile, m_cornerRadius, m_cornerRadius);
    // The shadow: black at 20 %, half a point down, slightly blurred.
    for (int spread = 1; spread >= 0; --spread) {
        QPainterPath shadow;
        // The first pass is half a point wider on the left and right, reaches one point below the
        // tile and uses alpha 20; the second has the tile's size, sits half a point lower and uses
        // alpha 31. Where they overlap, they add up to about 19 % black.
        shadow.addRoundedRect(tile.adjusted(-spread * 0.5, 0.5 - spread * 0.5, spread * 0.5, 0.5 + spread * 0.5),
                              m_cornerRadius, m_cornerRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, spread ? 20 : 31));
    }
    // The clip must end with the picture, or it would cut off the parts of the ring and the focus
    // frame that lie outside the tile.
    painter.save();
    painter.setClipPath(rounded);
    paintPicture(painter, tile);
    painter.restore();

    // Half of the 0.5 pen width, so the hairline stays within the tile's edge.
    const QRectF inset = tile.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inset, m_cornerRadius - 0.5, m_cornerRadius - 0.5);

    if (m_ringOpacity > 0) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(accent.alphaF() * m_ringOpacity);
        painter.setPen(QPen(accent, kAppearanceTileRingWidth));
        const double half = kAppearanceTileRingWidth / 2;
        // With half at 1.25, the line runs 0.25 inside the edge, so the ring covers 1.5 inside the
        // tile and 1 outside, within the margin of 3.
        painter.drawRoundedRect(tile.adjusted(half - 1, half - 1, 1 - half, 1 - half), m_cornerRadius - 0.5,
                                m_cornerRadius - 0.5);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRoundedRect(tile.adjusted(-2, -2, 2, 2), m_cornerRadius, m_cornerRadius);
    }

    painter.setFont(captionFont());
    painter.setPen(captionColor());
    // For a 36 high tile this starts at 3 + 36 + 3 + 4 = 46, the same sum that sizeHint() puts
    // before the text height.
    const QRectF caption(0, tile.bottom() + kAppearanceTileMargin + kAppearanceTileCaptionSpacing, width(),
                         height() - tile.bottom() - kAppearanceTileMargin - kAppearanceTileCaptionSpacing);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, text());
}

GeneralAppearancePicker::GeneralAppearancePicker(double cornerRadius, QSizeF tileSize, QWidget *parent)
    : QWidget(parent)
{
    initSettingsPictures();
    setAccessibleName(tr("Appearance"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout gets 12 - 6 = 6, and the margins of two neighbouring tiles add 3 + 3, which makes
    // 12 between pictures as long as the captions are no wider than the tiles.
    layout->setSpacing(kAppearanceTileSpacing - 2 * kAppearanceTileMargin);
    for (AppearanceOverride value : TSLSettingsEnumCases<AppearanceOverride>::cases) {
        auto *tile = new GeneralAppearanceTile(value, cornerRadius, tileSize, this);
        layout->addWidget(tile, 0, Qt::AlignVCenter);
        m_tiles.append(tile);
        // The selection is updated before the signal, so a listener that asks for selection() gets
        // the new value.
        connect(tile, &QAbstractButton::clicked, this, [this, value] {
            setSelection(value);
            emit selectionChanged(value);
        });
    }
    layout->addStretch();
    // Tiles start out unselected, so the default has to be applied once for one of them to show as
    // chosen.
    setSelection(m_selection);
}

// Emits nothing, so a preference observer can call it without starting a loop. Passing the current
// value again is harmless.
void GeneralAppearancePicker::setSelection(AppearanceOverride selection)
{
    m_selection = selection;
    for (GeneralAppearanceTile *tile : std::as_const(m_tiles))
        tile->setSelectedTile(tile->value() == selection);
}

// Returns null if no tile stands for the value.
GeneralAppearanceTile *GeneralAppearancePicker::tile(AppearanceOverride value) const
{
    for (GeneralAppearanceTile *tile : m_tiles) {
        if (tile->value() == value)
            return tile;
    }
    return nullptr;
}
