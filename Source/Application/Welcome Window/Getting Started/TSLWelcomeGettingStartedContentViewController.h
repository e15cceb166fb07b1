#pragma once

#include "QKViewController.h"
#include "TSLWelcomeGettingStartedContentItem.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QVariantAnimation;

// The item a tour page shows, given to it when it is made; none for a
// controller that is not a tour page.
std::optional<TSLWelcomeGettingStartedContentItem> contentItem(const QKViewController *controller);
// The controller's view when it is already made; never makes it.
QWidget *TS_viewIfLoaded(QKViewController *controller);
// The controller itself when it is a T, else the first such among its
// children, depth first; null when none.
template <typename T> T *childViewControllerOfClass(QKViewController *controller)
{
    if (!controller)
        return nullptr;
    if (T *match = qobject_cast<T *>(controller))
        return match;
    for (QKViewController *child : controller->childViewControllers())
        if (T *match = childViewControllerOfClass<T>(child))
            return match;
    return nullptr;
}

// Slides one tour page in from the right over the page below, and out again.
// Lives as long as its page is presented; main thread only.
class TSLWelcomeGettingStartedContentSegueAnimator : public QObject
{
    Q_OBJECT

public:
    static constexpr double DefaultAnimationDuration = 0.4;

    using QObject::QObject;

    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    void resetAnimationDurationToDefault() { m_animationDuration = DefaultAnimationDuration; }

    // The page's view covers the container and slides to its left edge; the
    // pages below fade out and are hidden when it arrives.
    void animatePresentation(QWidget *pageView, QWidget *container);
    // The page below is shown again and the page slides out to the right;
    // then `done` runs.
    void animateDismissal(QWidget *pageView, QWidget *container, std::function<void()> done);

private:
    void slide(QWidget *pageView, int fromX, int toX, std::function<void()> done);

    double m_animationDuration = DefaultAnimationDuration;
    QPointer<QWidget> m_previousFocus;
};

// The tour's pages as a stack: the intro at the bottom, then every page shown
// since, in tour order without gaps. Forward and back move one page, a jump
// presents the pages between one after another or dismisses them at once.
// didSelectItem is emitted every time the page on top changes. Entering,
// leaving and finishing the tour go up the responder chain as the actions
// enterGettingStarted, exitGettingStarted and finishGettingStarted. Main
// thread only.
class TSLWelcomeGettingStartedContentViewController : public QKViewController
{
    Q_OBJECT

public:
    // Makes the page shown for an identifier (the layout's segue destination).
    using PageFactory = std::function<QKViewController *(const TSLWelcomeGettingStartedContentItem &item)>;

    explicit TSLWelcomeGettingStartedContentViewController(PageFactory pageFactory, QObject *parent = nullptr);

    const QStringList &contentIdentifiers() const { return m_contentIdentifiers; }
    QKViewController *currentContentViewController() const { return m_currentContentViewController; }
    QString nextContentIdentifier() const;

    Q_INVOKABLE void forward(QObject *sender);
    Q_INVOKABLE void backward(QObject *sender);
    void showContentAtIndex(qsizetype index);
    void showContentWithIdentifier(const QString &identifier, QObject *sender);
    // Back to the intro at once; the page that holds the tour calls it when it goes away.
    void reset();

    // Presents the page of a content identifier above the current one.
    void performSegueWithIdentifier(const QString &identifier, QObject *sender);

signals:
    void didSelectItem(const TSLWelcomeGettingStartedContentItem &item, qsizetype index);

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *containerView();
    void setCurrentContentViewController(QKViewController *page);
    void insertPage(QKViewController *page);
    void removePage(QKViewController *page);
    QList<QKViewController *> pageStack() const;
    void dismissPage(QKViewController *page);
    void sendTourAction(const char *action, QObject *sender);

    PageFactory m_pageFactory;
    QStringList m_contentIdentifiers;
    QHash<QString, TSLWelcomeGettingStartedContentItem> m_itemLookupDict;
    QPointer<QKViewController> m_currentContentViewController;
    QHash<QKViewController *, QPointer<TSLWelcomeGettingStartedContentSegueAnimator>> m_animatorsLookupTable;
    QPointer<QWidget> m_containerView;
    // Above zero while a jump dismisses the pages between at once.
    int m_zeroDurationDepth = 0;
};

Q_DECLARE_METATYPE(TSLWelcomeGettingStartedContentItem)
