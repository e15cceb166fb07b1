/*
 * A line edit that places its own child buttons: a search button in front, a cancel button and a
 * row of mask-tagged toggles behind. Clicks go to the delegate, if one is set, while the toggles'
 * checked states themselves hold the filter mask. Whatever changes the field's size, its text or
 * the set of shown toggles runs layOutButtons(), which places the toggles first, because the
 * cancel button and the text margins are derived from the first toggle's geometry. Font changes
 * rebuild the search symbol's pixmaps; palette changes only tint them again.
 */
#include "TSFilterField.h"

#include "TSFilterFieldDelegate.h"
#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"

#include <QApplication>
#include <QResizeEvent>
#include <QToolButton>

#include <cmath>

// The square every button of the field sits in, as the platform's search
// field lays out its search and cancel buttons.
static constexpr double FilterFieldButtonBox = 22;
static constexpr double FilterFieldButtonInset = 2;
static constexpr double FilterFieldTextGap = 4;
static constexpr int FilterFieldToggleIconSize = 12;
// The dynamic property that carries each toggle's mask; the lookup and the mask functions read it
// back from the button, so no separate table is kept.
static const char *const FilterFieldMaskProperty = "filterMask";
static const QString FilterFieldOffSymbol = QStringLiteral("line.horizontal.3.decrease.circle");
static const QString FilterFieldOnSymbol = QStringLiteral("line.horizontal.3.decrease.circle.fill");
static const QString FilterFieldSymbolDescription = QStringLiteral("Filter file extension");

// The interface's faintest text: the text colour at a quarter strength.
static QColor filterFieldTertiaryLabelColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.26f);
    return color;
}

// The toggle shows its kind's colour while on and a faint grey while off.
static QIcon filterFieldToggleIcon(const QIcon &image, const QColor &tint)
{
    QIcon icon;
    // Both pixmaps live in one icon under the On and Off states, so the button swaps them by
    // itself when its checked state changes.
    icon.addPixmap(TSLSymbolImage::tintedPixmap(image, FilterFieldToggleIconSize, tint), QIcon::Normal, QIcon::On);
    QColor off = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    icon.addPixmap(TSLSymbolImage::tintedPixmap(image, FilterFieldToggleIconSize, off), QIcon::Normal, QIcon::Off);
    return icon;
}

static QToolButton *makeFilterFieldButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Without focus of its own, a click on a button leaves the keyboard in the text.
    button->setFocusPolicy(Qt::NoFocus);
    // A child widget would otherwise inherit the line edit's text cursor.
    button->setCursor(Qt::ArrowCursor);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    return button;
}

TSFilterField::TSFilterField(QWidget *parent)
    : QLineEdit(parent)
{
    m_searchButton = makeFilterFieldButton(this);
    m_searchButton->setAccessibleName(FilterFieldSymbolDescription);
    m_searchButton->setToolTip(FilterFieldSymbolDescription);
    connect(m_searchButton, &QToolButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->filterExtensionButtonAction(this);
    });
    m_cancelButton = makeFilterFieldButton(this);
    m_cancelButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark.circle")));
    m_cancelButton->setAccessibleName(tr("Clear"));
    m_cancelButton->hide();
    connect(m_cancelButton, &QToolButton::clicked, this, [this] {
        clear();
        // clear() emits textChanged() but not textEdited(), which Qt keeps for the user's edits.
        // It is emitted by hand so that listeners treat the click as an edit; the empty text keeps
        // the handler below from reporting a search start.
        Q_EMIT textEdited(QString());
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_cancelButton->setVisible(!text.isEmpty());
        layOutButtons();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The field only reads m_searching here. Until setSearching(true) is called, each further
        // non-empty edit notifies the delegate again.
        if (!m_searching && !text.isEmpty() && m_delegate)
            m_delegate->searchFieldDidStartSearching(this);
    });
    updateLeftFilterButtonImages();
    layOutButtons();
}

// The part shared by both addFilterButtonWithMask() overloads, which then set the icon. The new
// toggle is on but hidden, so it counts in filterButtonsMaskState() before setShownButtonsMask()
// ever shows it.
QToolButton *TSFilterField::makeFilterButton(int mask, const QString &toolTip)
{
    QToolButton *button = makeFilterFieldButton(this);
    button->setCheckable(true);
    button->setChecked(true);
    button->setIconSize(QSize(FilterFieldToggleIconSize, FilterFieldToggleIconSize));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setProperty(FilterFieldMaskProperty, mask);
    button->hide();
    // The click's own toggle has happened when clicked() arrives.
    connect(button, &QToolButton::clicked, this,
            [this] { filterButtonClicked(QApplication::keyboardModifiers() & Qt::AltModifier); });
    m_filterButtons.append(button);
    layOutButtons();
    return button;
}

QToolButton *TSFilterField::addFilterButtonWithMask(int mask, const QIcon &image, const QColor &tintColor,
                                                    const QString &toolTip)
{
    QToolButton *button = makeFilterButton(mask, toolTip);
    button->setIcon(filterFieldToggleIcon(image, tintColor));
    return button;
}

QToolButton *TSFilterField::addFilterButtonWithMask(int mask, const QPixmap &onImage, const QPixmap &offImage,
                                                    const QString &toolTip)
{
    QToolButton *button = makeFilterButton(mask, toolTip);
    QIcon icon;
    icon.addPixmap(onImage, QIcon::Normal, QIcon::On);
    icon.addPixmap(offImage, QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
    // Replaces the default toggle size with the off image's logical size, so that the given images
    // set the dimensions.
    button->setIconSize(offImage.deviceIndependentSize().toSize());
    return button;
}

// Does by code what a click does. setChecked() does not emit clicked(), so the handler is called
// directly, and the alternate flag stands in for the Alt key.
void TSFilterField::clickFilterButton(QToolButton *button, bool alternate)
{
    button->setChecked(!button->isChecked());
    filterButtonClicked(alternate);
}

// With Alt every toggle is inverted after the click's own: from all on, the clicked kind alone stays on.
void TSFilterField::filterButtonClicked(bool alternate)
{
    // With A, B and C on, Alt-clicking A first gives off, on, on, and the inversion gives on, off,
    // off. Alt-clicking A again turns all three back on.
    if (alternate) {
        for (QToolButton *toggle : std::as_const(m_filterButtons))
            toggle->setChecked(!toggle->isChecked());
    }
    // Told once, after every toggle has its final state, so the delegate can read
    // filterButtonsMaskState() right away.
    if (m_delegate)
        m_delegate->filterFieldButtonAction(this);
}

// Needs the exact mask, not a shared bit. If two toggles carry the same mask, the one added first
// is found; without a match the result is null.
QToolButton *TSFilterField::filterButtonWithMask(int mask) const
{
    for (QToolButton *button : m_filterButtons) {
        if (button->property(FilterFieldMaskProperty).toInt() == mask)
            return button;
    }
    return nullptr;
}

int TSFilterField::filterButtonsMaskState() const
{
    int mask = 0;
    // Hidden toggles count as well: masks 1 and 4 on give 5, whether or not they show.
    for (const QToolButton *button : m_filterButtons) {
        if (button->isChecked())
            mask |= button->property(FilterFieldMaskProperty).toInt();
    }
    return mask;
}

void TSFilterField::setFilterButtonsMaskState(int mask)
{
    // The delegate is not told, since setChecked() emits no clicked(). One shared bit is enough: a
    // toggle tagged 6 goes on for mask 2.
    for (QToolButton *button : std::as_const(m_filterButtons))
        button->setChecked(button->property(FilterFieldMaskProperty).toInt() & mask);
}

void TSFilterField::setShownButtonsMask(int mask)
{
    QList<QToolButton *> shown;
    for (QToolButton *button : std::as_const(m_filterButtons)) {
        const int tag = button->property(FilterFieldMaskProperty).toInt();
        // Stricter than the checked state: a toggle tagged 6 needs both bits, so mask 2 does not
        // show it.
        if ((tag & mask) == tag)
            shown.append(button);
    }
    // Visibility must be settled before the layout below, which leaves hidden toggles out. Checked
    // states stay as they are.
    for (QToolButton *button : std::as_const(m_filterButtons))
        button->setVisible(shown.size() >= 2 && shown.contains(button));
    layOutButtons();
}

void TSFilterField::setFilteringExtensions(bool filtering)
{
    if (m_filteringExtensions == filtering)
        return;
    m_filteringExtensions = filtering;
    // Must come before setChecked(), which has no effect on a button that is not checkable.
    m_searchButton->setCheckable(true);
    m_searchButton->setChecked(filtering);
    updateSearchButtonImage();
}

// The symbol follows the font: two points larger, medium weight.
void TSFilterField::updateLeftFilterButtonImages()
{
    // A 13-point font gives a symbol of 15 by 15.
    const int size = int(std::lround(font().pointSizeF() + 2));
    m_leftFilterButtonOffImage = TSLSymbolImage::iconForSymbol(FilterFieldOffSymbol).pixmap(size, size);
    m_leftFilterButtonOnImage = TSLSymbolImage::iconForSymbol(FilterFieldOnSymbol).pixmap(size, size);
    m_searchButton->setIconSize(QSize(size, size));
    updateSearchButtonImage();
}

void TSFilterField::updateSearchButtonImage()
{
    // The stored pixmaps stay untinted, so a new palette or filter state can be applied from here
    // without rendering the symbols again.
    const QPixmap image = m_filteringExtensions
        ? ts_tintedImageWithColor(m_leftFilterButtonOnImage, palette().color(QPalette::Highlight))
        : ts_tintedImageWithColor(m_leftFilterButtonOffImage, filterFieldTertiaryLabelColor(palette()));
    m_searchButton->setIcon(QIcon(image));
}

QRectF TSFilterField::searchButtonRect() const
{
    return {FilterFieldButtonInset, (height() - FilterFieldButtonBox) / 2, FilterFieldButtonBox, FilterFieldButtonBox};
}

// In a field 30 high the button's place is (2, 4) with size 22 by 22. Moved and grown it is (-3,
// 1.5) with size 26 by 26, and rounding outwards to whole pixels gives (-3, 1) with size 26 by 27.
QRect TSFilterField::searchButtonBounds() const
{
    return searchButtonRect().translated(-3, -0.5).adjusted(-2, -2, 2, 2).toAlignedRect();
}

QRectF TSFilterField::filterButtonsBaseRect() const
{
    return {width() - FilterFieldButtonInset - FilterFieldButtonBox, (height() - FilterFieldButtonBox) / 2,
            FilterFieldButtonBox, FilterFieldButtonBox};
}

static QToolButton *firstVisibleFilterButton(const QList<QToolButton *> &buttons)
{
    return !buttons.isEmpty() && !buttons.first()->isHidden() ? buttons.first() : nullptr;
}

QRectF TSFilterField::cancelButtonBounds() const
{
    QRectF rect = filterButtonsBaseRect();
    // Reads the toggle's current geometry, so the toggles must have been placed before this is
    // called.
    if (const QToolButton *first = firstVisibleFilterButton(m_filterButtons))
        rect.moveLeft(first->geometry().x() - rect.width());
    return rect;
}

QRectF TSFilterField::searchTextBounds() const
{
    const QRectF search = searchButtonRect();
    const QRectF cancel = filterButtonsBaseRect();
    // The platform's text rectangle runs from just after the search button
    // over the cancel button's place; the field starts it 8 points sooner.
    QRectF text(search.right() + FilterFieldTextGap - 8, 0, cancel.right() - search.right() - FilterFieldTextGap,
                height());
    // The first toggle's left edge, plus 2, replaces the default right end. An edge at 0 or below
    // is ignored, as with a toggle that has not been placed yet.
    if (const QToolButton *first = firstVisibleFilterButton(m_filterButtons); first && first->geometry().x() > 0)
        text.setWidth(first->geometry().x() - text.x() + 2);
    // Room for the cancel button is taken off even while it is hidden. In a field 200 wide without
    // toggles the text runs from 20 to 168.
    text.setWidth(text.width() - cancel.width());
    return text;
}

// The rightmost toggle takes the cancel button's place (moved 7 in and half
// a point up, 8 narrower); each earlier one sits its width and 3 points
// further back, so the row grows towards the leading end.
void TSFilterField::layOutButtons()
{
    // In a field 200 wide the last toggle starts at 183 and is 14 wide; the ones before it start
    // at 166 and 149.
    QRectF frame = filterButtonsBaseRect().translated(7, -0.5);
    frame.setWidth(frame.width() - 8);
    for (auto button = m_filterButtons.crbegin(); button != m_filterButtons.crend(); ++button) {
        // isHidden() tells whether the toggle itself was hidden, unlike isVisible(), which is also
        // false while the window is not shown yet.
        if ((*button)->isHidden())
            continue;
        (*button)->setGeometry(frame.toRect());
        frame.translate(-(frame.width() + 3), 0);
    }
    m_searchButton->setGeometry(searchButtonRect().toRect());
    m_cancelButton->setGeometry(cancelButtonBounds().toRect());
    const QRectF text = searchTextBounds();
    // Turns the text rectangle into distances from both edges: 20 to 168 in a width of 200 gives
    // margins of 20 and 32. Narrow fields are held at zero.
    setTextMargins(std::max(0, int(std::lround(text.left()))), 0, std::max(0, int(std::lround(width() - text.right()))),
                   0);
}

void TSFilterField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateLeftFilterButtonImages();
    else if (event->type() == QEvent::PaletteChange)
        updateSearchButtonImage();
}

void TSFilterField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layOutButtons();
}
