/*
 * Shows or hides a toolbar strip by animating its height and opacity, following the reader-view
 * preference. A change of the preference reaches readerModeDidChange(), which calls setHidden();
 * that settles at once if the view is not loaded, has no parent or needs no animation, and
 * otherwise starts a run. Only one run is current: a new request ends the old one through
 * finishRunningAnimation(), where a run that completes arrives too, so its handler hears false or
 * true accordingly.
 */
#include "TSToolbarViewController.h"

#include "PLUserDefaults.h"
#include "TSLSymbolImage.h"
#include "TSScopeViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarView.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

TSToolbarViewController::TSToolbarViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSToolbarViewController::~TSToolbarViewController()
{
    // A completion handler still waiting is not called when the controller goes.
    delete m_animation.data();
}

QIcon TSToolbarViewController::toolbarImageWithName(const QString &name)
{
    // Our own pictures and the symbols share one table.
    return TSLSymbolImage::iconForSymbol(name);
}

TSToolbarSegmentedControl *TSToolbarViewController::standardMergeControlWithTarget(QObject *target, bool, bool, bool,
                                                                                   bool)
{
    // Made without a parent, so the caller has to place it or delete it.
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setTarget(target);
    control->setAction(MergeChoiceAction);
    return control;
}

TSToolbarView *TSToolbarViewController::toolbarView()
{
    return static_cast<TSToolbarView *>(view());
}

void TSToolbarViewController::loadView()
{
    setView(new TSToolbarView);
}

void TSToolbarViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    // The scope base posts its reader-mode change right after it toggles the
    // default; following the default hears it from any sender, once.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSScopeViewController::TSReaderViewUserDefaultsKey)
            readerModeDidChange();
    });
    // Applies the stored preference at load, since the connection reports only later changes.
    readerModeDidChange();
}

void TSToolbarViewController::readerModeDidChange()
{
    setHidden(PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey),
              true);
}

void TSToolbarViewController::finishRunningAnimation(bool finished)
{
    if (!m_animation)
        return;
    QParallelAnimationGroup *animation = m_animation;
    // Cleared before the handler runs, as is the stored handler, so that a handler may call
    // setHidden() and start a new run.
    m_animation = nullptr;
    animation->stop();
    // Deferred because this can run inside the animation's own finished signal.
    animation->deleteLater();
    const std::function<void(bool)> handler = std::move(m_animationHandler);
    m_animationHandler = nullptr;
    // An interrupted run leaves the strip as it is, for the next request to take over.
    if (finished) {
        toolbarView()->setHidden(m_animationHides);
        toolbarView()->setAlphaValue(1);
    }
    if (handler)
        handler(finished);
}

void TSToolbarViewController::setHidden(bool hidden, bool animated, const std::function<void(bool)> &completionHandler)
{
    if (!isViewLoaded()) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    finishRunningAnimation(false);
    TSToolbarView *strip = toolbarView();
    const int targetHeight = hidden ? 0 : TSToolbarView::preferredHeight();
    const double targetAlpha = hidden ? 0 : 1;
    if (!strip->parentWidget()) {
        // Not placed yet: showing it now would open it as a window of its own; its height says it all.
        strip->setHeightConstant(targetHeight);
        strip->setAlphaValue(1);
        if (completionHandler)
            completionHandler(true);
        return;
    }
    if (!animated) {
        strip->setHeightConstant(targetHeight);
        strip->setAlphaValue(targetAlpha);
        strip->setHidden(hidden);
        // A hidden strip stays opaque for its next appearance.
        strip->setAlphaValue(1);
        if (completionHandler)
            completionHandler(true);
        return;
    }
    // A hidden strip has to be made visible first to be seen growing from nothing; when hiding, it
    // stays visible until the run finishes.
    if (!hidden && strip->isHidden()) {
        strip->setHeightConstant(0);
        strip->setAlphaValue(0);
        strip->setHidden(false);
    }
    auto *animation = new QParallelAnimationGroup(this);
    for (const auto &[property, target] : {std::pair<QByteArray, QVariant>{"heightConstant", targetHeight},
                                           std::pair<QByteArray, QVariant>{"alphaValue", targetAlpha}}) {
        // No start value is set, so the step begins at the property's current value: a strip
        // interrupted at half height carries on from there.
        auto *step = new QPropertyAnimation(strip, property, animation);
        step->setDuration(AnimationDurationMilliseconds);
        step->setEasingCurve(QEasingCurve::InOutQuad);
        step->setEndValue(target);
        animation->addAnimation(step);
    }
    // All three are set before the start because finishing reads them.
    m_animation = animation;
    m_animationHandler = completionHandler;
    m_animationHides = hidden;
    connect(animation, &QAbstractAnimation::finished, this, [this] { finishRunningAnimation(true); });
    animation->start();
}

void TSToolbarViewController::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // Before the view is loaded the call is dropped, not kept for later.
    if (isViewLoaded())
        toolbarView()->updateAppearanceForWindow(window, renderAsActive);
}
