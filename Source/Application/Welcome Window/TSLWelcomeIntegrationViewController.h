#pragma once

#include "QKViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"

#include <QMetaObject>

class QLabel;
class QPushButton;
class TSLGradientView;

// The welcome window's integration page: whether the command-line tool
// tsdiff is installed (it follows the integration window's checks while the
// page lives), and three ways on: the integration window, installing the
// tool, and the blog's articles on integration in the browser. Over the
// same two-layer gradient as the banner, in its own colours. Main thread only.
class TSLWelcomeIntegrationViewController : public QKViewController, public TSLWelcomeMainTabChildViewController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Integration");
    static inline const QString InstalledText
        = QStringLiteral("tsdiff is installed: version-control tools can call Tessellarium.");
    static inline const QString NotInstalledText = QStringLiteral("tsdiff is not installed yet.");
    static constexpr qreal BackgroundNoisePercentage = 7;

    explicit TSLWelcomeIntegrationViewController(QObject *parent = nullptr);
    ~TSLWelcomeIntegrationViewController() override;

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return true; }

    bool tsdiffInstalled() const { return m_tsdiffInstalled; }
    // Reads the state again from the integration window's controller.
    void tsdiffChanged();

    void showIntegrationAction();
    void installTsdiffAction();
    bool showBlogArticlesAction();
    void updateBackgroundGradient();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTsdiffInstalled(bool installed);

    bool m_tsdiffInstalled = false;
    QMetaObject::Connection m_installedObservation;
    TSLGradientView *m_backgroundGradientView = nullptr;
    TSLGradientView *m_topGradientView = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_configureButton = nullptr;
    QPushButton *m_installButton = nullptr;
};
