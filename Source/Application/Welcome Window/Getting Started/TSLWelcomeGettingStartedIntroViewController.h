#pragma once

#include "QKViewController.h"
#include "TSLWelcomeContext.h"
#include "TSLWelcomeGettingStartedContentItem.h"

#include <QList>
#include <QPointer>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVariantAnimation;
class TSLWelcomeWindowContext;

// The tour's first page: the logo, the welcome line, the product name, the
// description and the button that starts the tour (forward to the content
// controller). On the first launch its parts fade in one after another,
// from 3.5 s after the page appears until 10.5 s; on any other visit all
// show at once. Main thread only.
class TSLWelcomeGettingStartedIntroViewController : public QKViewController, public TSLWelcomeContext
{
    Q_OBJECT

public:
    // The staged fade-in, from the page's appearance (seconds).
    static constexpr int FadeInMilliseconds = 10500;

    explicit TSLWelcomeGettingStartedIntroViewController(TSLWelcomeGettingStartedContentItem item,
                                                         QObject *parent = nullptr);

    void setWelcomeContext(TSLWelcomeWindowContext *context) override;
    TSLWelcomeWindowContext *welcomeContext() const;
    QPushButton *continueButton() const { return m_continueButton; }
    // The fade-in's clock; tests move it by hand (setCurrentTime).
    QVariantAnimation *timeline() const { return m_timeline; }
    // The parts' opacities now: logo, welcome line, product name, description, continue button.
    QList<qreal> contentOpacities() const;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewWillAppear();
    void viewDidAppear();
    void applyTimeline(qreal seconds);

    TSLWelcomeGettingStartedContentItem m_item;
    QPointer<TSLWelcomeWindowContext> m_welcomeContext;
    QPushButton *m_continueButton = nullptr;
    QList<QPointer<QGraphicsOpacityEffect>> m_contentEffects;
    QVariantAnimation *m_timeline = nullptr;
};
