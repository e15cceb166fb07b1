/*
 * Builds the integration page of the welcome window and keeps its status line and install button
 * in step with the controller of the integration window. loadView makes the widgets and puts an
 * event filter on the page; from then on the page's own events drive it: a resize fits the
 * gradient layers, a show reads the tsdiff state again, and a palette change recolours the
 * background. State reaches the widgets through setTsdiffInstalled, called directly by
 * tsdiffChanged or by the controller's signal once tsdiffChanged has connected it. The button
 * actions go to the integration window or the browser.
 */
#include "TSLWelcomeIntegrationViewController.h"

#include "TSIntegrationWindowController.h"
#include "TSLGradientView.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeWebLinks.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The eight stops of the page's radial gradient (two colours twice), light and dark.
const QList<QColor> &integrationGradientColors(bool dark)
{
    // Both lists are function statics, built on the first call and kept until exit, so the
    // reference returned stays valid for the caller.
    static const QList<QColor> light{QColor(0xcf, 0xf3, 0xe6), QColor(0xcf, 0xf3, 0xe6), QColor(0xbf, 0xe6, 0xf7),
                                     QColor(0xc9, 0xd6, 0xfb), QColor(0xdc, 0xcf, 0xf7), QColor(0xf6, 0xdc, 0xe8),
                                     QColor(0xf6, 0xdc, 0xe8), QColor(0xfb, 0xee, 0xdc)};
    static const QList<QColor> darkColors{QColor(0x17, 0x3d, 0x33), QColor(0x17, 0x3d, 0x33), QColor(0x18, 0x36, 0x4a),
                                          QColor(0x22, 0x2c, 0x5a), QColor(0x33, 0x26, 0x55), QColor(0x4a, 0x27, 0x3c),
                                          QColor(0x4a, 0x27, 0x3c), QColor(0x45, 0x35, 0x25)};
    return dark ? darkColors : light;
}
// One position for each colour in the lists above, in the same order, rising from 0 to 1. The
// doubled first colour covers 0 to 0.2 and the doubled pink 0.8 to 0.95 as flat bands; adding or
// removing a stop means changing all three lists.
const QList<qreal> IntegrationGradientLocations{0, 0.2, 0.38, 0.5, 0.7, 0.8, 0.95, 1};

} // namespace

TSLWelcomeIntegrationViewController::TSLWelcomeIntegrationViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLWelcomeIntegrationViewController::~TSLWelcomeIntegrationViewController()
{
    // If the controller was never found, this is an empty connection, and disconnecting it does
    // nothing.
    disconnect(m_installedObservation);
}

void TSLWelcomeIntegrationViewController::loadView()
{
    // The gradient views are made before the other children and stay out of the layout: earlier
    // siblings lie lower, so they paint behind the labels and buttons, and eventFilter sizes them
    // instead of the layout.
    auto *page = new QWidget;
    m_backgroundGradientView = new TSLGradientView(page);
    m_topGradientView = new TSLGradientView(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(14);
    layout->addStretch(1);
    auto *title = new QLabel(QStringLiteral("Compare from your tools"), page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *text
        = new QLabel(QStringLiteral("Let Git and other version-control systems, your editors and your IDEs show their "
                                    "differences and merges in Tessellarium."),
                     page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    m_statusLabel = new QLabel(page);
    m_statusLabel->setObjectName(QStringLiteral("TSLWelcomeIntegrationStatus"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_statusLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_configureButton = new QPushButton(QStringLiteral("Set Up Integration\u2026"), page);
    m_configureButton->setDefault(true);
    connect(m_configureButton, &QPushButton::clicked, this,
            &TSLWelcomeIntegrationViewController::showIntegrationAction);
    buttons->addWidget(m_configureButton);
    m_installButton = new QPushButton(QStringLiteral("Install tsdiff"), page);
    connect(m_installButton, &QPushButton::clicked, this, &TSLWelcomeIntegrationViewController::installTsdiffAction);
    buttons->addWidget(m_installButton);
    auto *articles = new QPushButton(QStringLiteral("Read about Integration"), page);
    connect(articles, &QPushButton::clicked, this, &TSLWelcomeIntegrationViewController::showBlogArticlesAction);
    buttons->addWidget(articles);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // The filter can run as soon as it is installed, so it comes after the gradient views it
    // resizes. The last two calls need the finished widgets; false is a starting value that stands
    // until the page's first Show event reads the real state.
    page->installEventFilter(this);
    setView(page);
    updateBackgroundGradient();
    setTsdiffInstalled(false);
}

bool TSLWelcomeIntegrationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()) {
        if (event->type() == QEvent::Resize) {
            m_backgroundGradientView->setGeometry(view()->rect());
            m_topGradientView->setGeometry(view()->rect());
        } else if (event->type() == QEvent::Show) {
            // Reading at every show also retries the connection, in case the controller was made
            // after the page was last shown.
            tsdiffChanged();
        } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
            updateBackgroundGradient();
        }
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeIntegrationViewController::tsdiffChanged()
{
    // The integration window's controller is made at launch; until then nothing is known.
    TSIntegrationWindowController *integration = TSIntegrationWindowController::sharedWindowControllerIfMade();
    // The connection is made once. Without the check on m_installedObservation each show would add
    // another, and a single change would run setTsdiffInstalled several times.
    if (integration && !m_installedObservation)
        m_installedObservation = connect(integration, &TSIntegrationWindowController::TSDiffInstalledChanged, this,
                                         &TSLWelcomeIntegrationViewController::setTsdiffInstalled);
    setTsdiffInstalled(integration && integration->isTSDiffInstalled());
}

void TSLWelcomeIntegrationViewController::setTsdiffInstalled(bool installed)
{
    // The state is stored before the widget check, so tsdiffInstalled() answers correctly even
    // before loadView. The label stands for the button too, since loadView makes both.
    m_tsdiffInstalled = installed;
    if (!m_statusLabel)
        return;
    m_statusLabel->setText(installed ? InstalledText : NotInstalledText);
    m_installButton->setEnabled(!installed);
}

void TSLWelcomeIntegrationViewController::showIntegrationAction()
{
    // Asking for the shared controller comes first, so that tsdiffChanged afterwards finds one to
    // read and to observe.
    TSIntegrationWindowController::sharedWindowController().showWindowWhenReady();
    tsdiffChanged();
}

void TSLWelcomeIntegrationViewController::installTsdiffAction()
{
    // This also sets up the page's observation before the installation starts, so a change it
    // reports reaches the status line.
    showIntegrationAction();
    TSIntegrationWindowController::sharedWindowController().startTSDiffInstallation();
}

bool TSLWelcomeIntegrationViewController::showBlogArticlesAction()
{
    return TSLWelcomeWebLinks::openInBrowser(TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::IntegrationArticles));
}

void TSLWelcomeIntegrationViewController::updateBackgroundGradient()
{
    // The colours and the top layer depend on the dark setting, so the whole configuration is
    // applied again on each palette change rather than patched.
    const bool dark = isDark();
    m_backgroundGradientView->setType(TSLGradientView::GradientType::Radial);
    m_backgroundGradientView->setColors(integrationGradientColors(dark));
    m_backgroundGradientView->setLocations(IntegrationGradientLocations);
    m_backgroundGradientView->setStartPoint({-0.5, 0.5});
    m_backgroundGradientView->setEndPoint({1.5, 4});
    m_backgroundGradientView->setNoisePercentage(BackgroundNoisePercentage);
    TSLWelcomeHeaderViewController::configureTopGradientView(*m_topGradientView, dark);
}
