#pragma once

#include <QFont>
#include <QObject>

#include <optional>

// What the text settings need of the text scope's shared font controller:
// the font, its size, the tab width and the line height, their change
// signals, the preset fonts and storing a font. The text scope's controller
// implements it; the settings never see the text scope itself. Main thread.
class TSTextScopeFontControlling : public QObject
{
    Q_OBJECT

public:
    // The tab widths and point sizes text views can lay out; values outside
    // are brought inside where they are read and written (a negative width
    // would otherwise become an enormous run of spaces).
    static constexpr qint64 MinimumTabWidth = 1;
    static constexpr qint64 MaximumTabWidth = 16;
    static constexpr double MinimumPointSize = 4;
    static constexpr double MaximumPointSize = 288;
    static qint64 clampedTabWidth(qint64 width);
    // None for a size that is not finite.
    static std::optional<double> clampedPointSize(double size);

    using QObject::QObject;

    virtual QFont font() const = 0;
    // Stores the font's description; without one the text editor font of 11 points.
    virtual void updateFont(const std::optional<QFont> &font = std::nullopt) = 0;
    virtual double pointSize() const = 0;
    virtual void setPointSize(double size) = 0;
    virtual qint64 tabWidth() const = 0;
    virtual void setTabWidth(qint64 width) = 0;
    virtual qint64 lineHeightMultipleInPercent() const = 0;
    virtual void setLineHeightMultipleInPercent(qint64 percent) = 0;
    // A font at the current size for a tag of the font menu.
    virtual QFont presetFontForTag(int tag) const = 0;

signals:
    void fontChanged(const QFont &font);
    void pointSizeChanged(double size);
    void tabWidthChanged(qint64 width);
    void lineHeightMultipleInPercentChanged(qint64 percent);
};
