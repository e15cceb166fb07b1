#pragma once

#include "TSLSettingsContainer.h"

#include <QUrl>

class QCheckBox;
class QToolButton;

// The Privacy settings pane: whether commit authors' pictures are fetched
// from the avatar service ("UseGravatar"; nothing is asked until its address
// is configured), and the two switches of the local crash and usage records
// ("DisableDiagnostics", "DisableAnalytics"; a ticked "Don't keep…" or
// "Don't collect…" stores true). The boxes and explanations say what the
// program does: reports stay on the computer, nothing is sent.
// Every box stores its change at once and follows changes made elsewhere.
// Main thread.
class PrivacyPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 110;
    static inline const QUrl GravatarURL = QUrl(QStringLiteral("https://gravatar.com"));

    explicit PrivacyPane(double maxRightColumnWidth, QWidget *parent = nullptr);

    QCheckBox *useGravatarBox() const { return m_useGravatar; }
    QToolButton *gravatarLinkButton() const { return m_gravatarLink; }
    QCheckBox *disableDiagnosticsBox() const { return m_disableDiagnostics; }
    QCheckBox *disableAnalyticsBox() const { return m_disableAnalytics; }

private:
    QCheckBox *m_useGravatar;
    QToolButton *m_gravatarLink;
    QCheckBox *m_disableDiagnostics;
    QCheckBox *m_disableAnalytics;
};
