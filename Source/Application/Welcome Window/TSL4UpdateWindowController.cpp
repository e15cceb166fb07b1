/*
 * Builds and runs a fixed-size welcome window whose contents and glow follow a single timeline.
 * loadWindow makes the window, windowDidLoad fills it with two gradient views, a column of widgets
 * and their opacity effects, and showWindow starts the clock. Each tick then reaches
 * applyTimeline, which derives the opacities and glow stops from the elapsed seconds alone, so any
 * moment can be set directly. Once m_animationDone is set there, later calls of showWindow skip
 * the replay.
 */
#include "TSL4UpdateWindowController.h"

#include "TSLGradientView.h"
#include "TSLStagedFade.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeWebLinks.h"
#include "TSWindow.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Logo, welcome words, product name, description, continue button, footer (seconds).
constexpr TSLStagedFade UpdateWindowContentFades[]
    = {{4, 4, QEasingCurve::InQuad},     {8, 2, QEasingCurve::InQuad},     {8, 5, QEasingCurve::InQuad},
       {13, 1, QEasingCurve::InOutQuad}, {14, 1, QEasingCurve::InOutQuad}, {13, 1, QEasingCurve::InOutQuad}};
// Runs from second 5 to second 14, so the glow settles just as the sequence counts as done.
constexpr qreal UpdateWindowGlowStart = 5;
constexpr qreal UpdateWindowGlowDuration = 9;
// The last group starts here, and with it the sequence counts as done.
constexpr qreal UpdateWindowDoneAt = 14;

// A function-local static is built on first use, so the setter can run at any time. It starts
// empty, which tests as false.
TSL4UpdateWindowController::MenuItemEnabler &updateWindowMenuItemEnabler()
{
    static TSL4UpdateWindowController::MenuItemEnabler enabler;
    return enabler;
}

} // namespace

// Seven stops in each list, paired by index: location with alpha, initial with middle.
// TSLStagedFadeInterpolated cuts to the shorter list, so a change of length has to be made in all
// four.
const QList<qreal> TSL4UpdateWindowController::InitialLocations{0.0, 0.07, 0.12, 0.16, 0.3, 0.4, 0.55};
const QList<qreal> TSL4UpdateWindowController::InitialAlphas{0.7, 0.8, 0.0, 0, 0, 0.0, 0};
const QList<qreal> TSL4UpdateWindowController::MiddleLocations{0.0, 0.07, 0.11, 0.14, 0.2, 0.3, 0.8};
const QList<qreal> TSL4UpdateWindowController::MiddleAlphas{0.8, 0.6, 0.3, 0, 0.0, 0.25, 0.5};

void TSL4UpdateWindowController::setMenuItemEnabler(MenuItemEnabler enabler)
{
    updateWindowMenuItemEnabler() = std::move(enabler);
}

TSL4UpdateWindowController &TSL4UpdateWindowController::sharedWindowController()
{
    // Allocated once and never deleted, so no widget teardown runs from static destruction after
    // the QApplication has gone.
    static TSL4UpdateWindowController *controller = new TSL4UpdateWindowController;
    return *controller;
}

TSL4UpdateWindowController::TSL4UpdateWindowController() = default;

QDateTime TSL4UpdateWindowController::launchDate()
{
    // The fixed US English locale keeps the month name readable whatever the user's language.
    const QDate date = QLocale(QLocale::English, QLocale::UnitedStates).toDate(LaunchDateText, LaunchDateFormat);
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

bool TSL4UpdateWindowController::pastProspectiveLaunchDate(const QDateTime &now)
{
    return launchDate() < now;
}

bool TSL4UpdateWindowController::checkAndShowUpdateWindowIfApplicable(const QDateTime &now)
{
    if (!pastProspectiveLaunchDate(now))
        return false;
    // The closure looks up the shared instance only when called, so offering the menu item creates
    // no controller.
    if (const MenuItemEnabler &enabler = updateWindowMenuItemEnabler())
        enabler([] { sharedWindowController().showWindow(); });
    return showIfNeededAndWriteToPrefs();
}

void TSL4UpdateWindowController::loadWindow()
{
    auto *window = new TSWindow;
    window->setDelegate(this);
    window->setWindowController(this);
    window->setWindowTitle(QStringLiteral("Tessellarium 4"));
    window->setFixedSize(520, 560);
    setWindow(window);
}

void TSL4UpdateWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    QWidget *window = this->window();
    m_colorGradientView = new TSLGradientView(window);
    m_whiteGradientView = new TSLGradientView(window);
    // The gradients sit outside the layout and take their size once, which suffices because
    // loadWindow fixes the window's size. Created before the labels, they lie beneath them.
    for (TSLGradientView *gradient : {m_colorGradientView, m_whiteGradientView})
        gradient->setGeometry(window->rect());
    auto *mainStack = new QVBoxLayout(window);
    mainStack->setContentsMargins(40, 48, 40, 32);
    mainStack->setSpacing(10);
    auto *logo = new QLabel(window);
    logo->setPixmap(TSLSymbolImage::iconForSymbol(QStringLiteral("Application/logo.tessellarium")).pixmap(96, 96));
    logo->setAlignment(Qt::AlignCenter);
    auto *welcomeTo = new QLabel(QStringLiteral("Welcome to"), window);
    welcomeTo->setAlignment(Qt::AlignCenter);
    auto *product = new QLabel(QStringLiteral("Tessellarium 4"), window);
    QFont productFont = product->font();
    productFont.setPointSize(34);
    productFont.setWeight(QFont::Bold);
    product->setFont(productFont);
    product->setAlignment(Qt::AlignCenter);
    auto *description
        = new QLabel(QStringLiteral("Compare texts, images and folders side by side, merge with confidence, "
                                    "and follow every file through its Git history."),
                     window);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    m_continueButton = new QPushButton(QStringLiteral("See What's New"), window);
    m_continueButton->setObjectName(QStringLiteral("TSL4UpdateContinueButton"));
    connect(m_continueButton, &QPushButton::clicked, this, &TSL4UpdateWindowController::buttonAction);
    auto *footer = new QLabel(QStringLiteral("Made for people who care about the details."), window);
    footer->setAlignment(Qt::AlignCenter);
    QFont footerFont = footer->font();
    footerFont.setPointSizeF(footerFont.pointSizeF() - 1);
    footer->setFont(footerFont);
    mainStack->addStretch(1);
    mainStack->addWidget(logo);
    mainStack->addWidget(welcomeTo);
    mainStack->addWidget(product);
    mainStack->addWidget(description);
    mainStack->addSpacing(12);
    mainStack->addWidget(m_continueButton, 0, Qt::AlignCenter);
    mainStack->addStretch(1);
    mainStack->addWidget(footer);
    // The order must match UpdateWindowContentFades, since applyTimeline pairs effect and fade by
    // index.
    m_contentEffects = TSLStagedFadeInstallOpacities({logo, welcomeTo, product, description, m_continueButton, footer});
    m_timeline = TSLStagedFadeTimeline(this, TimelineMilliseconds, [this](qreal seconds) { applyTimeline(seconds); });
    setupGradientView();
    setupWhiteGradientView();
}

void TSL4UpdateWindowController::setupGradientView()
{
    m_colorGradientView->setType(TSLGradientView::GradientType::Conic);
    // Red, yellow, green, cyan, blue, magenta and red again to close the circle.
    m_colorGradientView->setColors({QColor(0xff, 0x5a, 0x5f), QColor(0xff, 0xd1, 0x4a), QColor(0x5c, 0xd6, 0x7a),
                                    QColor(0x4a, 0xd8, 0xe0), QColor(0x4f, 0x7d, 0xff), QColor(0xd1, 0x5c, 0xf0),
                                    QColor(0xff, 0x5a, 0x5f)});
    QList<qreal> locations;
    // Gives 0, 1/6 and so on up to 5/6. Six added sixths may land just under 1, and the limit of
    // 0.9999 keeps that sum out, so the exact 1.0 appended below is the seventh stop for the
    // seventh colour.
    for (qreal location = 0; 0.9999 > location; location += 1.0 / 6)
        locations.append(location);
    locations.append(1.0);
    m_colorGradientView->setLocations(locations);
    m_colorGradientView->setStartPoint({0.5, 0.4999});
    m_colorGradientView->setEndPoint({0.5, 0.5001});
    m_colorGradientView->setNoisePercentage(ColorGradientNoisePercentage);
    m_colorGradientView->setRotation(ColorGradientRotation);
    m_colorGradientView->startAnimation();
}

void TSL4UpdateWindowController::setupWhiteGradientView()
{
    m_whiteGradientView->setType(TSLGradientView::GradientType::Radial);
    m_whiteGradientView->setColorMode(TSLGradientView::BaseColorMode);
    m_whiteGradientView->setAlphaValues(MiddleAlphas);
    m_whiteGradientView->setLocations(MiddleLocations);
    m_whiteGradientView->setStartPoint({0.5, 0.5});
    m_whiteGradientView->setEndPoint({1.0, 1.0});
}

void TSL4UpdateWindowController::showWindow()
{
    QWidget *window = this->window();
    // Makes the two centres meet: on a 1920 by 1080 area at the origin they are (959, 539) and
    // (259, 279), so the window moves to (700, 260). Without a primary screen its position is left
    // alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    if (m_animationDone)
        return;
    // Starting a running animation does nothing, so the stop is what lets a reopened window begin
    // again from zero. Applying second 0 by hand hides the contents without waiting for a tick.
    m_timeline->stop();
    applyTimeline(0);
    m_timeline->start();
}

void TSL4UpdateWindowController::applyTimeline(qreal seconds)
{
    // At second 9 the logo is done (4 + 4 = 8), the welcome words are at (9 - 8) / 2 = 0.5, which
    // InQuad turns into 0.25, and the product name is at 0.2, which becomes 0.04.
    for (qsizetype index = 0; index < m_contentEffects.size(); ++index) {
        if (m_contentEffects[index])
            m_contentEffects[index]->setOpacity(UpdateWindowContentFades[index].opacityAt(seconds));
    }
    // The glow starts from its first stops and settles on the middle ones.
    const qreal glow = TSLStagedFadeProgress(seconds, UpdateWindowGlowStart, UpdateWindowGlowDuration);
    m_whiteGradientView->setLocations(TSLStagedFadeInterpolated(InitialLocations, MiddleLocations, glow));
    m_whiteGradientView->setAlphaValues(TSLStagedFadeInterpolated(InitialAlphas, MiddleAlphas, glow));
    // Reached one second before the clock ends, when the continue button only begins to fade in;
    // the timeline runs on and finishes it.
    if (seconds >= UpdateWindowDoneAt)
        m_animationDone = true;
}

QList<qreal> TSL4UpdateWindowController::contentOpacities() const
{
    return TSLStagedFadeOpacities(m_contentEffects);
}

bool TSL4UpdateWindowController::buttonAction()
{
    return TSLWelcomeWebLinks::openInBrowser(TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::Website));
}

void TSL4UpdateWindowController::windowWillClose(TSWindow *window)
{
    TSWindowController::windowWillClose(window);
    if (m_colorGradientView)
        m_colorGradientView->stopAnimation();
}
