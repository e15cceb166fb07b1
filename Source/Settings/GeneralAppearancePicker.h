#pragma once

#include "TSLSettingsEnumerations.h"

#include <QAbstractButton>
#include <QList>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>

// One tile of the appearance picker: the appearance's picture in a rounded
// frame with a hairline edge and a shadow, a selection ring in the accent
// colour that fades in and out over 0.15 s, and the caption under it,
// semibold and primary while selected. Main thread.
class GeneralAppearanceTile : public QAbstractButton
{
    Q_OBJECT

public:
    GeneralAppearanceTile(AppearanceOverride value, double cornerRadius, QSizeF tileSize, QWidget *parent = nullptr);

    AppearanceOverride value() const { return m_value; }
    bool isSelectedTile() const { return m_selected; }
    void setSelectedTile(bool selected);
    // The ring's opacity, 0 (clear) to 1 (accent colour); moves while animating.
    double ringOpacity() const { return m_ringOpacity; }
    QFont captionFont() const;
    QColor captionColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF tileRect() const;
    void paintPicture(QPainter &painter, const QRectF &tile) const;

    AppearanceOverride m_value;
    double m_cornerRadius;
    QSizeF m_tileSize;
    bool m_selected = false;
    double m_ringOpacity = 0;
    QVariantAnimation m_ringAnimation;
};

// The row of the three appearance tiles, System, Light and Dark, 12 points
// apart. A click on a tile selects it and reports it; the pane stores it.
// Main thread.
class GeneralAppearancePicker : public QWidget
{
    Q_OBJECT

public:
    GeneralAppearancePicker(double cornerRadius, QSizeF tileSize, QWidget *parent = nullptr);

    AppearanceOverride selection() const { return m_selection; }
    void setSelection(AppearanceOverride selection);
    GeneralAppearanceTile *tile(AppearanceOverride value) const;

signals:
    void selectionChanged(AppearanceOverride selection);

private:
    AppearanceOverride m_selection = AppearanceOverride::followSystem;
    QList<GeneralAppearanceTile *> m_tiles;
};
