#pragma once

#include "TSLMainBundle.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The About window: the application's name, version, build, revision and
// notices on a teal ground, with buttons for the acknowledgements and the
// licence agreement. One shared window, made on first use.
class TSLAboutWindowController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 175;
    static constexpr int ButtonHeight = 32;
    static constexpr int ButtonBottomMargin = 7;
    static constexpr int ButtonRightMargin = 9;
    static constexpr int ButtonSpacing = 2;
    static constexpr int VersionFontSize = 13;
    static constexpr int SmallestMeasuredVersionFontSize = 9;
    static constexpr int FallbackVersionFontSize = 8;

    static inline const QString VersionFormat = QStringLiteral("Version %1 (%2)");
    static inline const QString MissingRevisionHash = QStringLiteral("N/A");
    static inline const QString AcknowledgementsNotFoundMessage
        = QStringLiteral("Acknowledgements.pdf not found in bundle.");

    explicit TSLAboutWindowController(TSLMainBundle bundle, QString acknowledgementsPath = {},
                                      QWidget *parent = nullptr);
    ~TSLAboutWindowController() override;

    // The application's one About window, with this build's values.
    static TSLAboutWindowController *sharedAboutWindowController();

    // Centred on the screen when hidden; a visible window keeps its place.
    void showWindow();
    // Opens the acknowledgements in the user's PDF viewer, in place.
    void showAcknowledgements();
    // The licence agreement as a window-modal sheet on this window.
    void showLicenseAgreement();

    QString appName() const;
    // "Version 4.0 (312)", empty when the version or the build is missing.
    QString appVersion() const;
    // The revision's first 8 characters, "N/A" without one.
    QString buildHash() const;
    QString copyrightAndTrademarkString() const;
    // 13 when the version fits its field, else the first of 12…9 that fits, else 8.
    int appVersionFontSize() const;
    static int versionFontSizeFitting(const QString &text, const QFont &font, qreal fieldWidth);

    bool grnl_hasAcknowledgements() const;
    bool grnl_hasLicenseAgreement() const { return true; }
    // In the window's coordinates: bottom-right, the acknowledgements left of the licence.
    QRect grnl_acknowledgementsButtonFrame() const;
    QRect grnl_licenseAgreementButtonFrame() const;

    QLabel *applicationVersionTextField() const { return m_applicationVersionTextField; }
    QPushButton *acknowledgementsButton() const { return m_acknowledgementsButton; }
    QPushButton *licenseAgreementButton() const { return m_licenseAgreementButton; }

    // Where the acknowledgements open; the desktop's handler by default.
    void setDocumentOpener(std::function<bool(const QUrl &)> opener) { m_documentOpener = std::move(opener); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutButtons();

    TSLMainBundle m_bundle;
    QString m_acknowledgementsPath;
    std::function<bool(const QUrl &)> m_documentOpener;
    QLabel *m_applicationVersionTextField = nullptr;
    QPushButton *m_acknowledgementsButton = nullptr;
    QPushButton *m_licenseAgreementButton = nullptr;
};
