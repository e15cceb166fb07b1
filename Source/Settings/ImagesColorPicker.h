#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

// A named colour the colour pickers offer, written as "#rrggbb".
struct PresetColor
{
    QString name;
    QString hexString;

    QColor color() const;
    bool operator==(const PresetColor &) const = default;

    // White, Gray, Black, Blue, Pink, Red, Yellow, Green: every picker's list.
    static const QList<PresetColor> &standardPresets();
};

// One round colour swatch: a disc with a thin border (stronger when
// selected) and, when selected, a centred dot that stays visible on the
// colour. Disabled, it is faded and its saturation scaled down. Main thread.
class ColorCircle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Size = 14;
    static constexpr int DotSize = 5;

    ColorCircle(QColor color, QString name, bool selected, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setPressed(bool pressed);

    // Black on light colours (brightness above 0.8), white on the others.
    static QColor selectionDotColor(const QColor &color);
    // The colour as a disabled circle fills with it: saturation times 0.34.
    static QColor disabledFillColor(const QColor &color);

    QSize sizeHint() const override { return {Size, Size}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    bool m_selected;
    bool m_pressed = false;
};

// A row of preset colour circles, the current colour marked; an "Other"
// circle after them when the current colour is none of the presets, which
// opens the colour dialog. An optional Markdown label follows. Choosing
// reports the colour; the owner stores it. Main thread.
class ImagesColorPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CircleSpacing = 6;

    ImagesColorPicker(QList<PresetColor> presetColors, const QString &markdownLabel = {}, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    const QList<ColorCircle *> &presetCircles() const { return m_presetCircles; }
    // The circle of a colour no preset has; null while a preset is chosen.
    ColorCircle *otherCircle() const { return m_otherCircle; }

signals:
    void colorChosen(const QColor &color);

private:
    void chooseOtherColor();

    QList<PresetColor> m_presetColors;
    QColor m_color;
    QList<ColorCircle *> m_presetCircles;
    ColorCircle *m_otherCircle = nullptr;
    QWidget *m_circleRow;
};
