#include "TSLIntegrationHelperJetBrains.h"

#include "TSIntegrationDiffXML.h"
#include "TSIntegrationFileAccess.h"
#include "TSIntegrationHome.h"
#include "TSIntegrationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtDebug>

namespace {

using namespace TSIntegrationDiffXML;

const char *const kJetBrainsToolName = "Tsdiff";

QHash<QString, QString> jetBrainsOptionValues(pugi::xml_node parent)
{
    QHash<QString, QString> values;
    for (const pugi::xml_node option : parent.children("option")) {
        if (const pugi::xml_attribute name = option.attribute("name"))
            values.insert(QString::fromUtf8(name.value()), QString::fromUtf8(option.attribute("value").value()));
    }
    return values;
}

// The newer format names its default tools in this element.
bool jetBrainsDefaultToolsAreOurs(pugi::xml_node defaultToolConfiguration)
{
    const QHash<QString, QString> tools = jetBrainsOptionValues(defaultToolConfiguration.child("ExternalToolConfiguration"));
    return tools.value(QStringLiteral("diffToolName")) == QLatin1String(kJetBrainsToolName)
           && tools.value(QStringLiteral("mergeToolName")) == QLatin1String(kJetBrainsToolName);
}

pugi::xml_node jetBrainsOwnOption(pugi::xml_node component, const char *name)
{
    for (const pugi::xml_node option : component.children("option")) {
        if (std::strcmp(option.attribute("name").value(), name) == 0)
            return option;
    }
    return {};
}

} // namespace

QString TSLIntegrationHelperJetBrains::baseApplicationSupportURL() const
{
    const QString configHome = TSIntegrationConfigHomePath();
    return configHome.isEmpty() ? QString() : QDir(configHome).filePath(QStringLiteral("JetBrains"));
}

QString TSLIntegrationHelperJetBrains::tsdiffPath()
{
    return TSIntegrationPaths::linkPath();
}

QStringList TSLIntegrationHelperJetBrains::allDiffConfigFileURLs() const
{
    const QString base = baseApplicationSupportURL();
    if (base.isEmpty())
        return {};
    QStringList files;
    const QDir folder(base);
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.fileName() == QLatin1String("consentOptions"))
            continue;
        const QString options = QDir(entry.filePath()).filePath(QStringLiteral("options"));
        if (QFileInfo(options).isDir())
            files.append(QDir(options).filePath(QStringLiteral("diff.xml")));
    }
    return files;
}

bool TSLIntegrationHelperJetBrains::isConfiguredForInstalledProducts() const
{
    bool configured = false;
    for (const QString &file : allDiffConfigFileURLs()) {
        pugi::xml_document document;
        if (load(file, document, nullptr) != LoadResult::Loaded)
            return false;
        const pugi::xml_node settings = component(document);
        const QHash<QString, QString> options = jetBrainsOptionValues(settings);
        if (options.value(QStringLiteral("MIGRATE_OLD_SETTINGS")) == QLatin1String("true")) {
            if (jetBrainsDefaultToolsAreOurs(jetBrainsOwnOption(settings, "DEFAULT_TOOL_CONFIGURATION")))
                configured = true;
            continue;
        }
        const auto enabledWithUs = [&](const QString &enabled, const QString &path) {
            return options.value(enabled) == QLatin1String("true") && options.value(path).startsWith(tsdiffPath());
        };
        configured = enabledWithUs(QStringLiteral("DIFF_ENABLED"), QStringLiteral("DIFF_EXE_PATH"))
                     || enabledWithUs(QStringLiteral("MERGE_ENABLED"), QStringLiteral("MERGE_EXE_PATH"));
    }
    return configured;
}

bool TSLIntegrationHelperJetBrains::disableWithFileURL(const QString &file, PLError *error) const
{
    pugi::xml_document document;
    switch (load(file, document, error)) {
    case LoadResult::Missing:
        return true; // never configured: nothing to take out
    case LoadResult::Failed:
        return false;
    case LoadResult::Loaded:
        break;
    }
    pugi::xml_node settings = component(document);
    if (!settings)
        return true;
    const QByteArray original = writtenForm(document);

    // Only what holds our values goes, and the diff or merge options only
    // while their program is ours: a user's own external tool stays whole.
    const QHash<QString, QString> options = jetBrainsOptionValues(settings);
    for (const auto &[name, value] : olderFormatOptions(tsdiffPath())) {
        const QString program = name.startsWith(QLatin1String("DIFF")) ? QStringLiteral("DIFF_EXE_PATH") : QStringLiteral("MERGE_EXE_PATH");
        if (options.value(program) != tsdiffPath())
            continue;
        for (pugi::xml_node option = settings.child("option"); option;) {
            const pugi::xml_node next = option.next_sibling("option");
            if (QString::fromUtf8(option.attribute("name").value()) == name
                && QString::fromUtf8(option.attribute("value").value()) == value)
                settings.remove_child(option);
            option = next;
        }
    }
    if (const pugi::xml_node defaults = jetBrainsOwnOption(settings, "DEFAULT_TOOL_CONFIGURATION");
        defaults && jetBrainsDefaultToolsAreOurs(defaults))
        settings.remove_child(defaults);

    if (!settings.first_child()) {
        pugi::xml_node root = settings.parent();
        root.remove_child(settings);
        if (!root.first_child() && !root.first_attribute() && root == document.document_element()) {
            if (QFile::remove(TSIntegrationFileAccess::resolvedPath(file)))
                return true;
            if (error)
                *error = PLError(PLError::POSIXDomain, EACCES, {{PLError::LocalizedDescriptionKey,
                                                                 QStringLiteral("“%1” could not be deleted.").arg(file)}});
            return false;
        }
    }
    const QByteArray written = writtenForm(document);
    if (written == original)
        return true;
    return TSIntegrationFileAccess::replaceFile(file, written, error);
}

bool TSLIntegrationHelperJetBrains::forAllProducts(bool (TSLIntegrationHelperJetBrains::*operation)(const QString &, PLError *) const,
                                                   const char *failureLog, PLError *error) const
{
    std::optional<PLError> firstError;
    for (const QString &file : allDiffConfigFileURLs()) {
        PLError fileError;
        if (!(this->*operation)(file, &fileError) && !firstError)
            firstError = fileError;
    }
    if (!firstError)
        return true;
    qWarning("%s: %s", failureLog, qUtf8Printable(firstError->localizedDescription()));
    if (error)
        *error = *firstError;
    return false;
}

bool TSLIntegrationHelperJetBrains::configureForAllProducts(PLError *error) const
{
    return forAllProducts(&TSLIntegrationHelperJetBrains::configureWithFileURL, "[JetBrains] Configure IDE failed", error);
}

bool TSLIntegrationHelperJetBrains::disableForAllProducts(PLError *error) const
{
    return forAllProducts(&TSLIntegrationHelperJetBrains::disableWithFileURL, "Disable JetBrains IDE failed", error);
}
