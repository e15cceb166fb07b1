/*
 * Holds the state of the alignment panel and hands out its controls. The owner pushes modes,
 * anchor, offsets and confidences in through the setters, and the panel keeps the last value of
 * each so that the getters answer without touching a widget. The user's choices leave through the
 * delegate as an anchor, a mode or a manual transform. Modes and anchors travel as plain quint64
 * numbers, the same ones the delegate methods carry.
 */
#pragma once

#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>

// Forward declarations are enough here because the header only stores and returns pointers to
// these classes. Code that calls into a returned control has to include that control's own header.
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSLImageAlignmentControl;
class TSLImageAlignmentViewControllerDelegate;

// The panel of the alignment popover: position alignment, manual (an anchor
// on the nine-position grid) or automatic (the registered translation),
// switched by a switch; perspective alignment when one was found; X and Y
// offsets of image B with a reset; the confidence of each candidate and a
// mark on the automatic choice. It computes nothing: its owner sets the
// properties and applies what the delegate hears. Built in code. Main thread only.
class TSLImageAlignmentViewController : public QWidget
{
    Q_OBJECT

public:
    // Being inline, this is one object shared by every source file that includes the header. The
    // text names a place in the settings, so it has to follow if that page is renamed or moved.
    static inline const QString AutomaticAlignmentDisabledText
        = QStringLiteral("Automatic alignment is disabled. Enable it in Settings > Images.");

    explicit TSLImageAlignmentViewController(QWidget *parent = nullptr);

    // A plain pointer, null until set, and not cleared when the delegate is destroyed. Whoever
    // sets it has to keep the delegate alive for as long as the panel may report to it, or set
    // null first. TSLImageComparisonAlignment is one class that can be passed here.
    TSLImageAlignmentViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLImageAlignmentViewControllerDelegate *delegate) { m_delegate = delegate; }

    bool imageAlignmentAdjustable() const { return m_imageAlignmentAdjustable; }
    void setImageAlignmentAdjustable(bool adjustable);
    bool offsetAvailable() const { return m_offsetAvailable; }
    void setOffsetAvailable(bool available);
    bool manualConfidenceAvailable() const { return m_manualConfidenceAvailable; }
    void setManualConfidenceAvailable(bool available);
    bool homographicAvailable() const { return m_homographicAvailable; }
    void setHomographicAvailable(bool available);
    quint64 currentAlignmentMode() const { return m_currentAlignmentMode; }
    void setCurrentAlignmentMode(quint64 mode);
    quint64 currentAlignment() const { return m_currentAlignment; }
    // Anchors run from 0 to 8 as in TSLImageAnchorAlignment: 0 is the centre and the initial
    // value, 2 is top left, 8 is left.
    void setCurrentAlignment(quint64 anchor);
    double offsetConfidence() const { return m_offsetConfidence; }
    void setOffsetConfidence(double confidence);
    double manualConfidence() const { return m_manualConfidence; }
    void setManualConfidence(double confidence);
    double homographicConfidence() const { return m_homographicConfidence; }
    void setHomographicConfidence(double confidence);
    // Held apart from the current mode, so the mark can stay on the automatic choice while the
    // user looks at another candidate.
    quint64 autoSelectedMode() const { return m_autoSelectedMode; }
    void setAutoSelectedMode(quint64 mode);
    QPointF suggestedOffset() const { return m_suggestedOffset; }
    void setSuggestedOffset(QPointF offset);
    // Has no public setter, unlike the suggested offset; from outside it can only be read.
    QPointF userOffset() const { return m_userOffset; }
    QTransform currentManualTransform() const { return m_currentManualTransform; }
    void setCurrentManualTransform(const QTransform &transform);
    // Looks at the mode in use and not at the automatic choice: with a current mode of 1 (anchor)
    // and an automatically selected mode of 2 the answer is false. The initial mode 0 gives false
    // as well.
    bool useAutomaticAlignment() const { return m_currentAlignmentMode == 2; }

    // The verdict on a perspective match of that confidence (0 to 1), and
    // whether the pair is shown so aligned: a match found is not one applied.
    static QString perspectiveVerdict(double confidence, bool applied);

    // The views, for the owner's tests and the popover's focus.
    QRadioButton *positionRadioButton() const { return m_positionRadioButton; }
    QRadioButton *perspectiveRadioButton() const { return m_perspectiveRadioButton; }
    QCheckBox *alignmentModeSwitch() const { return m_alignmentModeSwitch; }
    QPushButton *manualModeButton() const { return m_manualModeButton; }
    QPushButton *automaticModeButton() const { return m_automaticModeButton; }
    QDoubleSpinBox *offsetXField() const { return m_offsetXField; }
    QDoubleSpinBox *offsetYField() const { return m_offsetYField; }
    QPushButton *revertButton() const { return m_revertButton; }
    QLabel *perspectiveConfidenceLabel() const { return m_perspectiveConfidenceLabel; }
    QLabel *automaticAlignmentDisabledLabel() const { return m_automaticAlignmentDisabledLabel; }
    QWidget *anchorContentContainer() const { return m_anchorContentContainer; }
    // Not inline like its neighbours, because turning the QPointer into a plain pointer needs the
    // complete class, which is only declared above.
    TSLImageAlignmentControl *alignmentControl() const;
    QLabel *manualMarkIcon() const { return m_manualMarkIcon; }
    QLabel *automaticMarkIcon() const { return m_automaticMarkIcon; }
    QLabel *perspectiveMarkIcon() const { return m_perspectiveMarkIcon; }

    // Actions of the controls.
    void alignmentModeChanged(QRadioButton *sender);
    // These actions are ordinary public methods and not slots, so they can be connected by member
    // pointer or called directly, but not through the SLOT() macro.
    void alignmentModeSwitchChanged();
    void manualModeButtonClicked();
    void automaticModeButtonClicked();
    void offsetFieldChanged();
    void revertToSuggested();
    void alignmentChanged();

private:
    void buildView();
    void transitionToAlignmentMode(quint64 mode);
    void updateManualTransformFromFields();
    void updateOffsetControls();
    void updateRevertButtonState();
    void updateAlignmentModeSelection();
    void updateSegmentedControlState();
    void updateSuggestions();
    void updateAnchorVisibility();
    void updateAutomaticAlignmentUIState();
    void setSwitchOn(bool on);

    bool m_imageAlignmentAdjustable = false;
    bool m_offsetAvailable = false;
    bool m_manualConfidenceAvailable = false;
    bool m_homographicAvailable = false;
    bool m_isUpdatingOffsetControls = false;
    TSLImageAlignmentViewControllerDelegate *m_delegate = nullptr;
    quint64 m_currentAlignmentMode = 0;
    quint64 m_currentAlignment = 0;
    double m_offsetConfidence = 0;
    double m_manualConfidence = 0;
    double m_homographicConfidence = 0;
    quint64 m_autoSelectedMode = 0;
    QPointF m_suggestedOffset;
    QPointF m_userOffset;
    // Starts as the identity, which moves nothing, in step with the two offsets above that start
    // at (0, 0).
    QTransform m_currentManualTransform;

    // The control pointers are null until the view has been built, and the getters pass them on
    // unchecked.
    QLabel *m_automaticAlignmentDisabledLabel = nullptr;
    QRadioButton *m_positionRadioButton = nullptr;
    QCheckBox *m_alignmentModeSwitch = nullptr;
    QPushButton *m_manualModeButton = nullptr;
    QPushButton *m_automaticModeButton = nullptr;
    QLabel *m_manualMarkIcon = nullptr;
    QLabel *m_automaticMarkIcon = nullptr;
    QLabel *m_perspectiveMarkIcon = nullptr;
    QDoubleSpinBox *m_offsetXField = nullptr;
    QDoubleSpinBox *m_offsetYField = nullptr;
    QPushButton *m_revertButton = nullptr;
    QWidget *m_anchorContentContainer = nullptr;
    QWidget *m_alignmentControlContainer = nullptr;
    // A QPointer turns null by itself when the control is destroyed, which the plain pointers
    // around it do not.
    QPointer<TSLImageAlignmentControl> m_alignmentControl;
    QRadioButton *m_perspectiveRadioButton = nullptr;
    QLabel *m_perspectiveConfidenceLabel = nullptr;
};
