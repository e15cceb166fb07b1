#pragma once

#include "TSLJumpToLine.h"
#include "TSViewController.h"

#include <QPointer>

#include <functional>

class QButtonGroup;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class TSLJumpToLineTextField;
class TSLJumpToLineViewControllerDelegate;

// The jump-to-line panel: laid over a text layout behind a 10 % black
// backdrop, a rounded panel with the line field and, in a comparison, the
// choice of the pane to jump in (A, B, merged, by picker mode). It fades in
// over 0.2 s and out over 0.132 s; Return reports the line and destination
// to its delegate, Escape or a click on the backdrop closes it. Once faded
// in it asks its host to hide the search bar (hideFindPanelRequested). The
// owner keeps one and presents it again for every jump. Main thread only.
class TSLJumpToLineViewController : public TSViewController
{
    Q_OBJECT

public:
    static constexpr int FadeInMilliseconds = 200;
    static constexpr int FadeOutMilliseconds = 132;
    static constexpr double BackdropAlpha = 0.1;
    static constexpr double PanelCornerRadius = 15;
    static constexpr double PanelBorderWidth = 0.5;

    explicit TSLJumpToLineViewController(QObject *parent = nullptr);
    ~TSLJumpToLineViewController() override;

    TSLJumpToLinePickerMode pickerMode() const { return m_pickerMode; }
    void setPickerMode(TSLJumpToLinePickerMode mode) { m_pickerMode = mode; }
    TSLJumpToLineViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLJumpToLineViewControllerDelegate *delegate) { m_delegate = delegate; }
    QWidget *presentingView() const;
    TSLJumpToLineTextField *lineTextField() const;
    // The number of destination segments shown; 0 in picker mode 1.
    int destinationSegmentCount() const;
    int selectedSegment() const;

    void presentInView(QWidget *view);
    void configureSegmentedControl();
    void installOverlayView();
    // The handlers hear whether the fade was interrupted by another.
    void showViewAnimated(bool animated, std::function<void(bool interrupted)> completionHandler = {});
    void hideViewAnimated(bool animated, std::function<void(bool interrupted)> completionHandler = {});
    void close();

    void selectViewA() { selectDestination(1); }
    void selectViewM() { selectDestination(2); }
    void selectViewB() { selectDestination(3); }
    void selectDestination(TSLJumpToLineDestination destination);
    void selectViewToLeft();
    void selectViewToRight();
    TSLJumpToLineDestination destination() const;
    // Return in the field or the field losing the keyboard.
    void controlTextDidEndEditing();

signals:
    // Faded in: the host hides its search bar and ends the search.
    void hideFindPanelRequested();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void beep();

private:
    void fadeTo(double opacity, int milliseconds, std::function<void(bool interrupted)> completionHandler);
    void selectSegment(int segment);

    TSLJumpToLinePickerMode m_pickerMode = 1;
    TSLJumpToLineViewControllerDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_presentingView;
    QPointer<QWidget> m_effectView;
    QPointer<TSLJumpToLineTextField> m_lineTextField;
    QPointer<QWidget> m_segmentedControlContainer;
    QPointer<QWidget> m_destinationSegmentedControl;
    QPointer<QButtonGroup> m_destinationButtons;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
    QPointer<QVariantAnimation> m_fade;
    std::function<void(bool)> m_fadeCompletionHandler;
    double m_fadeTarget = 1.0;
    bool m_endingEdit = false;
};
