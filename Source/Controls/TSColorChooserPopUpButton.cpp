/*
 * Keeps three things in step: the combo box's current row, the current colour and the one shared
 * colour panel. A row change runs popUpButtonSelectionChanged, which passes the row's colour to
 * setCurrentColor; that selects the matching row, or makes the colour the custom one, and then
 * tells listeners and the binding. Colours from the panel enter through setCustomColor, which
 * rebuilds the menu. These methods call each other in a circle, which ends at their equality
 * tests, while m_rebuilding and m_changingCustomColor hold back reactions to steps in between.
 */
#include "TSColorChooserPopUpButton.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>

static constexpr QSize ColorChooserSwatchSize(24, 12);

// The shared panel and the chooser that drives it (held weakly: a chooser
// that goes away leaves nothing behind).
static QPointer<QColorDialog> &colorChooserSharedPanel()
{
    static QPointer<QColorDialog> panel;
    return panel;
}

static QPixmap colorChooserSwatchAtScale(const QColor &color, int scale)
{
    QPixmap pixmap(ColorChooserSwatchSize * scale);
    // The pixmap has 24 × 12 times scale pixels, 48 × 24 at scale 2, while the painter goes on
    // working in 24 × 12 units, so the same drawing code serves both scales.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRectF bounds(QPointF(0, 0), QSizeF(ColorChooserSwatchSize));
    painter.fillRect(bounds, color);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    // A pen one unit wide is centred on its line; moving the frame in by half a unit keeps all of
    // it inside the swatch.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}

QIcon TSColorChooserPopUpButton::ts_imageForColor(const QColor &color)
{
    const QColor shown = color.isValid() ? color : QColor(128, 0, 128);
    QIcon icon;
    icon.addPixmap(colorChooserSwatchAtScale(shown, 1));
    icon.addPixmap(colorChooserSwatchAtScale(shown, 2));
    return icon;
}

QColorDialog *TSColorChooserPopUpButton::sharedColorPanel(bool create)
{
    QPointer<QColorDialog> &panel = colorChooserSharedPanel();
    if (!panel && create) {
        panel = new QColorDialog;
        // Closing only hides the panel, so the next chooser finds the same one. It has no buttons
        // to confirm with: colours take effect as they change.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel->setModal(false);
    }
    return panel;
}

TSColorChooserPopUpButton *TSColorChooserPopUpButton::colorPanelAssociatedButton()
{
    QColorDialog *panel = sharedColorPanel(false);
    return panel ? qobject_cast<TSColorChooserPopUpButton *>(
               panel->property(qPrintable(AssociatedColorChooserKey)).value<QObject *>())
                 : nullptr;
}

TSColorChooserPopUpButton::TSColorChooserPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    setIconSize(ColorChooserSwatchSize);
    view()->setAccessibleName(ColorsMenuTitle);
    view()->setObjectName(ColorsMenuTitle);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_rebuilding)
            popUpButtonSelectionChanged();
    });
    // Unlike currentIndexChanged, activated comes only from the user, and also when the current
    // row is picked again. So "Custom…" can reopen the panel, and selecting that row from code
    // does not open it.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (itemData(index, TagRole).toInt() == CustomItemTag)
            customMenuItemAction();
    });
    // This also makes dark gray the current colour: the menu then has just the custom row, which
    // is current, so setCustomColor runs the selection handler itself.
    setCustomColor(QColor(Qt::darkGray));
    regenerateMenuPreservingSelection(true);
}

TSColorChooserPopUpButton::~TSColorChooserPopUpButton()
{
    clearColorPanel();
}

void TSColorChooserPopUpButton::addColorItem(const QColor &color, const QString &title)
{
    addItem(ts_imageForColor(color), title);
    const int index = count() - 1;
    if (color.isValid())
        setItemData(index, color, ColorRole);
}

void TSColorChooserPopUpButton::regenerateMenuPreservingSelection(bool preserve)
{
    // Colour and tag must be read before clear() removes the rows that hold them.
    const QColor remembered = currentIndex() >= 0 ? itemData(currentIndex(), ColorRole).value<QColor>() : QColor();
    const int rememberedTag = currentIndex() >= 0 ? itemData(currentIndex(), TagRole).toInt() : 0;
    // Clearing, adding and selecting rows below all change the current index; without this flag
    // each change would be taken for a new choice and overwrite the current colour.
    m_rebuilding = true;
    clear();
    if (m_presetColorList) {
        for (const auto &[name, color] : m_presetColorList->entries())
            addColorItem(color, name);
        if (!m_presetColorList->entries().empty())
            insertSeparator(count());
    }
    addItem(ts_imageForColor(m_customColor), tr("Custom…"));
    setItemData(count() - 1, m_customColor, ColorRole);
    setItemData(count() - 1, CustomItemTag, TagRole);
    // The new menu shows the chosen colour's row without choosing anything anew.
    const int chosen = rememberedTag == CustomItemTag ? count() - 1 : indexOfColor(m_currentColor);
    setCurrentIndex(chosen >= 0 ? chosen : count() - 1);
    m_rebuilding = false;
    updateMenuItemCheckboxState();
    if (preserve && remembered.isValid())
        setCurrentColor(remembered);
}

int TSColorChooserPopUpButton::indexOfColor(const QColor &color) const
{
    // Separators and presets without a colour give an invalid QColor, which would compare equal to
    // an invalid argument.
    if (!color.isValid())
        return -1;
    // The first match wins, and presets come before the custom row, so a colour found in both
    // places selects the preset.
    for (int index = 0; index < count(); ++index) {
        if (itemData(index, ColorRole).value<QColor>() == color)
            return index;
    }
    return -1;
}

void TSColorChooserPopUpButton::setPresetColorList(std::shared_ptr<const TSColorList> list)
{
    if (list == m_presetColorList)
        return;
    m_presetColorList = std::move(list);
    regenerateMenuPreservingSelection(true);
}

void TSColorChooserPopUpButton::setCustomColor(const QColor &color)
{
    if (color == m_customColor)
        return;
    // While this is set, landing on a preset row does not close the panel. That happens when a
    // colour picked in the panel equals a preset: setCurrentColor then selects the preset's row
    // while the user may still be choosing.
    m_changingCustomColor = true;
    m_customColor = color;
    // Passes false because restoring the remembered colour could undo the change being made.
    regenerateMenuPreservingSelection(false);
    const int custom = findData(CustomItemTag, TagRole);
    // Selecting a row that is already current emits no currentIndexChanged, so the handler is
    // called directly.
    if (custom == currentIndex())
        popUpButtonSelectionChanged();
    else
        setCurrentIndex(custom);
    m_changingCustomColor = false;
}

void TSColorChooserPopUpButton::setCurrentColor(const QColor &color)
{
    if (color == m_currentColor)
        return;
    // Must be stored before a row is selected. Both branches below can come back here through
    // popUpButtonSelectionChanged with the same colour, and the test above then ends that inner
    // call, so the signal is emitted once for one change.
    m_currentColor = color;
    const int index = indexOfColor(color);
    if (index >= 0)
        setCurrentIndex(index);
    else
        setCustomColor(color);
    updateMenuItemCheckboxState();
    Q_EMIT currentColorChanged(color);
    if (!infoForBinding(TSColorChooserCurrentColorBinding).isEmpty())
        setValueForBinding(color, TSColorChooserCurrentColorBinding);
}

void TSColorChooserPopUpButton::popUpButtonSelectionChanged()
{
    const int selected = currentIndex();
    if (selected < 0)
        return;
    setCurrentColor(itemData(selected, ColorRole).value<QColor>());
    updateMenuItemCheckboxState();
    if (itemData(selected, TagRole).toInt() != CustomItemTag && !m_changingCustomColor)
        clearColorPanel();
}

// The custom row is marked while it is chosen; otherwise the first row of the chosen colour.
void TSColorChooserPopUpButton::updateMenuItemCheckboxState()
{
    const int selected = currentIndex();
    int marked = -1;
    if (selected >= 0)
        marked = itemData(selected, TagRole).toInt() == CustomItemTag
            ? selected
            : indexOfColor(itemData(selected, ColorRole).value<QColor>());
    for (int index = 0; index < count(); ++index) {
        // Qt marks separator rows by this accessible description; they get no check state.
        if (itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            continue;
        setItemData(index, index == marked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
}

bool TSColorChooserPopUpButton::isItemMarked(int index) const
{
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TSColorChooserPopUpButton::customMenuItemAction()
{
    QColorDialog *panel = sharedColorPanel(true);
    // Has to come before the property is overwritten, as that is where the previous chooser is
    // found. If it stayed connected, loading this button's colour into the panel would change the
    // other chooser's colour.
    if (TSColorChooserPopUpButton *previous = colorPanelAssociatedButton(); previous && previous != this)
        disconnect(panel, nullptr, previous, nullptr);
    panel->setProperty(qPrintable(AssociatedColorChooserKey), QVariant::fromValue<QObject *>(this));
    // Drops the connection from an earlier opening, so that one colour change does not call
    // colorPanelAction twice.
    disconnect(panel, nullptr, this, nullptr);
    // Set before connecting, so that loading the custom colour does not come back as a choice by
    // the user.
    panel->setCurrentColor(m_customColor);
    connect(panel, &QColorDialog::currentColorChanged, this, &TSColorChooserPopUpButton::colorPanelAction);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void TSColorChooserPopUpButton::colorPanelAction()
{
    const QColor color = sharedColorPanel(false) ? sharedColorPanel(false)->currentColor() : QColor();
    if (color.isValid())
        setCustomColor(color);
}

void TSColorChooserPopUpButton::clearColorPanel()
{
    QColorDialog *panel = sharedColorPanel(false);
    // A panel that another chooser has taken over since is left open.
    if (!panel || colorPanelAssociatedButton() != this)
        return;
    disconnect(panel, nullptr, this, nullptr);
    panel->close();
    // The property holds a plain pointer, so it is reset here; the destructor relies on this to
    // leave no pointer to a destroyed button.
    panel->setProperty(qPrintable(AssociatedColorChooserKey), QVariant());
}

void TSColorChooserPopUpButton::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // A chooser taken out of its parent gives up the panel, as it does on destruction.
    if (event->type() == QEvent::ParentChange && !parentWidget())
        clearColorPanel();
}

bool TSColorChooserPopUpButton::bind(const QString &binding, QObject *object, const QString &keyPath,
                                     const QVariantMap &options)
{
    if (binding != TSColorChooserCurrentColorBinding)
        return false;
    m_bindings.bind(binding, object, keyPath, options, [this] {
        const QColor bound = valueForBinding(TSColorChooserCurrentColorBinding).value<QColor>();
        // An invalid bound value is ignored and the current colour stays. A valid one takes the
        // same path as a user's choice, including the write back; if it returns unchanged, the
        // equality test in setCurrentColor stops it.
        if (bound.isValid())
            setCurrentColor(bound);
    });
    return true;
}

void TSColorChooserPopUpButton::unbind(const QString &binding)
{
    m_bindings.unbind(binding);
}

QVariantMap TSColorChooserPopUpButton::infoForBinding(const QString &binding) const
{
    return m_bindings.info(binding);
}

void TSColorChooserPopUpButton::setInfo(const QVariantMap &info, const QString &binding)
{
    m_bindings.setInfo(info, binding);
}
