#pragma once

#include "TSLSettingsContainer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The syntax colouring threshold of the Advanced pane: a slider over six
// steps of text length (250 KB to 5 MB, then none) stored under
// "TSPlainTextRepLargeFileThreshold", with the step's label. Main thread.
class SyntaxColoringThresholdView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int NoThresholdPosition = 5;

    // The slider position of a stored threshold: the first step at least as
    // large (the largest above 5 MB); NoThresholdPosition below 1.
    static int positionForThreshold(qint64 threshold);
    static qint64 thresholdForPosition(int position);
    // "250 KB", "2.5 MB" (decimal units), "None" at NoThresholdPosition.
    static QString labelForPosition(int position);
    // A byte count in decimal units, as a file size is given to users.
    static QString fileStyleByteCount(qint64 bytes);

    explicit SyntaxColoringThresholdView(QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QLabel *stepLabel() const { return m_stepLabel; }

private:
    QSlider *m_slider;
    QLabel *m_stepLabel;
};

// The Advanced settings pane: how many recent documents are remembered, the
// text length above which syntax colouring does not start by itself, and
// whether windows animate. Main thread.
class AdvancedPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 180;
    // The recent-documents item that stores nothing and stands for the system's count.
    static constexpr qint64 SystemItemData = -1;

    AdvancedPane(double pickerWidth, double maxRightColumnWidth, qint64 systemRecentDocumentsLimit,
                 QWidget *parent = nullptr);

    QComboBox *recentDocumentsPicker() const { return m_recentDocumentsPicker; }
    SyntaxColoringThresholdView *thresholdView() const { return m_thresholdView; }
    QCheckBox *reduceAnimationsBox() const { return m_reduceAnimations; }

private:
    QComboBox *m_recentDocumentsPicker;
    SyntaxColoringThresholdView *m_thresholdView;
    QCheckBox *m_reduceAnimations;
};
