#pragma once

#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QIcon>
#include <QPointer>

#include <functional>

class QParallelAnimationGroup;
class TSToolbarSegmentedControl;
class TSToolbarView;

// The base of the controllers that own a scope's bottom toolbar strip: its
// view is a TSToolbarView, collapsed and hidden in reader mode
// ("TSReaderViewUserDefaultsKey" on) and shown again when reader mode ends,
// with or without animation. Subclasses make themselves the strip's delegate
// in viewDidLoad. Owned by its scope; main thread only.
class TSToolbarViewController : public TSViewController, public TSWindowStateChange
{
    Q_OBJECT

public:
    // The platform's default animation length.
    static constexpr int AnimationDurationMilliseconds = 250;
    static inline const QByteArray MergeChoiceAction = "changeMergeChoiceSegmentedControlAction";

    explicit TSToolbarViewController(QObject *parent = nullptr);
    ~TSToolbarViewController() override;

    // A picture for a toolbar: names with "/" are the application's own
    // pictures, the others symbols; null when there is none.
    static QIcon toolbarImageWithName(const QString &name);
    // A merge-choice control of type 2 sending MergeChoiceAction to the
    // target; the base adds no segments and ignores the flags, subclasses
    // hide it with their own that adds their segments.
    static TSToolbarSegmentedControl *standardMergeControlWithTarget(QObject *target, bool hasReset, bool hasAlternates,
                                                                     bool is3UpScope, bool hasLeftRightDropDowns);

    TSToolbarView *toolbarView();

    // Collapses (to height 0, then hidden) or restores the strip. The handler
    // hears true when the change is complete, false when a later change
    // superseded this animation; true at once when the view is not loaded.
    void setHidden(bool hidden, bool animated, const std::function<void(bool)> &completionHandler = {});

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void readerModeDidChange();
    void finishRunningAnimation(bool finished);

    QPointer<QParallelAnimationGroup> m_animation;
    std::function<void(bool)> m_animationHandler;
    bool m_animationHides = false;
};
