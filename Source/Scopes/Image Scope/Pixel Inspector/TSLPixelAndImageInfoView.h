#pragma once

#include "TSLCollapsibleHeaderView.h"
#include "TSLRichText.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <optional>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class TSLInfoValueField;
class TSLPixelColorView;

// The folding info section of one image: its badge and the sampled pixel's
// channel values in the header; the coordinate, size, format, value range
// and colour space in labelled rows beneath. The range is one string or a
// grid of a row per channel, "minimum … maximum". The format and the grid
// are set smaller rather than cut when the panel is narrow. Main thread.
class TSLPixelAndImageInfoView : public TSLCollapsibleHeaderView
{
    Q_OBJECT

public:
    static constexpr double ContentLeadingInset = 25;

    explicit TSLPixelAndImageInfoView(const QIcon &headerImage, QWidget *parent = nullptr);

    // None shows "—".
    void showRangeString(const std::optional<TSLRichText> &range);
    // Cells missing from the value lists show "—".
    void showRangeGridWithLabels(const QStringList &labels, const QList<TSLRichText> &minValues,
                                 const QList<TSLRichText> &maxValues);
    void setRangeToolTip(const QString &toolTip);

    TSLPixelColorView *valueView() const { return m_valueView; }
    TSLInfoValueField *coordinateField() const { return m_coordinateField; }
    TSLInfoValueField *sizeField() const { return m_sizeField; }
    TSLInfoValueField *formatField() const { return m_formatField; }
    TSLInfoValueField *rangeField() const { return m_rangeField; }
    QLabel *rangeLabel() const { return m_rangeLabel; }
    TSLInfoValueField *colorField() const { return m_colorField; }
    QWidget *rangeValueContainer() const { return m_rangeValueContainer; }
    // Null while the range shows as one string.
    QWidget *rangeGridView() const { return m_rangeGridView; }
    QLabel *rangeGridFirstLabel() const { return m_rangeGridFirstLabel; }

    // The row labels' text colour: the text toward the panel's background,
    // faint but readable at 4.5:1 in either appearance.
    static QColor rowLabelColor();
    // Gives the label that colour, again whenever the appearance changes.
    static void showInRowLabelColor(QLabel *label);

private:
    QWidget *buildHeaderViewWithImage(const QIcon &image);
    QWidget *buildContentView();
    QWidget *rangeGridViewWithLabels(const QStringList &labels, const QList<TSLRichText> &minValues,
                                     const QList<TSLRichText> &maxValues);
    void removeRangeGrid();
    void fitRangeGrid();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TSLPixelColorView *m_valueView = nullptr;
    TSLInfoValueField *m_coordinateField = nullptr;
    TSLInfoValueField *m_sizeField = nullptr;
    TSLInfoValueField *m_formatField = nullptr;
    TSLInfoValueField *m_rangeField = nullptr;
    QLabel *m_rangeLabel = nullptr;
    TSLInfoValueField *m_colorField = nullptr;
    QWidget *m_rangeValueContainer = nullptr;
    QVBoxLayout *m_rangeValueLayout = nullptr;
    QWidget *m_rangeGridView = nullptr;
    QLabel *m_rangeGridFirstLabel = nullptr;
};
