/*
 * Builds the tour's first page and drives the opacity of its five parts from one clock. A Show
 * event on the page runs viewWillAppear and then viewDidAppear: the first takes the context from
 * the window and, on an initial welcome, sets the starting opacities; the second starts the clock
 * or jumps to its end. Each tick goes through applyTimeline, which pairs the effects with the fade
 * table by position, so the table and the list given in loadView must keep the same order.
 */
#include "TSLWelcomeGettingStartedIntroViewController.h"

#include "TSLStagedFade.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowController.h"
#include "TSWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <utility>

namespace {

// Logo; welcome line; product name; description; continue button. The logo
// starts 3.5 s after the page appears; the button and the welcome line with
// the product name follow it; the description comes last.
constexpr TSLStagedFade GettingStartedIntroFades[] = {{3.5, 2, QEasingCurve::InQuad},
                                                      {5.5, 2, QEasingCurve::InQuad},
                                                      {5.5, 4, QEasingCurve::InQuad},
                                                      {9.5, 1, QEasingCurve::InOutQuad},
                                                      {5.5, 2, QEasingCurve::InOutQuad}};

// The narrowest width at which the text takes no more lines than at the
// widest: its lines come out about even, and none holds a lone last word.
int balancedTextWidth(const QFontMetrics &metrics, const QString &text, int widest)
{
    // The rectangle is far taller than the text needs, so only the width decides where lines
    // break. The result serves only for comparison with a count made the same way.
    const auto lineCount = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height()
            / metrics.lineSpacing();
    };
    const int fewest = lineCount(widest);
    // Binary search, relying on a wider line never needing more lines. With widest 400 the first
    // try is 200: if that takes an extra line, the search goes on in 201 to 400, otherwise in 1 to
    // 200. `wide` moves only to widths that passed the test.
    int narrow = 1;
    int wide = widest;
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (lineCount(middle) <= fewest)
            wide = middle;
        else
            narrow = middle + 1;
    }
    return wide;
}

} // namespace

TSLWelcomeGettingStartedIntroViewController::TSLWelcomeGettingStartedIntroViewController(
    TSLWelcomeGettingStartedContentItem item, QObject *parent)
    : QKViewController(parent)
    , m_item(std::move(item))
{
}

void TSLWelcomeGettingStartedIntroViewController::setWelcomeContext(TSLWelcomeWindowContext *context)
{
    // Held through a QPointer, so a context deleted meanwhile reads as null, and the page then
    // appears without the fade.
    m_welcomeContext = context;
}

TSLWelcomeWindowContext *TSLWelcomeGettingStartedIntroViewController::welcomeContext() const
{
    return m_welcomeContext;
}

void TSLWelcomeGettingStartedIntroViewController::loadView()
{
    auto *page = new QWidget;
    auto *mainStack = new QVBoxLayout(page);
    mainStack->addStretch();
    auto *logo = new QLabel(page);
    logo->setPixmap(TSLSymbolImage::iconForSymbol(QStringLiteral("Application/logo.tessellarium")).pixmap(88, 88));
    logo->setAlignment(Qt::AlignCenter);
    mainStack->addWidget(logo);
    auto *welcomeTo = new QLabel(QStringLiteral("Welcome to"), page);
    welcomeTo->setAlignment(Qt::AlignCenter);
    QFont welcomeFont = welcomeTo->font();
    welcomeFont.setPointSizeF(welcomeFont.pointSizeF() * 1.4);
    welcomeTo->setFont(welcomeFont);
    auto *productName = new QLabel(QStringLiteral("Tessellarium"), page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*productName);
    productName->setAlignment(Qt::AlignCenter);
    auto *welcomeToStack = new QVBoxLayout;
    welcomeToStack->setSpacing(0);
    welcomeToStack->addWidget(welcomeTo);
    welcomeToStack->addWidget(productName);
    mainStack->addLayout(welcomeToStack);
    mainStack->addSpacing(16);
    auto *description = new QLabel(m_item.localizedDescription, page);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    const QMargins margins = mainStack->contentsMargins();
    // The label gets the container's width less the layout's side margins; 600 with margins of 11
    // on both sides leaves 578 as the widest line.
    const int pageWidth = int(m_item.containerWidth) - margins.left() - margins.right();
    description->setFixedWidth(balancedTextWidth(description->fontMetrics(), description->text(), pageWidth));
    mainStack->addWidget(description, 0, Qt::AlignHCenter);
    mainStack->addSpacing(28);
    m_continueButton = new QPushButton(m_item.forwardButtonTitle, page);
    m_continueButton->setDefault(true);
    mainStack->addWidget(m_continueButton, 0, Qt::AlignHCenter);
    mainStack->addStretch();
    // Forward goes to the content controller that holds this page.
    connect(m_continueButton, &QPushButton::clicked, this, [this] {
        // The parent is looked up at each click, so the page can be made before it is put into a
        // content controller. Without such a parent the click does nothing.
        if (auto *content = qobject_cast<TSLWelcomeGettingStartedContentViewController *>(parentViewController()))
            content->forward(m_continueButton);
    });
    // The order must match GettingStartedIntroFades, since applyTimeline pairs the two by index;
    // contentOpacities reports in this order too.
    m_contentEffects = TSLStagedFadeInstallOpacities({logo, welcomeTo, productName, description, m_continueButton});
    m_timeline = TSLStagedFadeTimeline(this, FadeInMilliseconds, [this](qreal seconds) { applyTimeline(seconds); });
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeGettingStartedIntroViewController::eventFilter(QObject *watched, QEvent *event)
{
    // TS_viewIfLoaded is used because view() could start loading the page from inside an event
    // filter.
    if (event->type() == QEvent::Show && watched == TS_viewIfLoaded(this)) {
        viewWillAppear();
        viewDidAppear();
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeGettingStartedIntroViewController::viewWillAppear()
{
    // The window's context wins over one handed in before.
    if (auto *window = qobject_cast<TSWindow *>(view()->window()))
        if (auto *controller = qobject_cast<TSLWelcomeWindowController *>(window->windowController()))
            m_welcomeContext = controller->welcomeContext();
    // Stopping the clock first keeps an earlier run from going on, and time 0 sets the starting
    // opacities before the fade begins, so the parts do not flash up in full.
    if (m_welcomeContext && m_welcomeContext->initialWelcome()) {
        m_timeline->stop();
        applyTimeline(0);
    }
}

void TSLWelcomeGettingStartedIntroViewController::viewDidAppear()
{
    if (m_welcomeContext && m_welcomeContext->initialWelcome()) {
        m_timeline->start();
        return;
    }
    m_timeline->stop();
    // The cast comes before the division on purpose: 10500 / 1000 in integers is 10, which would
    // leave the description halfway through its fade from 9.5 to 10.5 s.
    applyTimeline(qreal(FadeInMilliseconds) / 1000);
}

void TSLWelcomeGettingStartedIntroViewController::applyTimeline(qreal seconds)
{
    // An effect is null once its widget has gone, hence the check. At 7.5 s, for example, the logo
    // is done while the product name is halfway through its span from 5.5 to 9.5 s.
    for (qsizetype index = 0; index < m_contentEffects.size(); ++index)
        if (m_contentEffects[index])
            m_contentEffects[index]->setOpacity(GettingStartedIntroFades[index].opacityAt(seconds));
}

QList<qreal> TSLWelcomeGettingStartedIntroViewController::contentOpacities() const
{
    return TSLStagedFadeOpacities(m_contentEffects);
}
