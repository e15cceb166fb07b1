#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// A pane of the helper's settings window: its identifier, the title of its
// toolbar item and the item's icon. Owned by the settings window; main thread.
class SettingsPane : public QWidget
{
    Q_OBJECT

public:
    SettingsPane(const QString &paneIdentifier, const QString &paneTitle, const QIcon &toolbarItemIcon,
                 QWidget *parent = nullptr)
        : QWidget(parent)
        , m_paneIdentifier(paneIdentifier)
        , m_paneTitle(paneTitle)
        , m_toolbarItemIcon(toolbarItemIcon)
    {
    }

    QString paneIdentifier() const { return m_paneIdentifier; }
    QString paneTitle() const { return m_paneTitle; }
    QIcon toolbarItemIcon() const { return m_toolbarItemIcon; }

private:
    QString m_paneIdentifier;
    QString m_paneTitle;
    QIcon m_toolbarItemIcon;
};
