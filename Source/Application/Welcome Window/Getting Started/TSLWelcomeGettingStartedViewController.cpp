/*
 * Frames the welcome window's tour and keeps that frame in step with the page the content
 * controller shows. loadView builds the layers and controls and shows the intro. After that,
 * segment clicks and the Back and forward buttons ask the content controller to move, and its
 * didSelectItem signal brings the new item to showItem, which updates texts, buttons, segments and
 * gradients. m_displayedItem is shared by the sample button and the colour wheel, and
 * viewDidDisappear empties it. An event filter on the root widget turns Show, Hide and
 * PaletteChange into starting the glow, resetting the tour and adjusting the wheel.
 */
#include "TSLWelcomeGettingStartedViewController.h"

#include "TSLExamplesController.h"
#include "TSLGettingStartedPageHostingController.h"
#include "TSLGradientView.h"
#include "TSLStagedFade.h"
#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeGettingStartedIntroViewController.h"
#include "TSLWelcomeGettingStartedSubscribeViewController.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSThemeColors.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

// The tag works both ways: a click passes it to showContentAtIndex, and
// updateSegmentedControlWithIndex compares it with the reported index to light the segment. Index
// 0 is the intro, which has no segment, so the tags start at 1.
struct GettingStartedSegment
{
    const char *label;
    int tag;
};

// One segment per feature page; the tag is the page's index in the tour.
constexpr GettingStartedSegment GettingStartedSegments[] = {
    {"Compare Text", 1},       {"Merge Text", 2},   {"Compare Images", 3}, {"Compare Folders", 4},
    {"Compare Changesets", 5}, {"File History", 6}, {"Integration", 7},
};

// The white glow's stops, from its centre outwards: a small bright spot
// while the first welcome begins, brighter on the intro, a faint ring on
// every other page.
const QList<qreal> GettingStartedInitialAlphas = {1.0, 0.85, 0, 0, 0, 0, 0};
// Alphas and locations pair up by position, so the lists must keep the same length, seven here,
// for the glow to move from one set to another. In all three sets the stops at 0.16 and 0.3 have
// alpha 0, which leaves a clear gap between the centre and the outer part.
const QList<qreal> GettingStartedInitialLocations = {0, 0.07, 0.12, 0.16, 0.3, 0.4, 0.55};
const QList<qreal> GettingStartedMiddleAlphas = {0.6, 0.5, 0.3, 0, 0, 0.5, 1};
const QList<qreal> GettingStartedMiddleLocations = {0, 0.08, 0.1, 0.16, 0.3, 0.5, 0.85};
const QList<qreal> GettingStartedOtherAlphas = {0, 0.3, 0.3, 0, 0, 0, 0.1};
const QList<qreal> GettingStartedOtherLocations = {0, 0.05, 0.08, 0.16, 0.3, 0.4, 0.55};

// The first welcome's glow: it waits 5 s after the page appears, then
// spreads over 9 s.
constexpr qreal GettingStartedGlowFadeDelay = 5;
// Delay and duration add up to 14 s, the length of the clock in WhiteGradientFadeMilliseconds. If
// either grows, that constant must grow too, or the clock ends before the glow has fully spread.
constexpr qreal GettingStartedGlowFadeDuration = 9;

// The colour wheel's strength behind the intro's words, and behind every
// other page. In the dark appearance the words are light, and the wheel's
// bright hues (yellow, green) under them would leave them under 4.5:1: the
// wheel is dimmed there.
constexpr qreal GettingStartedIntroWheelAlpha = 1.0;
constexpr qreal GettingStartedIntroWheelAlphaDark = 0.45;
constexpr qreal GettingStartedOtherWheelAlpha = 0.25;

constexpr int GettingStartedSegmentOn = 1;
constexpr int GettingStartedSegmentOff = 0;

} // namespace

TSLWelcomeGettingStartedViewController::TSLWelcomeGettingStartedViewController(QObject *parent)
    : QKViewController(parent)
{
}

// Only stores the pointer. The intro receives whatever is stored when makeContentPage runs during
// loadView, so the context has to be set before the view is loaded.
void TSLWelcomeGettingStartedViewController::setWelcomeContext(TSLWelcomeWindowContext *context)
{
    m_welcomeContext = context;
}

// Null until loadView has run.
TSLWelcomeGettingStartedContentViewController *TSLWelcomeGettingStartedViewController::contentViewController() const
{
    return m_contentViewController;
}

// Builds from back to front and calls showItem last, because showItem touches nearly every widget
// made here as well as the glow clock.
void TSLWelcomeGettingStartedViewController::loadView()
{
    auto *page = new QWidget;
    auto *stack = new QGridLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    m_colorGradientView = new TSLGradientView(page);
    m_whiteGradientView = new TSLGradientView(page);
    // The two gradients and the front widget share cell 0,0. Qt paints later siblings on top, so
    // the creation order puts the colour wheel at the bottom, the glow over it and the controls
    // above both.
    stack->addWidget(m_colorGradientView, 0, 0);
    stack->addWidget(m_whiteGradientView, 0, 0);

    auto *front = new QWidget(page);
    auto *column = new QVBoxLayout(front);
    column->setContentsMargins(24, 16, 24, 16);
    installSegmentedControl();
    // The control is created without a parent; adding it to the column makes it a child of the
    // front widget.
    column->addWidget(m_segmentedControl, 0, Qt::AlignHCenter);
    column->addStretch();

    m_detailContainer = new QWidget(front);
    auto *detail = new QVBoxLayout(m_detailContainer);
    m_titleLabel = new QLabel(m_detailContainer);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*m_titleLabel);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_descriptionLabel = new QLabel(m_detailContainer);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    m_sampleButton = new QPushButton(QStringLiteral("Open Sample"), m_detailContainer);
    m_integrationButton = new QPushButton(QStringLiteral("Set Up Integration"), m_detailContainer);
    m_integrationButton->hide();
    buttons->addStretch();
    buttons->addWidget(m_sampleButton);
    buttons->addWidget(m_integrationButton);
    buttons->addStretch();
    detail->addWidget(m_titleLabel);
    detail->addWidget(m_descriptionLabel);
    detail->addLayout(buttons);
    column->addWidget(m_detailContainer);

    m_contentViewController = new TSLWelcomeGettingStartedContentViewController(
        [this](const TSLWelcomeGettingStartedContentItem &item) { return makeContentPage(item, m_welcomeContext); },
        this);
    addChildViewController(m_contentViewController);
    m_container = m_contentViewController->view();
    m_container->setParent(front);
    connect(m_contentViewController, &TSLWelcomeGettingStartedContentViewController::didSelectItem, this,
            &TSLWelcomeGettingStartedViewController::showItem);
    column->addWidget(m_container, 0, Qt::AlignHCenter);
    column->addStretch();

    m_bottomBarContainer = new QWidget(front);
    auto *bottomBar = new QHBoxLayout(m_bottomBarContainer);
    auto *backButton = new QPushButton(QStringLiteral("Back"), m_bottomBarContainer);
    m_forwardButton = new QPushButton(m_bottomBarContainer);
    bottomBar->addWidget(backButton);
    bottomBar->addStretch();
    bottomBar->addWidget(m_forwardButton);
    column->addWidget(m_bottomBarContainer);
    stack->addWidget(front, 0, 0);

    connect(backButton, &QPushButton::clicked, this, [this, backButton] { backward(backButton); });
    connect(m_forwardButton, &QPushButton::clicked, this, [this] { forward(m_forwardButton); });
    // Return anywhere in the window presses Continue while the page shows (a default button alone
    // answers only in dialogs).
    m_forwardShortcut = new QShortcut(QKeySequence(Qt::Key_Return), page, nullptr, nullptr, Qt::WindowShortcut);
    // Going through animateClick gives Return the same clicked signal as the mouse, and a disabled
    // button ignores it.
    connect(m_forwardShortcut, &QShortcut::activated, m_forwardButton, &QPushButton::animateClick);
    connect(m_sampleButton, &QPushButton::clicked, this, [this] { showExampleButtonClicked(m_sampleButton); });
    setupGradientViews();
    m_whiteGradientFade = TSLStagedFadeTimeline(this, WhiteGradientFadeMilliseconds,
                                                [this](qreal seconds) { fadeInWhiteGradient(seconds); });
    // The filter compares the watched object with the loaded view, so events that reach the page
    // before setView are passed over.
    page->installEventFilter(this);
    setView(page);
    // The intro became current while the content view loaded, before the
    // frame was listening: show it now, without animation.
    if (const std::optional<TSLWelcomeGettingStartedContentItem> intro
        = contentItem(m_contentViewController->currentContentViewController()))
        showItem(*intro, 0);
}

// Each call makes a new controller without a parent, so the caller has to take it over. Only the
// intro is given the context; an identifier that is neither intro nor newsletter becomes a hosted
// feature page.
QKViewController *
TSLWelcomeGettingStartedViewController::makeContentPage(const TSLWelcomeGettingStartedContentItem &item,
                                                        TSLWelcomeWindowContext *context)
{
    if (item.identifier == TSLWelcomeGettingStartedContentItem::RootIdentifier) {
        auto *intro = new TSLWelcomeGettingStartedIntroViewController(item);
        intro->setWelcomeContext(context);
        return intro;
    }
    if (item.identifier == TSLWelcomeGettingStartedContentItem::SubscribeIdentifier)
        return new TSLWelcomeGettingStartedSubscribeViewController(item);
    auto *page = new TSLGettingStartedPageHostingController;
    page->setPageName(pageNameForIdentifier(item.identifier));
    return page;
}

QString TSLWelcomeGettingStartedViewController::pageNameForIdentifier(const QString &identifier)
{
    // An identifier without the prefix is kept whole, so "CompareText" also gives
    // "Pages/CompareText".
    static const QString prefix = QStringLiteral("TSLWelcomeGettingStarted");
    return QStringLiteral("Pages/") + (identifier.startsWith(prefix) ? identifier.mid(prefix.size()) : identifier);
}

void TSLWelcomeGettingStartedViewController::installSegmentedControl()
{
    m_segmentedControl = new TSToolbarSegmentedControl;
    m_segmentedControl->setControlType(2);
    m_segmentedControl->setTarget(this);
    // The action is the method's name as text, so renaming selectGettingStartedView compiles but
    // breaks the link. The method also has to stay Q_INVOKABLE or a slot to be found by name.
    m_segmentedControl->setAction(QByteArrayLiteral("selectGettingStartedView"));
    for (const GettingStartedSegment &row : GettingStartedSegments) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setLabel(QString::fromLatin1(row.label));
        segment->setShouldDrawLabelsInButtons(true);
        segment->setTag(row.tag);
        segment->setTarget(this);
        segment->setAction(QByteArrayLiteral("selectGettingStartedView"));
        m_segmentedControl->addSegment(segment);
    }
    m_segmentedControl->setCornerRadius(8);
    m_segmentedControl->setFixedHeight(44);
}

void TSLWelcomeGettingStartedViewController::setupGradientViews()
{
    m_colorGradientView->setType(TSLGradientView::GradientType::Conic);
    // Round the hues and back to the first, so the wheel has no seam.
    m_colorGradientView->setColors({QColor(255, 59, 48), QColor(255, 204, 0), QColor(52, 199, 89), QColor(50, 173, 230),
                                    QColor(0, 122, 255), QColor(175, 82, 222), QColor(255, 59, 48)});
    QList<qreal> locations;
    // Yields 0, 1/6, 2/6 up to 5/6. Six added sixths may land just below 1 through rounding, and
    // the 0.9999 limit keeps that value out; the exact 1.0 is appended instead, giving seven
    // locations for the seven colours.
    for (qreal location = 0; location < 0.9999; location += 1.0 / 6)
        locations.append(location);
    locations.append(1.0);
    m_colorGradientView->setLocations(locations);
    // The points differ only by 0.0002 in y: both lie practically at the centre, yet they are
    // distinct and so still define a direction.
    m_colorGradientView->setStartPoint(QPointF(0.5, 0.4999));
    m_colorGradientView->setEndPoint(QPointF(0.5, 0.5001));
    m_colorGradientView->setNoisePercentage(5);
    m_colorGradientView->setRotation(-0.33 * std::numbers::pi);
    m_colorGradientView->startAnimation();

    m_whiteGradientView->setType(TSLGradientView::GradientType::Radial);
    m_whiteGradientView->setColorMode(1);
    m_whiteGradientView->setLocations(GettingStartedMiddleLocations);
    m_whiteGradientView->setAlphaValues(GettingStartedMiddleAlphas);
    m_whiteGradientView->setStartPoint(QPointF(0.5, 0.5));
    m_whiteGradientView->setEndPoint(QPointF(1.0, 1.0));
}

// Applies one item to the whole frame; a null m_titleLabel means the page is not built yet. The
// first call, from loadView, leaves the glow clock alone. Later calls stop it before setting their
// own stops, since its next tick would otherwise overwrite them.
void TSLWelcomeGettingStartedViewController::showItem(const TSLWelcomeGettingStartedContentItem &item, qsizetype index)
{
    if (!m_titleLabel)
        return;
    const bool isIntro = item.identifier == TSLWelcomeGettingStartedContentItem::RootIdentifier;
    m_container->setFixedSize(int(item.containerWidth), int(item.containerHeight));
    // Must be stored before updateColorWheelAlpha runs below, which reads the stored item rather
    // than the argument.
    m_displayedItem = item;
    updateSegmentedControlWithIndex(index);
    m_titleLabel->setText(item.title);
    // The title sits inside the detail container, so it appears only if showsDetailView is true as
    // well.
    m_titleLabel->setVisible(item.showsTitle);
    m_detailContainer->setVisible(item.showsDetailView);
    m_descriptionLabel->setText(item.localizedDescription);
    m_sampleButton->setVisible(item.showsSampleButton());
    m_integrationButton->setVisible(item.showsIntegrationButton);
    m_bottomBarContainer->setVisible(item.showsBottomBar);
    m_forwardButton->setText(item.forwardButtonTitle);
    // The default state and the Return shortcut change together, so Return does nothing on a page
    // whose forward button is not the default.
    m_forwardButton->setDefault(item.forwardButtonDefault);
    m_forwardButton->setAutoDefault(item.forwardButtonDefault);
    m_forwardShortcut->setEnabled(item.forwardButtonDefault);
    // The page's own glow replaces the first welcome's from here on.
    if (m_displayedItemCount++ > 0)
        m_whiteGradientFade->stop();
    updateColorWheelAlpha();
    m_whiteGradientView->setLocations(isIntro ? GettingStartedMiddleLocations : GettingStartedOtherLocations);
    m_whiteGradientView->setAlphaValues(isIntro ? GettingStartedMiddleAlphas : GettingStartedOtherAlphas);
}

// Sets every segment, not just the new one, so the previous one goes off. Index 3 lights "Compare
// Images"; index 0 matches no tag and turns all of them off.
void TSLWelcomeGettingStartedViewController::updateSegmentedControlWithIndex(qsizetype index)
{
    for (int position = 0; position < m_segmentedControl->numberOfSegments(); ++position) {
        const bool on = m_segmentedControl->segmentAtIndex(position)->tag() == index;
        m_segmentedControl->setState(on ? GettingStartedSegmentOn : GettingStartedSegmentOff, position);
    }
}

void TSLWelcomeGettingStartedViewController::selectGettingStartedView(QObject *sender)
{
    // The control has the same target and action as its segments; a call whose sender is not a
    // segment carries no usable tag and ends here.
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (!segment)
        return;
    // Lights the segment at once; showItem does it again when the content controller reports the
    // item.
    updateSegmentedControlWithIndex(segment->tag());
    if (m_contentViewController)
        m_contentViewController->showContentAtIndex(segment->tag());
}

void TSLWelcomeGettingStartedViewController::forward(QObject *sender)
{
    if (m_contentViewController)
        m_contentViewController->forward(sender);
}

void TSLWelcomeGettingStartedViewController::backward(QObject *sender)
{
    if (m_contentViewController)
        m_contentViewController->backward(sender);
}

void TSLWelcomeGettingStartedViewController::showExampleButtonClicked(QObject *)
{
    // The item is empty after the page has been hidden, so it is checked before its document type
    // is read.
    if (m_displayedItem && m_displayedItem->showsSampleButton())
        TSLExamplesController::sharedController().openExampleOfType(int(m_displayedItem->exampleDocumentType));
}

// Gives 0.25 on any page but the intro, and on the intro 0.45 in the dark appearance or 1.0 in the
// light one. No displayed item counts as another page.
void TSLWelcomeGettingStartedViewController::updateColorWheelAlpha()
{
    const bool isIntro
        = m_displayedItem && m_displayedItem->identifier == TSLWelcomeGettingStartedContentItem::RootIdentifier;
    if (!isIntro)
        m_colorGradientView->setAlphaValue(GettingStartedOtherWheelAlpha);
    else
        m_colorGradientView->setAlphaValue(isDark() ? GettingStartedIntroWheelAlphaDark
                                                    : GettingStartedIntroWheelAlpha);
}

// Only observes: the event goes on to the base class, whose answer is returned. A palette change
// matters because the intro's wheel strength depends on isDark().
bool TSLWelcomeGettingStartedViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && watched == TS_viewIfLoaded(this) && m_displayedItem)
        updateColorWheelAlpha();
    if (event->type() == QEvent::Show && watched == TS_viewIfLoaded(this))
        viewDidAppear();
    if (event->type() == QEvent::Hide && watched == TS_viewIfLoaded(this))
        viewDidDisappear();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeGettingStartedViewController::viewDidAppear()
{
    if (!m_welcomeContext || !m_welcomeContext->initialWelcome())
        return;
    // A small spot at first; the glow spreads once the intro has begun.
    m_whiteGradientFade->stop();
    // loadView left the intro's full glow in place, so the small spot is set by hand before the
    // first tick.
    fadeInWhiteGradient(0);
    // Starting a running animation does nothing, which is why it is stopped above; from the
    // stopped state it begins again at 0.
    m_whiteGradientFade->start();
}

void TSLWelcomeGettingStartedViewController::fadeInWhiteGradient(qreal seconds)
{
    // The easing makes the spread start and end gently: a linear 0.25 becomes 0.125, while 0, 0.5
    // and 1 stay as they are.
    const qreal progress = QEasingCurve(QEasingCurve::InOutQuad)
                               .valueForProgress(TSLStagedFadeProgress(seconds, GettingStartedGlowFadeDelay,
                                                                       GettingStartedGlowFadeDuration));
    m_whiteGradientView->setLocations(
        TSLStagedFadeInterpolated(GettingStartedInitialLocations, GettingStartedMiddleLocations, progress));
    m_whiteGradientView->setAlphaValues(
        TSLStagedFadeInterpolated(GettingStartedInitialAlphas, GettingStartedMiddleAlphas, progress));
}

void TSLWelcomeGettingStartedViewController::viewDidDisappear()
{
    // Reset comes first: an item reported during it would pass through showItem and fill
    // m_displayedItem again, so that is cleared last.
    if (m_contentViewController)
        m_contentViewController->reset();
    m_displayedItem.reset();
}
