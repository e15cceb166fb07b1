/*
 * Builds a settings row that chooses when the Lantern helper is launched, starts it by hand and
 * explains it in a popover. A choice in the combo box goes to the launcher controller; the
 * controller's change signal makes the wrapper read the option again and emit changed, and only
 * then does the row redraw itself. The row thus shows what the controller holds, not what was
 * clicked.
 */
#include "TessellariumLanternView.h"

#include "HelpButtonWithPopover.h"
#include "TSLLanternLauncherController.h"
#include "TSLSymbolImage.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

static constexpr double kLanternHelpWidth = 400;
static constexpr int kLanternHelpLogoSize = 20;
static constexpr int kLanternHelpSpacing = 8;

// The controller is kept as a reference and must outlive the wrapper.
TSLLanternLauncherControllerWrapper::TSLLanternLauncherControllerWrapper(TSLLanternLauncherController &controller,
                                                                         QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_selectedLaunchOption(controller.selectedLaunchOption())
    , m_loginItemRequiresApproval(controller.loginItemRequiresApproval())
{
    // Both connections end with the wrapper, so a released one is never reached.
    connect(&controller, &TSLLanternLauncherController::selectedLaunchOptionDidChange, this, [this] {
        m_selectedLaunchOption = m_controller.selectedLaunchOption();
        emit changed();
    });
    // No approval signal is connected here, so the state is read again when the application
    // becomes active, for instance after the user returns from another program.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        m_loginItemRequiresApproval = m_controller.loginItemRequiresApproval();
        emit changed();
    });
}

TessellariumLanternView::TessellariumLanternView(TSLLanternLauncherController &controller, QWidget *parent)
    : QWidget(parent)
    , m_launchControllerWrapper(new TSLLanternLauncherControllerWrapper(controller, this))
    , m_picker(new QComboBox(this))
    , m_startButton(new QPushButton(tr("Start"), this))
    , m_helpButton(new HelpButtonWithPopover(kLanternHelpWidth, makeHelpContent, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picker->setAccessibleName(tr("Lantern"));
    // Each item carries its option number as data, so the handlers do not depend on the order of
    // the items. An option without a label would appear as an empty entry.
    for (qint64 option : {TSLLanternLauncherController::TSLAppLauncherLaunchOptionNone,
                          TSLLanternLauncherController::TSLAppLauncherLaunchOptionWithApplication,
                          TSLLanternLauncherController::TSLAppLauncherLaunchOptionAtLogin})
        m_picker->addItem(TSLLanternLauncherController::stringForLaunchOption(option).value_or(QString()), option);
    layout->addWidget(m_picker, 1);
    layout->addWidget(m_startButton);
    layout->addWidget(m_helpButton);

    // activated is emitted for the user's choices and not for setCurrentIndex, so showLaunchOption
    // cannot send an option back to the controller.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_launchControllerWrapper->controller().setSelectedLaunchOption(m_picker->itemData(index).toLongLong());
    });
    connect(m_startButton, &QPushButton::clicked, this,
            [this] { m_launchControllerWrapper->controller().launchLanternApp(); });
    connect(m_launchControllerWrapper, &TSLLanternLauncherControllerWrapper::changed, this,
            &TessellariumLanternView::showLaunchOption);
    // The wrapper read the option in its constructor without emitting changed, so the first
    // display has to be asked for.
    showLaunchOption();
}

void TessellariumLanternView::showLaunchOption()
{
    const qint64 option = m_launchControllerWrapper->selectedLaunchOption();
    {
        // Keeps the combo box's index signals from going out while the stored option is merely
        // being shown; the block ends with the scope.
        const QSignalBlocker blocker(m_picker);
        // findData gives -1 for an option that is not in the list, and index -1 leaves the combo
        // box without a selection.
        m_picker->setCurrentIndex(m_picker->findData(option));
    }
    m_startButton->setVisible(option == TSLLanternLauncherController::TSLAppLauncherLaunchOptionNone);
}

// The widget is returned without a parent, so the caller has to take ownership; the layout and
// labels belong to the widget and go with it.
QWidget *TessellariumLanternView::makeHelpContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(kLanternHelpSpacing);
    auto *logo = new QLabel(content);
    logo->setPixmap(TSLSymbolImage::iconForSymbol(QStringLiteral("Application/logo.tessellarium"))
                        .pixmap(kLanternHelpLogoSize, kLanternHelpLogoSize));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    auto *title = new QLabel(tr("Tessellarium Lantern"), content);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto *text = new QLabel(tr("Tessellarium Lantern is a small helper app located in the system tray. It allows you "
                               "to quickly open content in Tessellarium. Click the Lantern icon in the system tray "
                               "to learn more."),
                            content);
    // Without wrapping, the whole paragraph would be one line and far wider than the popover.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    return content;
}
