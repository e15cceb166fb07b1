#pragma once

#include "TSLSettingsContainer.h"

class HelpButtonWithPopover;
class ImagesColorPicker;
class ImagesTransparencyView;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class TSLSegmentedPicker;

// The viewer's background: following the appearance, or a grey of the
// user's level (0 % black to 100 % white), whose row is faded and inert
// while the appearance decides. Main thread.
class ImagesBackgroundView : public QWidget
{
    Q_OBJECT

public:
    // The grey level as the row shows it: "0%", "50%", "100%".
    static QString grayPercentageText(double value);

    explicit ImagesBackgroundView(QWidget *parent = nullptr);

    QRadioButton *followAppearanceButton() const { return m_followAppearance; }
    QRadioButton *specificValueButton() const { return m_specificValue; }
    QSlider *graySlider() const { return m_graySlider; }
    QLabel *grayPercentage() const { return m_grayPercentage; }
    QWidget *grayRow() const { return m_grayRow; }

private:
    QRadioButton *m_followAppearance;
    QRadioButton *m_specificValue;
    QWidget *m_grayRow;
    QSlider *m_graySlider;
    QLabel *m_grayPercentage;
};

// The zoom behaviour of image comparisons with the description of the
// current choice. Main thread.
class ImagesZoomView : public QWidget
{
    Q_OBJECT

public:
    explicit ImagesZoomView(double width, QWidget *parent = nullptr);

    TSLSegmentedPicker *picker() const { return m_picker; }
    QLabel *description() const { return m_description; }

private:
    TSLSegmentedPicker *m_picker;
    QLabel *m_description;
};

// Absolute or proportional highlighting of differences, with its
// description. Main thread.
class ImagesDifferenceView : public QWidget
{
    Q_OBJECT

public:
    explicit ImagesDifferenceView(double width, QWidget *parent = nullptr);

    TSLSegmentedPicker *picker() const { return m_picker; }
    QLabel *description() const { return m_description; }

private:
    TSLSegmentedPicker *m_picker;
    QLabel *m_description;
};

// The Images settings pane: background, transparency, alignment, zoom,
// navigator, pixel comparison, how differences render and in which colours.
// Each control stores its key at once; the image comparisons follow the keys.
// Main thread.
class ImagesPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 160;

    ImagesPane(double width, double shorterWidth, QWidget *parent = nullptr);

    ImagesBackgroundView *backgroundView() const { return m_backgroundView; }
    ImagesTransparencyView *transparencyView() const { return m_transparencyView; }
    QCheckBox *automaticAlignmentBox() const { return m_automaticAlignment; }
    ImagesZoomView *zoomView() const { return m_zoomView; }
    QCheckBox *showNavigatorBox() const { return m_showNavigator; }
    QCheckBox *showPixelInspectorBox() const { return m_showPixelInspector; }
    // Shown only while the pixel comparison opens by itself and the file history shows.
    HelpButtonWithPopover *pixelComparisonHelp() const { return m_pixelComparisonHelp; }
    ImagesDifferenceView *differenceView() const { return m_differenceView; }
    ImagesColorPicker *differentColorPicker() const { return m_differentColorPicker; }
    ImagesColorPicker *sameColorPicker() const { return m_sameColorPicker; }

private:
    QWidget *makePixelComparisonRow();
    QWidget *makeColoringColumn(double width);

    ImagesBackgroundView *m_backgroundView;
    ImagesTransparencyView *m_transparencyView;
    QCheckBox *m_automaticAlignment;
    ImagesZoomView *m_zoomView;
    QCheckBox *m_showNavigator;
    QCheckBox *m_showPixelInspector = nullptr;
    HelpButtonWithPopover *m_pixelComparisonHelp = nullptr;
    ImagesDifferenceView *m_differenceView;
    ImagesColorPicker *m_differentColorPicker = nullptr;
    ImagesColorPicker *m_sameColorPicker = nullptr;
};
