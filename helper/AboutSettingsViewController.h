#pragma once

#include "SettingsPane.h"

class QLabel;
class QTextBrowser;

// The About pane: the about text (Markdown) and the version line
// "Version <short version> (<build>)", shown only when both are known.
class AboutSettingsViewController : public SettingsPane
{
    Q_OBJECT

public:
    static inline const QString AboutTextResource = QStringLiteral(":/lantern/about-text.md");

    AboutSettingsViewController(const QString &shortVersion, const QString &buildVersion, QWidget *parent = nullptr);

    QTextBrowser *aboutTextView() const { return m_aboutTextView; }
    QLabel *versionTextField() const { return m_versionTextField; }

    // The version line, or none when either value is missing.
    static std::optional<QString> versionLine(const QString &shortVersion, const QString &buildVersion);

private:
    QTextBrowser *m_aboutTextView;
    QLabel *m_versionTextField;
};
