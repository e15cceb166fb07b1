#pragma once

#include "TSLSettingsEnumerations.h"

#include <QColor>
#include <QWidget>

class ImagesColorPicker;
class QLabel;
class QRadioButton;

// One preview tile of a checker size: a 36-point rounded square of cells in
// the primary colour and grey, outlined by whether it is chosen and
// enabled. Main thread.
class CheckerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TileSize = 36;

    CheckerView(ImageScopeCheckerPatternSize size, QWidget *parent = nullptr);

    // Cells per side of the tile: 6 small, 4 medium, 3 large.
    static int squaresForSize(ImageScopeCheckerPatternSize size);
    // The outline's width for a tile chosen or not, enabled or not.
    static double outlineWidth(bool selected, bool enabled);

    ImageScopeCheckerPatternSize size() const { return m_size; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setPrimaryColor(const QColor &color);
    QColor primaryColor() const { return m_primaryColor; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ImageScopeCheckerPatternSize m_size;
    bool m_selected = false;
    QColor m_primaryColor;
};

// How transparent areas of images show: a solid colour or a checkerboard,
// the colour (while the image background uses fixed colours) and the
// checker size on live tiles. Every choice is stored at once. Main thread.
class ImagesTransparencyView : public QWidget
{
    Q_OBJECT

public:
    // The colour the tiles preview: the user's checker colour while the image
    // background uses fixed colours, else the light or dark checker colour.
    static QColor effectiveCheckerPatternPrimaryColor(ImageScopeBackgroundRendering rendering, bool darkAppearance,
                                                      const QColor &primary, const QColor &primaryLight,
                                                      const QColor &primaryDark);

    explicit ImagesTransparencyView(QWidget *parent = nullptr);

    QRadioButton *solidColorButton() const { return m_solidColor; }
    QRadioButton *checkerPatternButton() const { return m_checkerPattern; }
    ImagesColorPicker *colorPicker() const { return m_colorPicker; }
    QWidget *colorRow() const { return m_colorRow; }
    QWidget *patternSizeRow() const { return m_patternSizeRow; }
    const QList<CheckerView *> &checkerTiles() const { return m_tiles; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QRadioButton *m_solidColor;
    QRadioButton *m_checkerPattern;
    QWidget *m_colorRow;
    ImagesColorPicker *m_colorPicker;
    QWidget *m_patternSizeRow;
    QLabel *m_patternSizeLabel;
    QList<CheckerView *> m_tiles;
};
