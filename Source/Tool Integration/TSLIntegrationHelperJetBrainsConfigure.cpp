#include "TSLIntegrationHelperJetBrains.h"

#include "TSIntegrationDiffXML.h"
#include "TSIntegrationFileAccess.h"

#include <QtDebug>

#include <algorithm>

namespace {

using namespace TSIntegrationDiffXML;

const char *const kConfigureToolName = "Tsdiff";

pugi::xml_node configureAppendOption(pugi::xml_node parent, const char *name, const char *value = nullptr)
{
    pugi::xml_node option = parent.append_child("option");
    option.append_attribute("name") = name;
    if (value)
        option.append_attribute("value") = value;
    return option;
}

void configureOlderFormat(pugi::xml_node settings, const QString &tsdiffPath)
{
    QList<std::pair<QString, QString>> missing = olderFormatOptions(tsdiffPath);
    for (pugi::xml_node option : settings.children("option")) {
        const QString name = QString::fromUtf8(option.attribute("name").value());
        const auto wanted = std::find_if(missing.begin(), missing.end(), [&](const auto &entry) { return entry.first == name; });
        if (wanted == missing.end())
            continue;
        const QByteArray value = wanted->second.toUtf8();
        if (std::strcmp(option.attribute("value").value(), value.constData()) != 0) {
            for (pugi::xml_attribute attribute : option.attributes()) {
                if (std::strcmp(attribute.name(), "value") == 0)
                    attribute.set_value(value.constData());
            }
            if (!option.attribute("value"))
                option.append_attribute("value") = value.constData();
        }
        missing.erase(wanted);
    }
    for (const auto &[name, value] : missing)
        configureAppendOption(settings, name.toUtf8().constData(), value.toUtf8().constData());
}

// One tool of ours under the key; other tools of the list stay.
void configureExternalTool(pugi::xml_node map, const char *key, const QList<std::pair<const char *, QByteArray>> &options)
{
    pugi::xpath_variable_set variables;
    variables.set("key", key);
    variables.set("value", kConfigureToolName);
    pugi::xml_node list = map.select_node(pugi::xpath_query("entry[@key=$key]/value/list", &variables)).node();
    if (!list) {
        pugi::xml_node entry = map.append_child("entry");
        entry.append_attribute("key") = key;
        list = entry.append_child("value").append_child("list");
    }
    const pugi::xpath_query ours("ExternalTool/option[@name=\"name\"][@value=$value]", &variables);
    while (const pugi::xml_node name = list.select_node(ours).node())
        list.remove_child(name.parent());
    pugi::xml_node tool = list.append_child("ExternalTool");
    for (const auto &[name, value] : options)
        configureAppendOption(tool, name, value.constData());
    sortChildrenByName(tool);
}

void configureNewerFormat(pugi::xml_node settings, const QString &tsdiffPath)
{
    const QByteArray path = tsdiffPath.toUtf8();
    if (const pugi::xml_node old = settings.select_node("option[@name=\"DEFAULT_TOOL_CONFIGURATION\"]").node())
        settings.remove_child(old);
    pugi::xml_node defaults = configureAppendOption(settings, "DEFAULT_TOOL_CONFIGURATION").append_child("ExternalToolConfiguration");
    configureAppendOption(defaults, "diffToolName", kConfigureToolName);
    configureAppendOption(defaults, "mergeToolName", kConfigureToolName);

    pugi::xml_node map = settings.select_node("option[@name=\"EXTERNAL_TOOLS\"]/map").node();
    if (!map)
        map = configureAppendOption(settings, "EXTERNAL_TOOLS").append_child("map");
    configureExternalTool(map, "DIFF_TOOL",
                          {{"argumentPattern", "--no-stdin %1 %2 %3"}, {"name", kConfigureToolName}, {"programPath", path}});
    configureExternalTool(map, "MERGE_TOOL",
                          {{"argumentPattern", "--no-stdin --merge --output %4 --base %3 %1 %2"},
                           {"groupName", "MERGE_TOOL"},
                           {"mergeTrustExitCode", "true"},
                           {"name", kConfigureToolName},
                           {"programPath", path}});

    if (const pugi::xml_node enabled = settings.select_node("option[@name=\"EXTERNAL_TOOLS_ENABLED\"]").node())
        settings.remove_child(enabled);
    configureAppendOption(settings, "EXTERNAL_TOOLS_ENABLED", "true");
}

} // namespace

bool TSLIntegrationHelperJetBrains::configureWithFileURL(const QString &file, PLError *error) const
{
    pugi::xml_document document;
    QByteArray original;
    PLError loadError;
    switch (load(file, document, &loadError)) {
    case LoadResult::Failed:
        qWarning("[JetBrains] Configure - Could not establish the document for diff.xml - error: %s",
                 qUtf8Printable(loadError.localizedDescription()));
        if (error)
            *error = loadError;
        return false;
    case LoadResult::Missing:
        document.reset();
        document.append_child("application");
        break;
    case LoadResult::Loaded:
        original = writtenForm(document);
        break;
    }

    pugi::xml_node settings = component(document);
    const bool isNew = !settings;
    if (isNew) {
        pugi::xml_node root = document.document_element();
        settings = root.append_child("component");
        settings.append_attribute("name") = "ExternalDiffSettings";
        sortChildrenByName(root);
    }
    const bool migrated = std::any_of(settings.children("option").begin(), settings.children("option").end(), [](const pugi::xml_node &option) {
        return std::strcmp(option.attribute("name").value(), "MIGRATE_OLD_SETTINGS") == 0
               && std::strcmp(option.attribute("value").value(), "true") == 0;
    });
    if (isNew || !migrated)
        configureOlderFormat(settings, tsdiffPath());
    if (isNew || migrated)
        configureNewerFormat(settings, tsdiffPath());
    sortChildrenByName(settings);

    // Written only when it reads differently: a second run writes nothing.
    const QByteArray written = writtenForm(document);
    if (written == original)
        return true;
    if (!TSIntegrationFileAccess::replaceFile(file, written, error)) {
        qWarning("[JetBrains] Configure - Could not write config at %s", qUtf8Printable(file));
        return false;
    }
    return true;
}
