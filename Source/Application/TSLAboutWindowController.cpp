/*
 * Builds a fixed-size window from the bundle's values and places its two buttons by computed
 * frames, outside the layout. The constructor makes the labels, activates the layout so that the
 * version's field has a width, chooses a font size for that width, and then adds the buttons.
 * Their clicks lead to the acknowledgements file, through a replaceable opener or the desktop, or
 * to the shared licence window, run as a sheet here. The destructor closes that licence window if
 * this one is still its parent.
 */
#include "TSLAboutWindowController.h"

#include "TSLLicenseAgreementWindowController.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int AboutWindowWidth = 560;
constexpr int AboutWindowHeight = 300;
constexpr int AboutRevisionHashLength = 8;
constexpr const char *AboutCopyright = "Copyright \u00a9 2026 The Tessellarium developers. All rights reserved.";
constexpr const char *AboutTrademark = "Tessellarium is a trademark of the Tessellarium developers.";
constexpr const char *AcknowledgementsButtonTitle = "Acknowledgements";
constexpr const char *LicenseAgreementButtonTitle = "License Agreement";
// The system teal, as the desktop's light appearance draws it.
const QColor AboutBackgroundTeal(48, 176, 199);

// Installed beside the program: <prefix>/share/tessellarium/Acknowledgments.pdf,
// or in the build's own share folder.
QString installedAcknowledgementsPath()
{
    // The first candidate that is a regular file wins, so the share folder is tried before the
    // program's own. The canonical path drops the ".." and resolves links; an empty result leaves
    // the acknowledgements button hidden.
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {programFolder + QStringLiteral("/../share/tessellarium/Acknowledgments.pdf"),
                                     programFolder + QStringLiteral("/Acknowledgments.pdf")}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

} // namespace

TSLAboutWindowController::TSLAboutWindowController(TSLMainBundle bundle, QString acknowledgementsPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_bundle(std::move(bundle))
    , m_acknowledgementsPath(std::move(acknowledgementsPath))
{
    setWindowTitle(tr("About %1").arg(appName()));
    setFixedSize(AboutWindowWidth, AboutWindowHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, AboutBackgroundTeal);
    background.setColor(QPalette::WindowText, Qt::white);
    setPalette(background);

    auto *applicationNameTextField = new QLabel(appName(), this);
    QFont nameFont = applicationNameTextField->font();
    nameFont.setPointSize(26);
    nameFont.setBold(true);
    applicationNameTextField->setFont(nameFont);
    m_applicationVersionTextField = new QLabel(appVersion(), this);
    auto *buildHashTextField = new QLabel(tr("Revision %1").arg(buildHash()), this);
    buildHashTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *copyrightTextField = new QLabel(copyrightAndTrademarkString(), this);
    copyrightTextField->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    // The bottom margin keeps the text clear of the buttons, which the layout doesn't manage: 32 +
    // 2 * 7 = 46 pixels, seven of them below the buttons and seven above.
    column->setContentsMargins(24, 24, 24, ButtonHeight + 2 * ButtonBottomMargin);
    column->addWidget(applicationNameTextField);
    column->addWidget(m_applicationVersionTextField);
    column->addWidget(buildHashTextField);
    column->addStretch();
    column->addWidget(copyrightTextField);
    // The version's size follows the field's width, known once laid out.
    column->activate();
    QFont versionFont = m_applicationVersionTextField->font();
    versionFont.setPointSize(appVersionFontSize());
    m_applicationVersionTextField->setFont(versionFont);

    m_acknowledgementsButton = new QPushButton(tr(AcknowledgementsButtonTitle), this);
    m_licenseAgreementButton = new QPushButton(tr(LicenseAgreementButtonTitle), this);
    // Visibility is settled once, here; showAcknowledgements checks the file again because it may
    // be gone by the time of the click.
    m_acknowledgementsButton->setVisible(grnl_hasAcknowledgements());
    m_licenseAgreementButton->setVisible(grnl_hasLicenseAgreement());
    connect(m_acknowledgementsButton, &QPushButton::clicked, this, &TSLAboutWindowController::showAcknowledgements);
    connect(m_licenseAgreementButton, &QPushButton::clicked, this, &TSLAboutWindowController::showLicenseAgreement);
    layOutButtons();
}

TSLAboutWindowController::~TSLAboutWindowController()
{
    // The shared licence window outlives any About window it was a sheet on.
    TSLLicenseAgreementWindowController *license = TSLLicenseAgreementWindowController::sharedWindowController();
    // A licence window that has another parent, or none, is left alone. This has to happen here,
    // since the QWidget destructor that runs next deletes the children still attached.
    if (license->parentWidget() == this)
        license->closeWindow();
}

TSLAboutWindowController *TSLAboutWindowController::sharedAboutWindowController()
{
    // Made on the first call, so the QApplication must exist by then; nothing here deletes it, and
    // later calls return the same window.
    static TSLAboutWindowController *shared
        = new TSLAboutWindowController(TSLMainBundle::current(), installedAcknowledgementsPath());
    return shared;
}

void TSLAboutWindowController::showWindow()
{
    if (!isVisible()) {
        // For 560 by 300, rect().center() is (279, 149); subtracting it turns the middle of the
        // available area into the window's top-left corner.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void TSLAboutWindowController::showAcknowledgements()
{
    if (!grnl_hasAcknowledgements()) {
        qWarning().noquote() << AcknowledgementsNotFoundMessage;
        return;
    }
    // Opened where it is installed: a copy in the shared temporary folder
    // could be replaced by another user before the viewer reads it.
    const QUrl url = QUrl::fromLocalFile(m_acknowledgementsPath);
    if (m_documentOpener)
        m_documentOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void TSLAboutWindowController::showLicenseAgreement()
{
    TSLLicenseAgreementWindowController::sharedWindowController()->runAsSheetForWindow(this);
}

QString TSLAboutWindowController::appName() const
{
    return m_bundle.appName;
}

QString TSLAboutWindowController::appVersion() const
{
    if (m_bundle.appVersion.isEmpty() || m_bundle.buildNumber.isEmpty())
        return {};
    return VersionFormat.arg(m_bundle.appVersion, m_bundle.buildNumber);
}

QString TSLAboutWindowController::buildHash() const
{
    if (m_bundle.revisionHash.isEmpty())
        return MissingRevisionHash;
    return m_bundle.revisionHash.left(AboutRevisionHashLength);
}

QString TSLAboutWindowController::copyrightAndTrademarkString() const
{
    return QStringLiteral("%1\n\n%2").arg(tr(AboutCopyright), tr(AboutTrademark));
}

int TSLAboutWindowController::appVersionFontSize() const
{
    // Without the field the width counts as 0, so a version text that takes up room ends at the
    // fallback of 8, while an empty one fits at once and gets 13.
    if (!m_applicationVersionTextField)
        return versionFontSizeFitting(appVersion(), font(), 0);
    return versionFontSizeFitting(m_applicationVersionTextField->text(), m_applicationVersionTextField->font(),
                                  m_applicationVersionTextField->width());
}

// Measures the text afresh at each size and returns the fallback unmeasured. At 13 a text exactly
// as wide as the field passes; below that it must be narrower. With a field of 100 and text widths
// of 108, 100 and 92 at sizes 13, 12 and 11, the result is 11.
int TSLAboutWindowController::versionFontSizeFitting(const QString &text, const QFont &font, qreal fieldWidth)
{
    QFont tried = font;
    tried.setPointSize(VersionFontSize);
    if (QFontMetricsF(tried).horizontalAdvance(text) <= fieldWidth)
        return VersionFontSize;
    for (int size = VersionFontSize - 1; size >= SmallestMeasuredVersionFontSize; --size) {
        tried.setPointSize(size);
        if (fieldWidth > QFontMetricsF(tried).horizontalAdvance(text))
            return size;
    }
    return FallbackVersionFontSize;
}

bool TSLAboutWindowController::grnl_hasAcknowledgements() const
{
    return !m_acknowledgementsPath.isEmpty() && QFileInfo(m_acknowledgementsPath).isFile();
}

// For the 560 by 300 window, x = 560 - 9 - 175 = 376 and y = 300 - 7 - 32 = 261.
QRect TSLAboutWindowController::grnl_licenseAgreementButtonFrame() const
{
    // Measured from the bottom edge, as the window's coordinates run downwards.
    return {width() - ButtonRightMargin - ButtonWidth, height() - ButtonBottomMargin - ButtonHeight, ButtonWidth,
            ButtonHeight};
}

QRect TSLAboutWindowController::grnl_acknowledgementsButtonFrame() const
{
    // Beside the licence button the frame moves left by 2 + 175 = 177, to x = 376 - 177 = 199;
    // without one it would take the corner itself.
    QRect frame = grnl_licenseAgreementButtonFrame();
    if (grnl_hasLicenseAgreement())
        frame.translate(-(ButtonSpacing + ButtonWidth), 0);
    return frame;
}

void TSLAboutWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutButtons();
}

void TSLAboutWindowController::layOutButtons()
{
    // Both pointers are null until the end of the constructor, so a resize before that skips them;
    // the constructor calls this once both exist.
    if (m_acknowledgementsButton)
        m_acknowledgementsButton->setGeometry(grnl_acknowledgementsButtonFrame());
    if (m_licenseAgreementButton)
        m_licenseAgreementButton->setGeometry(grnl_licenseAgreementButtonFrame());
}
