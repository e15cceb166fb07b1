/*
 * Loads a JSON table of outside programs into a map and matches its identifiers against what is
 * installed on the desktop. The static makers fill m_apps once and the look-ups after that only
 * read it, so a failed load shows up as a table without entries. To locate a program or find its
 * icon, the table is asked first whether it knows the identifier, then TSDesktopApplications for
 * the desktop entry.
 */
#include "TSLHelperAppTable.h"

#include "TSDesktopApplications.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

TSLHelperAppTable::TSLHelperAppTable(const QVariantMap &apps)
    : m_apps(apps)
{
}

TSLHelperAppTable TSLHelperAppTable::fromJSONFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return TSLHelperAppTable(document.object().value(QStringLiteral("apps")).toObject().toVariantMap());
}

// The initialiser of a local static runs once even when several threads arrive together, so the
// call can be repeated freely.
void TSLHelperAppTable::registerResources()
{
    // A static library's resources are registered by hand.
    static const bool registered = [] {
        Q_INIT_RESOURCE(helperapps);
        return true;
    }();
    Q_UNUSED(registered);
}

TSLHelperAppTable TSLHelperAppTable::fromResource(const QString &name)
{
    // Has to come before the read: until the resources are registered the ":/" path does not exist
    // and the table would come out empty.
    registerResources();
    return fromJSONFile(QStringLiteral(":/%1.json").arg(name));
}

QVariantMap TSLHelperAppTable::dictForBundleID(const QString &bundleID) const
{
    return m_apps.value(bundleID).toMap();
}

QVariantMap TSLHelperAppTable::integrationForBundleID(const QString &bundleID) const
{
    const QVariantList integrations = dictForBundleID(bundleID).value(QStringLiteral("Integrations")).toList();
    return integrations.isEmpty() ? QVariantMap() : integrations.first().toMap();
}

std::optional<QString> TSLHelperAppTable::locateApplication(const QString &bundleID) const
{
    if (!m_apps.contains(bundleID))
        return std::nullopt;
    // A desktop entry wins, for the built-in program too; the search for its command is the second
    // choice.
    if (const auto entry = TSDesktopApplications::entryForDesktopIdentifier(bundleID))
        return entry->program;
    const QVariantMap integration = integrationForBundleID(bundleID);
    const bool builtIn = dictForBundleID(bundleID).value(QStringLiteral("Built-In")).toBool()
        || integration.value(QStringLiteral("Built-In")).toBool();
    const QString command = integration.value(QStringLiteral("Command")).toString();
    // The command must be a bare name: "x-terminal-emulator" is searched for, while
    // "/usr/bin/x-terminal-emulator" is refused.
    if (!builtIn || command.isEmpty() || command.contains(u'/'))
        return std::nullopt;
    const QString program = QStandardPaths::findExecutable(command);
    return program.isEmpty() ? std::nullopt : std::optional<QString>(program);
}

QIcon TSLHelperAppTable::iconForBundleID(const QString &bundleID) const
{
    if (!m_apps.contains(bundleID))
        return {};
    const auto entry = TSDesktopApplications::entryForDesktopIdentifier(bundleID);
    if (!entry || entry->icon.isEmpty())
        return {};
    if (QFileInfo(entry->icon).isAbsolute())
        return QFileInfo::exists(entry->icon) ? QIcon(entry->icon) : QIcon();
    // A name the theme lacks gives a null icon, which lets callers test isNull() and put their own
    // picture in its place.
    return QIcon::hasThemeIcon(entry->icon) ? QIcon::fromTheme(entry->icon) : QIcon();
}

QString TSLHelperAppTable::installedNameForBundleID(const QString &bundleID) const
{
    const auto entry = TSDesktopApplications::entryForDesktopIdentifier(bundleID);
    return entry ? entry->name : QString();
}
