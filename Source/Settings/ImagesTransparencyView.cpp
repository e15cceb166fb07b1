/*
 * Lets the user choose how transparent image areas are drawn and previews the checkerboard on
 * small painted tiles. The stored preferences hold the state: a click on a radio button, a colour
 * or a tile only writes a preference, and the observers registered at the end of the constructor
 * lead to refresh(), which reads the preferences again and updates the widgets. A tile therefore
 * does not mark itself as chosen. Palette changes go through refresh() too, because the previewed
 * colour can depend on the appearance.
 */
#include "ImagesTransparencyView.h"

#include "ImagesColorPicker.h"
#include "TSLPreferences.h"
#include "TSThemeColors.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QVBoxLayout>

static constexpr double kCheckerTileRadius = 6;
static constexpr int kTransparencyRowSpacing = 16;
static constexpr int kPatternSizeRowSpacing = 13;

CheckerView::CheckerView(ImageScopeCheckerPatternSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    // paintEvent() derives the cell side from the width alone, so the tile has to stay square.
    setFixedSize(TileSize, TileSize);
}

int CheckerView::squaresForSize(ImageScopeCheckerPatternSize size)
{
    switch (size) {
    case ImageScopeCheckerPatternSize::small:
        return 6;
    case ImageScopeCheckerPatternSize::medium:
        return 4;
    case ImageScopeCheckerPatternSize::large:
        return 3;
    }
    // Reached only for a value outside the enumerators, which is then drawn like the large
    // pattern.
    return 3;
}

double CheckerView::outlineWidth(bool selected, bool enabled)
{
    // A chosen tile keeps a thicker outline even when disabled, 2.0 against 1.0, so the stored
    // choice can still be told apart.
    if (selected)
        return enabled ? 2.5 : 2.0;
    return 1.0;
}

// Changes only the drawing and writes no preference; refresh() calls it with the result of
// comparing the tile's size with the stored one.
void CheckerView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CheckerView::setPrimaryColor(const QColor &color)
{
    m_primaryColor = color;
    update();
}

void CheckerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), kCheckerTileRadius, kCheckerTileRadius);
    // The clip and the opacity apply to the cells only. Without the matching restore() the outline
    // would be clipped and dimmed a second time on top of its own alpha.
    painter.save();
    painter.setClipPath(tile);
    painter.setOpacity(enabled ? 1.0 : 0.66);
    const int squares = squaresForSize(m_size);
    // Kept as a double so that the cells fill the tile exactly for any count: 36 / 6 = 6, 36 / 4 =
    // 9 and 36 / 3 = 12.
    const double side = double(width()) / squares;
    for (int column = 0; column < squares; ++column) {
        for (int row = 0; row < squares; ++row) {
            // Neighbouring cells differ by one in column + row, so the colours alternate. The
            // corner cell (0, 0) has an even sum and takes the primary colour; (1, 0) is grey.
            const QColor fill = (column + row) % 2 == 1 ? QColor(Qt::gray) : m_primaryColor;
            painter.fillRect(QRectF(column * side, row * side, side, side), fill);
        }
    }
    painter.restore();
    // The highlight colour needs both a chosen and an enabled tile. A chosen but disabled one
    // takes the placeholder colour and differs from its neighbours by alpha, 0.66 against 0.33,
    // and by width.
    QColor outline = m_selected && enabled ? palette().color(QPalette::Highlight)
        : enabled                          ? palette().color(QPalette::WindowText)
                                           : palette().color(QPalette::PlaceholderText);
    outline.setAlphaF(m_selected ? (enabled ? 1.0f : 0.66f) : (enabled ? 0.5f : 0.33f));
    const double lineWidth = outlineWidth(m_selected, enabled);
    painter.setPen(QPen(outline, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The pen is centred on its path, so the path moves in by half the line width to keep the
    // whole stroke inside the widget. At 2.5 each edge moves by 1.25, leaving a path 33.5 wide in
    // the 36-wide tile.
    painter.drawRoundedRect(QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2),
                            kCheckerTileRadius, kCheckerTileRadius);
}

void CheckerView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to happen over the tile, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

QColor ImagesTransparencyView::effectiveCheckerPatternPrimaryColor(ImageScopeBackgroundRendering rendering,
                                                                   bool darkAppearance, const QColor &primary,
                                                                   const QColor &primaryLight,
                                                                   const QColor &primaryDark)
{
    // Only specificValue uses the user's own colour; every other rendering picks by appearance, so
    // a dark appearance then gives primaryDark whatever primary holds.
    if (rendering == ImageScopeBackgroundRendering::specificValue)
        return primary;
    return darkAppearance ? primaryDark : primaryLight;
}

static void setRowOpacity(QWidget *row, double opacity)
{
    // The effect is created on the first call and reused later, so repeated refreshes only change
    // its opacity. The row owns the effect it is given.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(row);
        row->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The rows are initialised before the picker and the label that take them as parents. Members are
// initialised in the order the class declares them, so that order has to be kept there.
ImagesTransparencyView::ImagesTransparencyView(QWidget *parent)
    : QWidget(parent)
    , m_solidColor(new QRadioButton(TSLLabel(ImageScopeRenderTransparency::solidColor), this))
    , m_checkerPattern(new QRadioButton(TSLLabel(ImageScopeRenderTransparency::checkerPattern), this))
    , m_colorRow(new QWidget(this))
    , m_colorPicker(new ImagesColorPicker(PresetColor::standardPresets(), {}, m_colorRow))
    , m_patternSizeRow(new QWidget(this))
    , m_patternSizeLabel(new QLabel(tr("Pattern Size:"), m_patternSizeRow))
{
    auto *renditionRow = new QWidget(this);
    renditionRow->setToolTip(tr("Specify how transparent areas in images should be indicated."));
    auto *group = new QButtonGroup(this);
    // The button ids are the enumerator values, which lets the handler below turn an id straight
    // back into the preference value.
    group->addButton(m_solidColor, int(ImageScopeRenderTransparency::solidColor));
    group->addButton(m_checkerPattern, int(ImageScopeRenderTransparency::checkerPattern));
    // idClicked is emitted for user clicks and not for setChecked(), so refresh() can set the
    // buttons without writing the preference again.
    connect(group, &QButtonGroup::idClicked, this, [](int id) {
        TSLPreferences::TSImageScopeTransparencyRendition().setValue(ImageScopeRenderTransparency(id));
    });
    auto *renditionLayout = new QHBoxLayout(renditionRow);
    renditionLayout->setContentsMargins(0, 0, 0, 0);
    renditionLayout->addWidget(m_solidColor);
    renditionLayout->addWidget(m_checkerPattern);
    renditionLayout->addStretch(1);

    auto *colorLayout = new QHBoxLayout(m_colorRow);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->addWidget(new QLabel(tr("Color:"), m_colorRow));
    colorLayout->addWidget(m_colorPicker, 1);
    connect(m_colorPicker, &ImagesColorPicker::colorChosen, this, [](const QColor &color) {
        // One picker serves two preferences, so the rendition is read when a colour is chosen and
        // not when the connection is made. With the checker pattern active the colour goes to the
        // primary checker key and the solid colour stays as it was.
        const bool solid
            = TSLPreferences::TSImageScopeTransparencyRendition().value() == ImageScopeRenderTransparency::solidColor;
        (solid ? TSLPreferences::TSImageScopeTransparencySolidColor()
               : TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor())
            .setValue(color);
    });

    auto *sizeLayout = new QHBoxLayout(m_patternSizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(kPatternSizeRowSpacing);
    sizeLayout->addWidget(m_patternSizeLabel, 0, Qt::AlignTop);
    for (ImageScopeCheckerPatternSize size : TSLSettingsEnumCases<ImageScopeCheckerPatternSize>::cases) {
        auto *tile = new CheckerView(size, m_patternSizeRow);
        // The size is captured by value because the loop variable is gone by the time a tile is
        // clicked.
        connect(tile, &CheckerView::clicked, this,
                [size] { TSLPreferences::TSImageScopeTransparencyCheckerSize().setValue(size); });
        // Created without a parent; addLayout() below hands it to the row's layout, while the tile
        // and its caption already belong to the row.
        auto *column = new QVBoxLayout;
        column->addWidget(tile, 0, Qt::AlignHCenter);
        auto *caption = new QLabel(TSLLabel(size), m_patternSizeRow);
        caption->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        sizeLayout->addLayout(column);
        m_tiles.append(tile);
    }
    sizeLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTransparencyRowSpacing);
    layout->addWidget(renditionRow);
    layout->addWidget(m_colorRow);
    layout->addWidget(m_patternSizeRow);

    // The parameter is generic because the observed preferences hold different types. Its value is
    // ignored, since refresh() reads all the preferences it needs.
    const auto refreshOnChange = [this](const auto &) { refresh(); };
    // Registered last, when all the widgets and tiles that refresh() touches exist. A new
    // preference read in refresh() needs an observer here too, or its changes would not show.
    TSLPreferences::TSImageScopeTransparencyRendition().observe(this, refreshOnChange);
    TSLPreferences::TSImageScopeTransparencySolidColor().observe(this, refreshOnChange);
    TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().observe(this, refreshOnChange);
    TSLPreferences::TSImageScopeTransparencyCheckerSize().observe(this, refreshOnChange);
    TSLPreferences::ImageScopeBackgroundRendering().observe(this, refreshOnChange);
    TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().observe(this, refreshOnChange);
    TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().observe(this, refreshOnChange);
}

void ImagesTransparencyView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The light or dark checker colour may have to be swapped when the palette changes, although
    // no preference did.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refresh();
}

void ImagesTransparencyView::refresh()
{
    const ImageScopeRenderTransparency rendition = TSLPreferences::TSImageScopeTransparencyRendition().value();
    const ImageScopeBackgroundRendering background = TSLPreferences::ImageScopeBackgroundRendering().value();
    const bool checker = rendition == ImageScopeRenderTransparency::checkerPattern;
    const bool fixedColors = background == ImageScopeBackgroundRendering::specificValue;
    // Qt ignores unchecking the checked button of an exclusive group. When switching to the
    // checker pattern this call does nothing, and checking the other button below clears this one.
    m_solidColor->setChecked(!checker);
    m_checkerPattern->setChecked(checker);

    // The picker shows the colour of the active rendition, the same one that a choice in it would
    // overwrite.
    m_colorPicker->setColor(checker ? TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().value()
                                    : TSLPreferences::TSImageScopeTransparencySolidColor().value());
    m_colorPicker->setEnabled(fixedColors);
    m_colorRow->setToolTip(fixedColors ? tr("Select a Color") : tr("Color is set to follow appearance"));
    // Dims the whole row, caption included, while the picker alone is disabled.
    setRowOpacity(m_colorRow, fixedColors ? 1.0 : 0.5);

    // Disabling the row disables its tiles as well, which paintEvent() picks up through
    // isEnabled().
    m_patternSizeRow->setEnabled(checker);
    m_patternSizeRow->setToolTip(checker ? tr("Select a pattern size")
                                         : tr("Size is only applicable when using Checker Pattern"));
    m_patternSizeLabel->setForegroundRole(checker ? QPalette::WindowText : QPalette::PlaceholderText);
    // Computed for the solid rendition too, so the dimmed tiles still show the current checker
    // colour.
    const QColor preview = effectiveCheckerPatternPrimaryColor(
        background, isDark(), TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().value(),
        TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().value(),
        TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().value());
    const ImageScopeCheckerPatternSize chosen = TSLPreferences::TSImageScopeTransparencyCheckerSize().value();
    for (CheckerView *tile : std::as_const(m_tiles)) {
        tile->setPrimaryColor(preview);
        tile->setSelected(tile->size() == chosen);
    }
}
