#pragma once

#include "TSColorList.h"

#include "PYBindings.h"
#include "PYKeyValueBinding.h"

#include <QColor>
#include <QComboBox>
#include <QIcon>

#include <memory>

class QColorDialog;

inline const QString TSColorChooserCurrentColorBinding = QStringLiteral("currentColor");

// A pop-up button for one colour: the presets of a colour list, each with a
// swatch, then "Custom…", which opens the one shared colour panel for this
// button. The chosen colour is currentColor; when it is bound ("currentColor",
// usually through a colour transformer) every new colour is written back
// through the binding. Only one chooser drives the panel at a time; choosing
// a preset, or leaving, closes the panel for its own chooser only. Owned by
// its parent widget; main thread only.
class TSColorChooserPopUpButton : public QComboBox, public PYKeyValueBinding
{
    Q_OBJECT

public:
    static constexpr int CustomItemTag = 667;
    static inline const QString ColorsMenuTitle = QStringLiteral("Colors Menu");
    static inline const QString AssociatedColorChooserKey = QStringLiteral("associatedColorChooserPopUpButton");
    // The roles of an item: its colour (none for a missing one), its tag, its mark.
    static constexpr int ColorRole = Qt::UserRole + 1;
    static constexpr int TagRole = Qt::UserRole + 2;

    explicit TSColorChooserPopUpButton(QWidget *parent = nullptr);
    ~TSColorChooserPopUpButton() override;

    const std::shared_ptr<const TSColorList> &presetColorList() const { return m_presetColorList; }
    void setPresetColorList(std::shared_ptr<const TSColorList> list);
    const QColor &currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor &color);
    const QColor &customColor() const { return m_customColor; }
    void setCustomColor(const QColor &color);
    bool isChangingCustomColor() const { return m_changingCustomColor; }

    // The rows marked as chosen (the pop-up's state column).
    bool isItemMarked(int index) const;
    void regenerateMenuPreservingSelection(bool preserve);
    // As "Custom…" was chosen: the shared panel opens for this button.
    void customMenuItemAction();
    // Closes the shared panel when this button drives it.
    void clearColorPanel();

    // A swatch of 24 × 12 points with pictures at scales 1 and 2; purple for a missing colour.
    static QIcon ts_imageForColor(const QColor &color);
    // The shared panel, made on first use when asked; the button driving it, if any.
    static QColorDialog *sharedColorPanel(bool create);
    static TSColorChooserPopUpButton *colorPanelAssociatedButton();

    bool bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options = {});
    void unbind(const QString &binding);
    QVariantMap infoForBinding(const QString &binding) const override;
    void setInfo(const QVariantMap &info, const QString &binding) override;

Q_SIGNALS:
    void currentColorChanged(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void addColorItem(const QColor &color, const QString &title);
    void popUpButtonSelectionChanged();
    void updateMenuItemCheckboxState();
    void colorPanelAction();
    int indexOfColor(const QColor &color) const;

    std::shared_ptr<const TSColorList> m_presetColorList;
    QColor m_currentColor;
    QColor m_customColor;
    bool m_changingCustomColor = false;
    bool m_rebuilding = false;
    PYBindings m_bindings;
};
