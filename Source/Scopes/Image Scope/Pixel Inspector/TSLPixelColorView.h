#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class TSLPixelColorChannelView;

// One pixel's channel values, one dot and value per channel, on one line:
// set smaller when the view is narrow, flowing onto further lines only when
// the smallest fitting size does not fit either. Values keep a width in characters
// reserved from the range they can take, so a changing value never moves its
// neighbours, and the measured height only grows. Without values it shows
// "—". Main thread.
class TSLPixelColorView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double ChannelSpacing = 10;
    static constexpr double LineSpacing = 2;

    explicit TSLPixelColorView(QWidget *parent = nullptr);

    // An empty list means no values.
    void setChannelValues(const QList<double> &values);
    QList<double> channelValues() const { return m_channelValues; }
    // Labels count only when there is one per value.
    void setChannelLabels(const QStringList &labels);
    QStringList channelLabels() const { return m_channelLabels; }
    // printf-style, for one double; empty picks one from the range or values.
    void setValueFormat(const QString &format);
    QString valueFormat() const { return m_valueFormat; }
    void setValueRangeMin(double minimum);
    void setValueRangeMax(double maximum);
    void setHasValueRange(bool hasRange);

    QList<TSLPixelColorChannelView *> channelViews() const { return m_channelViews; }
    QLabel *placeholderField() const { return m_placeholderField; }
    QFont valueFont() const { return m_valueFont; }
    quint64 reservedValueLength() const { return m_reservedValueLength; }
    QString toolTipFormat() const { return m_toolTipFormat; }
    double lastMeasuredHeight() const { return m_lastMeasuredHeight; }

    QString resolvedValueFormat() const;
    QString stringForValue(double value) const;
    double dotDiameter() const;
    double lineHeight() const;
    static QStringList defaultLabelsForValueCount(qsizetype count);
    // With %1 to %4 for the formatted values.
    static QString toolTipFormatForValueCount(qsizetype count);
    static QColor colorForChannelLabel(const QString &label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildChannels();
    void updateChannelLabels();
    void updateChannelValues();
    void updateToolTipWithFormattedValues(const QStringList &values);
    void updateReservedValueLength();
    void showPlaceholder(bool shown);
    void layoutChannels();
    void fitValuesOnOneLine(double boundsWidth);
    void valuesChanged();
    void rangeChanged();

    QList<double> m_channelValues;
    QStringList m_channelLabels;
    QString m_valueFormat;
    double m_valueRangeMin = 0;
    double m_valueRangeMax = 0;
    bool m_hasValueRange = false;
    QFont m_valueFont;
    QLabel *m_placeholderField = nullptr;
    QList<TSLPixelColorChannelView *> m_channelViews;
    double m_lastMeasuredHeight = 0;
    double m_lastMeasuredWidth = 0;
    quint64 m_reservedValueLength = 0;
    QString m_toolTipFormat;
};
