/*
 * Builds the About pane once, in its constructor: a read-only text view filled from a Markdown
 * resource, above a centred label for the version. Both parts are optional: without the resource
 * or a version value the widget stays in the layout, empty.
 */
#include "AboutSettingsViewController.h"

#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

AboutSettingsViewController::AboutSettingsViewController(const QString &shortVersion, const QString &buildVersion,
                                                         QWidget *parent)
    : SettingsPane(QStringLiteral("about"), QStringLiteral("About"),
                   QIcon(QStringLiteral(":/lantern/StatusItemIcon.svg")), parent)
    , m_aboutTextView(new QTextBrowser(this))
    , m_versionTextField(new QLabel(this))
{
    m_aboutTextView->setOpenExternalLinks(true);
    m_aboutTextView->setFrameShape(QFrame::NoFrame);
    QFile aboutText(AboutTextResource);
    if (aboutText.open(QIODevice::ReadOnly)) {
        m_aboutTextView->setMarkdown(QString::fromUtf8(aboutText.readAll()));
        // Hides only the bar: text taller than the view still scrolls.
        m_aboutTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (const std::optional<QString> line = versionLine(shortVersion, buildVersion))
        m_versionTextField->setText(*line);
    m_versionTextField->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_aboutTextView);
    layout->addWidget(m_versionTextField);
}

std::optional<QString> AboutSettingsViewController::versionLine(const QString &shortVersion,
                                                                const QString &buildVersion)
{
    if (shortVersion.isEmpty() || buildVersion.isEmpty())
        return std::nullopt;
    // "2.1" and "340" give "Version 2.1 (340)". Both values go in with one call, so a percent sign
    // in the first is not taken for a marker.
    return QStringLiteral("Version %1 (%2)").arg(shortVersion, buildVersion);
}
