#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QComboBox;
class QWidget;
class TSLImageComparisonView;
class TSLImageFlicker;
class TSToolbarItem;
class TSToolbarSegmentedControl;
class TSToolbarSliderItem;

// The bottom toolbar's controls of the four comparison modes: the Two-Up
// orientation, the A/B chooser with the flicker's play button and interval,
// the Split line presets, and the Difference mask's opacity and rendition.
// They are made anew for each mode shown, send their actions to the target
// (the image scope) and show the comparison view's state. Owned by the
// image scope; the controls belong to the toolbar that shows them. Main
// thread only.
class TSLImageComparisonModeControls : public QObject
{
    Q_OBJECT

public:
    TSLImageComparisonModeControls(QObject *actionTarget, const TSLImageFlicker &flicker);

    // The controls of the mode, made anew, in their order on the toolbar.
    QList<QWidget *> makeControlsForMode(quint64 mode);
    // Selects what the view shows in whichever controls exist.
    void showViewState(const TSLImageComparisonView &view);
    void showTwoUpVertical(bool vertical);
    void showSourceImage(quint64 source);
    void showDifferenceMode(quint64 mode);
    void showDifferenceMaskOpacity(double opacity);
    void showFlickerState();
    void showIntervalKey(const QString &key);

    // The controls that work on a pair are enabled with two images only.
    void setTwoImages(bool twoImages);
    // Whether one of these controls may be used in the mode; none for a control of another.
    std::optional<bool> validate(const TSToolbarSegmentedControl *control, quint64 mode, bool twoImages) const;

    TSToolbarSliderItem *alphaSliderToolbarItem() const { return m_alphaSliderToolbarItem; }
    // The opacity slider's end buttons: the slider moves to its end and sends its action.
    Q_INVOKABLE void moveAlphaSliderToMinimum(QObject *sender = nullptr);
    Q_INVOKABLE void moveAlphaSliderToMaximum(QObject *sender = nullptr);

private:
    void makeTwoUpControls();
    void makeABChooser();
    void makeOneUpControls();
    void makeSplitControls();
    void makeDifferenceControls();
    void moveAlphaSlider(float value);

    QObject *m_target;
    const TSLImageFlicker &m_flicker;
    QPointer<TSToolbarSegmentedControl> m_splitViewOrientationSegmentedControl;
    QPointer<TSToolbarSegmentedControl> m_abChooser;
    QPointer<TSToolbarSegmentedControl> m_playPauseControl;
    QPointer<QComboBox> m_intervalPopUp;
    QPointer<TSToolbarItem> m_intervalToolbarItem;
    QPointer<TSToolbarSegmentedControl> m_maskLineControl;
    QPointer<TSToolbarSliderItem> m_alphaSliderToolbarItem;
    QPointer<TSToolbarSegmentedControl> m_renditionSwitch;
};
