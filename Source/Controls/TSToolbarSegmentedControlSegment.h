#pragma once

#include "TSSegmentedControlSegmentCell.h"
#include "TSWindowStateChange.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QIcon>
#include <QPointer>

class TSToolbarSegmentedControl;

// One button of a toolbar segmented control, drawn by the application: its
// image (or label), hover and press fills, the separator to the next segment,
// and a second image and tool tip while Alt is held, when a click asks the
// receiver to do the alternate action. Sends its own action to its own target
// (a null target means the responder chain). Owned by its control's row;
// main thread only.
class TSToolbarSegmentedControlSegment : public QAbstractButton, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr double PreferredHeight = 22;
    static constexpr double CornerRadius = 5.5;
    static constexpr double InitialMinWidth = 26;
    // The frame's width beyond what the content needs.
    static constexpr int ContentPadding = 8;
    static constexpr int ImagePointSize = 16;
    // Fill alphas of the segment's grey (white under a dark palette, else black).
    static constexpr double HoverFillAlpha = 0.05;
    static constexpr double PressFillAlpha = 0.07;
    static constexpr double SelectedFillAlpha = 0.07;
    static constexpr double SeparatorAlpha = 0.07;
    // Under the desktop's increased contrast: strong fills and separators, no hover tint.
    static constexpr double HighContrastSelectionPressFillAlpha = 0.75;
    static constexpr double HighContrastPressFillAlpha = 0.33;
    static constexpr double HighContrastSelectedFillAlpha = 0.66;
    static constexpr double HighContrastSeparatorAlpha = 0.5;
    static constexpr double SeparatorWidth = 1;
    static constexpr double VerticalSeparatorInset = 4;
    static constexpr double InactiveWindowAlpha = 0.66;

    explicit TSToolbarSegmentedControlSegment(QWidget *parent = nullptr);

    static double preferredHeight() { return PreferredHeight; }

    TSToolbarSegmentedControl *controlView() const;
    void setControlView(TSToolbarSegmentedControl *control);
    int controlType() const { return m_controlType; }
    void setControlType(int controlType) { m_controlType = controlType; }
    int state() const { return m_state; }
    void setState(int state);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray &action) { m_action = action; }

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QString alternateLabel() const { return m_alternateLabel; }
    void setAlternateLabel(const QString &alternateLabel);
    QIcon buttonImage() const { return m_buttonImage; }
    void setButtonImage(const QIcon &image);
    QIcon alternateButtonImage() const { return m_alternateButtonImage; }
    // Stores the image and sizes the segment for it.
    void setAlternateImage(const QIcon &image);
    // Stores the image only.
    void setAlternateButtonImage(const QIcon &image) { m_alternateButtonImage = image; }
    // The image shown now: the alternate one while Alt is held.
    QIcon currentImage() const { return m_shownImage; }

    bool shouldDrawLabelsInButtons() const { return m_shouldDrawLabelsInButtons; }
    void setShouldDrawLabelsInButtons(bool draw);
    // True only while the segment sends its action with Alt held.
    bool shouldDoAlternateAction() const { return m_shouldDoAlternateAction; }
    bool wouldDoAlternateAction() const;
    bool segmentIgnoredInSizeCalculations() const { return m_segmentIgnoredInSizeCalculations; }
    void setSegmentIgnoredInSizeCalculations(bool ignored) { m_segmentIgnoredInSizeCalculations = ignored; }
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double minWidth);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double cornerRadius);
    double whiteValue() const { return m_whiteValue; }
    // The desktop's increased contrast (TSLDesktopContrast), as last drawn.
    bool highContrast() const { return m_highContrast; }
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);
    bool isMouseDown() const { return m_isMouseDown; }
    void setIsMouseDown(bool mouseDown);

    // Sends the action to the target with Alt's state as the alternate action.
    bool sendAction();
    // Alt as the latest key or pointer event left it.
    void setOptionKeyHeld(bool held) { m_optionKeyHeld = held; }
    void updateForOptionKey();
    void updateIcon();
    void updateTooltip();
    void adjustFrameForNewContent();
    // Enables the segment by what its action's receiver answers; only while its window is visible.
    void validateImmediately();
    void viewDidChangeEffectiveAppearance();
    bool drawSeparator() const;
    // Sets the cell's fill and separator for the segment's current state.
    void updateCellProperties();
    const TSSegmentedControlSegmentCell &cell() const { return m_cell; }
    QColor contentTintColor() const { return m_contentTint; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isInKeyWindow() const;
    QSize fittingSize() const;

    QPointer<TSToolbarSegmentedControl> m_controlView;
    QPointer<QObject> m_target;
    QByteArray m_action;
    int m_controlType = 0;
    int m_state = 0;
    int m_tag = 0;
    QString m_label;
    QString m_alternateLabel;
    QIcon m_buttonImage;
    QIcon m_alternateButtonImage;
    QIcon m_shownImage;
    bool m_shouldDrawLabelsInButtons = false;
    bool m_shouldDoAlternateAction = false;
    bool m_segmentIgnoredInSizeCalculations = false;
    bool m_optionKeyHeld = false;
    double m_minWidth = InitialMinWidth;
    double m_cornerRadius = 0;
    double m_whiteValue = 0;
    bool m_highContrast = false;
    bool m_isHovered = false;
    bool m_isMouseDown = false;
    QSize m_frameSize;
    QColor m_contentTint;
    TSSegmentedControlSegmentCell m_cell;
};
