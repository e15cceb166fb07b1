/*
 * Holds one outside program with the result of its check and turns it into texts for lists and
 * debug output. Null and empty strings differ here: the text methods test for null, so an empty
 * but non-null group name still counts as a group.
 */
#include "TSLHelperApp.h"

#include "TSLHelperAppTable.h"

#include <QPixmap>

#include <utility>

QString NSStringFromTSLHelperAppState(TSLHelperAppState state)
{
    switch (state) {
    case TSLHelperAppStateAvailable:
        return QStringLiteral("Available");
    case TSLHelperAppStateAppNotInstalled:
        return QStringLiteral("App not installed");
    case TSLHelperAppStateToolNotInstalled:
        return QStringLiteral("Tool not installed");
    case TSLHelperAppStateIncompatibleVersion:
        return QStringLiteral("Incompatible version");
    // Takes TSLHelperAppStateCheckFailed and any unnamed value, so that each state has a text.
    default:
        return QStringLiteral("Error during check");
    }
}

QString TSLHelperAppStateMarker(TSLHelperAppState state)
{
    switch (state) {
    case TSLHelperAppStateAvailable:
        return QStringLiteral("Y");
    case TSLHelperAppStateAppNotInstalled:
        return QStringLiteral("x");
    case TSLHelperAppStateToolNotInstalled:
        return QStringLiteral("c");
    case TSLHelperAppStateIncompatibleVersion:
        return QStringLiteral("v");
    default:
        return QStringLiteral("!");
    }
}

TSLHelperApp::TSLHelperApp(QString bundleID, QString groupName, QString name, QIcon icon, TSLHelperAppState state,
                           QUrl commandURL, QString tooltip, std::optional<PLError> checkError)
    : m_bundleID(std::move(bundleID))
    , m_groupName(std::move(groupName))
    , m_name(std::move(name))
    , m_icon(std::move(icon))
    , m_state(state)
    , m_commandURL(std::move(commandURL))
    , m_tooltip(std::move(tooltip))
    , m_error(std::move(checkError))
{
}

QIcon TSLHelperApp::iconForMissingApp()
{
    // Built once, at the first call. The resources must be registered before the icon is loaded
    // from its ":/" path.
    static const QIcon missing = [] {
        TSLHelperAppTable::registerResources();
        QIcon icon;
        icon.addFile(QStringLiteral(":/Settings/MissingApp.svg"), QSize(16, 16));
        return icon;
    }();
    return missing;
}

QIcon TSLHelperApp::icon() const
{
    // m_icon is mutable so that this const method can store the fallback; a call may therefore
    // write to the object.
    if (m_icon.isNull())
        m_icon = iconForMissingApp();
    return m_icon;
}

QString TSLHelperApp::tooltip() const
{
    // The literal is empty but not null, which keeps the promise in the header.
    return m_tooltip.isNull() ? QStringLiteral("") : m_tooltip;
}

QString TSLHelperApp::sortString() const
{
    return m_groupName.isNull() ? m_name : QStringLiteral("%1 - %2").arg(m_groupName, m_name);
}

QString TSLHelperApp::debugGroupName() const
{
    return m_groupName.isNull() ? QStringLiteral("-") : m_groupName;
}

static QString helperAppNullable(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

QString TSLHelperApp::debugDescription() const
{
    // One arg call fills all the places in a single pass, so a "%2" inside a name is not taken for
    // a placeholder.
    return QStringLiteral("%1 %2 %3 (%4), Command: %5")
        .arg(TSLHelperAppStateMarker(m_state), debugGroupName(), helperAppNullable(m_name),
             helperAppNullable(m_bundleID),
             m_commandURL.isEmpty() ? QStringLiteral("(null)") : m_commandURL.toString());
}
