#pragma once

#include "TSLSettingsContainer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The Develop settings pane: the context lines kept around changes when
// unchanged lines collapse, whether a comparison first shows plain text or
// reports interim results, the diffing algorithm and its time limit. The
// time limit is stored when the user lets go of its slider. Main thread.
class DevelopPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 160;
    static constexpr int MinimumTimeout = 15;
    static constexpr int MaximumTimeout = 120;
    static constexpr int TimeoutStep = 15;

    explicit DevelopPane(QWidget *parent = nullptr);

    QComboBox *contextLinesPicker() const { return m_contextLinesPicker; }
    QCheckBox *initiallyShowPlainTextBox() const { return m_initiallyShowPlainText; }
    QCheckBox *reportsInterimBox() const { return m_reportsInterim; }
    QComboBox *algorithmPicker() const { return m_algorithmPicker; }
    QSlider *timeoutSlider() const { return m_timeoutSlider; }
    QLabel *timeoutLabel() const { return m_timeoutLabel; }
    // The slider's value, in seconds.
    int diffingTimeoutSeconds() const;

private:
    QWidget *makeDiffingColumn();
    void storeTimeout();

    QComboBox *m_contextLinesPicker;
    QCheckBox *m_initiallyShowPlainText = nullptr;
    QCheckBox *m_reportsInterim = nullptr;
    QComboBox *m_algorithmPicker = nullptr;
    QSlider *m_timeoutSlider = nullptr;
    QLabel *m_timeoutLabel = nullptr;
};
