#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class TSLMonospaceFixedCharacterLabel;

// A round dot of one channel's colour with a hairline border of one device
// pixel. Main thread.
class TSLPixelColorDotView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLPixelColorDotView(QWidget *parent = nullptr);

    // An invalid colour draws a clear dot.
    void setDotColor(const QColor &color);
    QColor dotColor() const { return m_dotColor; }
    // Changes under half a point are ignored.
    void setDiameter(double diameter);
    double diameter() const { return m_diameter; }
    QColor dotBorderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_dotColor;
    double m_diameter = 8;
};

// One channel of a pixel: its dot beside its value, centred on each other.
class TSLPixelColorChannelView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLPixelColorChannelView(const QFont &font, QWidget *parent = nullptr);

    TSLPixelColorDotView *dotView() const { return m_dotView; }
    TSLMonospaceFixedCharacterLabel *valueField() const { return m_valueField; }
    // The channel's name; kept, not drawn.
    QString channelLabel() const { return m_channelLabel; }
    void setChannelLabel(const QString &label) { m_channelLabel = label; }
    // Changes under half a point are ignored.
    void setDotDiameter(double diameter);
    double dotDiameter() const { return m_dotDiameter; }
    double dotValueSpacing() const { return m_dotValueSpacing; }

private:
    QHBoxLayout *m_layout = nullptr;
    TSLPixelColorDotView *m_dotView = nullptr;
    TSLMonospaceFixedCharacterLabel *m_valueField = nullptr;
    QString m_channelLabel;
    double m_dotDiameter = 0;
    double m_dotValueSpacing = 2;
};
