#pragma once

#include "PLError.h"

#include <QIcon>
#include <QString>
#include <QUrl>

#include <optional>

// Whether a supported outside program (a terminal or a text editor) can be
// used. Only the five named values are ever stored; any other reads as a
// failed check.
enum TSLHelperAppState : quint64 {
    TSLHelperAppStateAvailable = 0,
    TSLHelperAppStateAppNotInstalled = 1,
    TSLHelperAppStateToolNotInstalled = 2,
    TSLHelperAppStateIncompatibleVersion = 3,
    TSLHelperAppStateCheckFailed = ~quint64(0),
};

// "Available", "App not installed", ...; "Error during check" above 3.
QString NSStringFromTSLHelperAppState(TSLHelperAppState state);
// The one-character marker of debug descriptions: "Y", "x", "c", "v", "!".
QString TSLHelperAppStateMarker(TSLHelperAppState state);

// One supported outside program with the result of its check, as the
// helpers list them and the pickers show them. Its identity is the desktop
// file identifier ("org.gnome.Terminal"), kept under the name bundleID. A
// plain value: the helpers make a new one for every listing. Any thread.
class TSLHelperApp
{
public:
    TSLHelperApp() = default;
    TSLHelperApp(QString bundleID, QString groupName, QString name, QIcon icon, TSLHelperAppState state,
                 QUrl commandURL, QString tooltip, std::optional<PLError> checkError);

    // 16 × 16 points, telling that a program is missing; one shared image.
    static QIcon iconForMissingApp();

    const QString &bundleID() const { return m_bundleID; }
    void setBundleID(const QString &bundleID) { m_bundleID = bundleID; }
    // Null when the program belongs to no group.
    const QString &groupName() const { return m_groupName; }
    void setGroupName(const QString &groupName) { m_groupName = groupName; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The stored icon, else iconForMissingApp (then stored).
    QIcon icon() const;
    void setIcon(const QIcon &icon) { m_icon = icon; }
    TSLHelperAppState state() const { return m_state; }
    void setState(TSLHelperAppState state) { m_state = state; }
    // The command-line launcher (text editors only); empty when none.
    const QUrl &commandURL() const { return m_commandURL; }
    void setCommandURL(const QUrl &commandURL) { m_commandURL = commandURL; }
    // Never null: an empty text when none was given.
    QString tooltip() const;
    void setTooltip(const QString &tooltip) { m_tooltip = tooltip; }
    const std::optional<PLError> &error() const { return m_error; }
    void setError(const std::optional<PLError> &error) { m_error = error; }

    // "group - name", or the name alone without a group.
    QString sortString() const;
    // The group name, or "-".
    QString debugGroupName() const;
    // "Y - Name (id), Command: file:///…" ("(null)" for what is absent).
    QString debugDescription() const;
    QString description() const { return debugDescription(); }

private:
    QString m_bundleID;
    QString m_groupName;
    QString m_name;
    mutable QIcon m_icon;
    TSLHelperAppState m_state = TSLHelperAppStateAvailable;
    QUrl m_commandURL;
    QString m_tooltip;
    std::optional<PLError> m_error;
};
