#pragma once

#include "QKViewController.h"
#include "TSLWelcomeContext.h"
#include "TSLWelcomeGettingStartedContentItem.h"
#include "TSLWelcomeMainTabChildViewController.h"

#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QShortcut;
class QVariantAnimation;
class QWidget;
class TSLGradientView;
class TSLWelcomeGettingStartedContentViewController;
class TSLWelcomeWindowContext;
class TSToolbarSegmentedControl;

// The welcome window's "GettingStarted" page: the frame around the tour.
// A colour wheel and a white glow behind, a segment per feature page, the
// shown page's title and description, its sample button and a bottom bar
// with back and forward. The tour itself is the content controller's; this
// page follows the item it reports. Main thread only.
class TSLWelcomeGettingStartedViewController : public QKViewController,
                                               public TSLWelcomeMainTabChildViewController,
                                               public TSLWelcomeContext
{
    Q_OBJECT

public:
    // The first welcome's glow, from the page's appearance: 5 s still, 9 s spreading.
    static constexpr int WhiteGradientFadeMilliseconds = 14000;

    explicit TSLWelcomeGettingStartedViewController(QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return QStringLiteral("Getting Started"); }
    std::optional<bool> titlebarAppearsTransparent() const override { return true; }
    std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &) const override
    {
        return QStringList();
    }
    void setWelcomeContext(TSLWelcomeWindowContext *context) override;

    // The tour's page for an item: the intro, an annotated feature page
    // (its description named after the identifier, "Pages/CompareText" for
    // "TSLWelcomeGettingStartedCompareText") or the newsletter page.
    static QKViewController *makeContentPage(const TSLWelcomeGettingStartedContentItem &item,
                                             TSLWelcomeWindowContext *context);
    static QString pageNameForIdentifier(const QString &identifier);

    TSLWelcomeGettingStartedContentViewController *contentViewController() const;
    const std::optional<TSLWelcomeGettingStartedContentItem> &displayedItem() const { return m_displayedItem; }
    TSToolbarSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    QPushButton *sampleButton() const { return m_sampleButton; }
    QPushButton *forwardButton() const { return m_forwardButton; }
    // Return on the page, on while the page's forward button is its default.
    QShortcut *forwardShortcut() const { return m_forwardShortcut; }
    TSLGradientView *colorGradientView() const { return m_colorGradientView; }
    TSLGradientView *whiteGradientView() const { return m_whiteGradientView; }
    // The first welcome's glow clock; tests move it by hand (setCurrentTime).
    QVariantAnimation *whiteGradientFade() const { return m_whiteGradientFade; }

    Q_INVOKABLE void forward(QObject *sender);
    Q_INVOKABLE void backward(QObject *sender);
    Q_INVOKABLE void showExampleButtonClicked(QObject *sender);
    Q_INVOKABLE void selectGettingStartedView(QObject *sender);
    void updateSegmentedControlWithIndex(qsizetype index);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installSegmentedControl();
    void setupGradientViews();
    // On the first welcome the glow starts as a spot and spreads.
    void viewDidAppear();
    void fadeInWhiteGradient(qreal seconds);
    // The tour's page left behind: back to the intro, nothing displayed.
    void viewDidDisappear();
    void showItem(const TSLWelcomeGettingStartedContentItem &item, qsizetype index);
    // The colour wheel as strong as the displayed page and the appearance want it.
    void updateColorWheelAlpha();

    QPointer<TSLWelcomeWindowContext> m_welcomeContext;
    QPointer<TSLWelcomeGettingStartedContentViewController> m_contentViewController;
    std::optional<TSLWelcomeGettingStartedContentItem> m_displayedItem;
    TSLGradientView *m_colorGradientView = nullptr;
    TSLGradientView *m_whiteGradientView = nullptr;
    QVariantAnimation *m_whiteGradientFade = nullptr;
    // How many items have been shown: the first is the intro as the page loads.
    int m_displayedItemCount = 0;
    TSToolbarSegmentedControl *m_segmentedControl = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QWidget *m_detailContainer = nullptr;
    QPushButton *m_sampleButton = nullptr;
    QPushButton *m_integrationButton = nullptr;
    QWidget *m_bottomBarContainer = nullptr;
    QPushButton *m_forwardButton = nullptr;
    QShortcut *m_forwardShortcut = nullptr;
    QWidget *m_container = nullptr;
};
