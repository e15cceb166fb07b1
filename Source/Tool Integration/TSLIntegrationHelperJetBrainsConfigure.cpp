/*
 * Brings one diff.xml to the state in which the IDE calls tsdiff, and keeps beside it a record for
 * undoing that. The file is parsed into a pugi document, the settings component is found or made,
 * and the options of the older format, the newer one or both are written into it. Edits to options
 * pass through configureOption, which compares the option before and after and updates the JSON
 * object that becomes the record's "options". The record is saved first and the file is replaced
 * last, so a failure on the way leaves the user's file as it was.
 */
#include "TSLIntegrationHelperJetBrains.h"

#include "TSIntegrationDiffXML.h"
#include "TSIntegrationFileAccess.h"

#include <QJsonObject>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

using namespace TSIntegrationDiffXML;

// The name does two jobs: the IDE's configuration selects the tool by it, and removeExternalTools
// is given it to find our entries again. Under another name, tools written by an earlier run would
// no longer be recognised as ours.
const char *const kConfigureToolName = "Tsdiff";

// A null value leaves the attribute out, for options whose content is child elements; an empty
// string still writes value="".
pugi::xml_node configureAppendOption(pugi::xml_node parent, const char *name, const char *value = nullptr)
{
    pugi::xml_node option = parent.append_child("option");
    option.append_attribute("name") = name;
    if (value)
        option.append_attribute("value") = value;
    return option;
}

// The option as it is, for the record: the raw element with our tools
// taken out of its lists, so that no line of ours is ever kept as the
// user's.
QString configureUsersForm(pugi::xml_node option)
{
    // The removal works on a copy, since the option itself is still part of the document being
    // edited.
    pugi::xml_document copy;
    const pugi::xml_node element = copy.append_copy(option);
    removeExternalTools(element, kConfigureToolName);
    std::ostringstream stream;
    element.print(stream, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(stream.str());
}

// How the window names a user's option that ours replaced.
QString configureDescription(pugi::xml_node option)
{
    // The attribute tests false only when it is absent, so an option with an empty value is still
    // named as "NAME = ". Options that hold elements are shown in canonical form instead.
    if (const pugi::xml_attribute value = option.attribute("value"))
        return QStringLiteral("%1 = %2").arg(QString::fromUtf8(option.attribute("name").value()),
                                             QString::fromUtf8(value.value()));
    return canonicalForm(option);
}

// Sets one option by edit, first recording what the user had there: the
// record keeps the user's element (none when there was none) and the
// option it stood before until our option is taken out again, and learns
// what we wrote. An option that
// holds what we wrote stays recorded as the user had it before; one the
// user changed since is theirs now.
void configureOption(pugi::xml_node settings, const char *name, const std::function<void()> &edit, QJsonObject &options,
                     QStringList *replaced)
{
    // All that is needed of the old option is read before edit runs, because edit may replace the
    // node and leave this handle stale. With no current option, next is null too and no "before"
    // is recorded.
    const pugi::xml_node current = option(settings, name);
    pugi::xml_node next = current.next_sibling("option");
    const QString before = current ? canonicalForm(current) : QString();
    const QString usersForm = current ? configureUsersForm(current) : QString();
    const QString description = current ? configureDescription(current) : QString();
    edit();
    const QString after = canonicalForm(option(settings, name));
    const QString key = QString::fromUtf8(name);
    QJsonObject entry = options.value(key).toObject();
    // Say the user had A and we wrote B: the entry holds user A, ours B. A second run finds B,
    // which equals ours, so A stays recorded. If the user has since chosen C, C differs from B and
    // a new entry with user C is started. An option deleted since reads as empty, which also
    // starts a new entry, with a null user.
    if (entry.isEmpty() || entry.value(QStringLiteral("ours")).toString() != before) {
        entry = {{QStringLiteral("user"), current ? QJsonValue(usersForm) : QJsonValue()}};
        if (next)
            entry.insert(QStringLiteral("before"), QString::fromUtf8(next.attribute("name").value()));
        // An option that was absent, or that already read as we want it, has cost the user nothing
        // and is not reported.
        if (current && before != after && replaced)
            replaced->append(description);
    }
    entry.insert(QStringLiteral("ours"), after);
    options.insert(key, entry);
}

// Changes the value attribute in place, so the option keeps its position and its other attributes.
// A missing attribute reads as an empty string, so it counts as equal when the wanted value is
// empty.
void configureValueOption(pugi::xml_node settings, const char *name, const QByteArray &value, QJsonObject &options,
                          QStringList *replaced)
{
    configureOption(
        settings, name,
        [&] {
            pugi::xml_node current = option(settings, name);
            if (!current) {
                // The scratch document dies at the end of this block, so the option that stays in
                // settings has to be a copy of its own.
                pugi::xml_document scratch;
                insertOption(settings, configureAppendOption(scratch, name, value.constData()));
                return;
            }
            if (std::strcmp(current.attribute("value").value(), value.constData()) == 0)
                return;
            if (pugi::xml_attribute attribute = current.attribute("value"))
                attribute.set_value(value.constData());
            else
                current.append_attribute("value") = value.constData();
        },
        options, replaced);
}

// For options made of child elements, which are replaced whole when their canonical forms differ.
// The name points into the document of wanted, which must therefore outlive the call.
void configureElementOption(pugi::xml_node settings, pugi::xml_node wanted, QJsonObject &options, QStringList *replaced)
{
    const char *name = wanted.attribute("name").value();
    configureOption(
        settings, name,
        [&] {
            const pugi::xml_node current = option(settings, name);
            if (!current)
                insertOption(settings, wanted);
            else if (canonicalForm(current) != canonicalForm(wanted))
                replaceNode(current, wanted);
        },
        options, replaced);
}

void configureOlderFormat(pugi::xml_node settings, const QString &tsdiffPath, QJsonObject &options,
                          QStringList *replaced)
{
    // The temporary byte arrays live until the end of the call, which is long enough because the
    // edit runs inside it and is not stored.
    for (const auto &[name, value] : olderFormatOptions(tsdiffPath))
        configureValueOption(settings, name.toUtf8().constData(), value.toUtf8(), options, replaced);
}

// One tool of ours under the key, after the user's tools of the list.
void configureExternalTool(pugi::xml_node map, const char *key,
                           const QList<std::pair<const char *, QByteArray>> &values)
{
    // The key is bound as an XPath variable, so its characters need no quoting within the
    // expression.
    pugi::xpath_variable_set variables;
    variables.set("key", key);
    pugi::xml_node list = map.select_node(pugi::xpath_query("entry[@key=$key]/value/list", &variables)).node();
    pugi::xml_document scratch;
    if (!list) {
        pugi::xml_node entry = scratch.append_child("entry");
        entry.append_attribute("key") = key;
        entry.append_child("value").append_child("list");
        // From here on list must be the node inside map, not the one built in scratch, or the tool
        // would be added to a document that is thrown away.
        list = appendElement(map, entry).child("value").child("list");
    }
    pugi::xml_node tool = scratch.append_child("ExternalTool");
    for (const auto &[name, value] : values)
        configureAppendOption(tool, name, value.constData());
    appendElement(list, tool);
}

// The names in DEFAULT_TOOL_CONFIGURATION refer to the tools listed in EXTERNAL_TOOLS, so both
// must use the same constant. EXTERNAL_TOOLS can hold the user's tools as well, and is therefore
// edited within rather than replaced like the first option.
void configureNewerFormat(pugi::xml_node settings, const QString &tsdiffPath, QJsonObject &options,
                          QStringList *replaced)
{
    const QByteArray path = tsdiffPath.toUtf8();
    pugi::xml_document scratch;
    pugi::xml_node defaults = configureAppendOption(scratch, "DEFAULT_TOOL_CONFIGURATION");
    pugi::xml_node configuration = defaults.append_child("ExternalToolConfiguration");
    configureAppendOption(configuration, "diffToolName", kConfigureToolName);
    configureAppendOption(configuration, "mergeToolName", kConfigureToolName);
    configureElementOption(settings, defaults, options, replaced);

    configureOption(
        settings, "EXTERNAL_TOOLS",
        [&] {
            pugi::xml_node tools = option(settings, "EXTERNAL_TOOLS");
            if (!tools) {
                pugi::xml_document empty;
                configureAppendOption(empty, "EXTERNAL_TOOLS").append_child("map");
                tools = insertOption(settings, empty.first_child());
            }
            pugi::xml_node map = tools.child("map");
            if (!map)
                map = appendElement(tools, pugi::xml_document().append_child("map"));
            // Both the canonical form and the copy are taken before our tools are removed, for the
            // comparison and the possible restoring below.
            const QString before = canonicalForm(tools);
            pugi::xml_document previous;
            previous.append_copy(tools);
            // Removing ours before adding them again keeps a repeated run from listing them twice,
            // and gives them the current path if tsdiff has moved.
            removeExternalTools(tools, kConfigureToolName);
            configureExternalTool(
                map, "DIFF_TOOL",
                {{"argumentPattern", "--no-stdin %1 %2 %3"}, {"name", kConfigureToolName}, {"programPath", path}});
            configureExternalTool(map, "MERGE_TOOL",
                                  {{"argumentPattern", "--no-stdin --merge --output %4 --base %3 %1 %2"},
                                   {"groupName", "MERGE_TOOL"},
                                   {"mergeTrustExitCode", "true"},
                                   {"name", kConfigureToolName},
                                   {"programPath", path}});
            // Ours already, as they were: the user's bytes stay as they are.
            if (canonicalForm(tools) == before)
                replaceNode(tools, previous.first_child());
        },
        options, replaced);
    configureValueOption(settings, "EXTERNAL_TOOLS_ENABLED", "true", options, replaced);
}

} // namespace

// Returns false when loading, saving the record or writing fails. By the time a write fails,
// replaced may already hold descriptions, so a caller should not take its content as a sign of
// success.
bool TSLIntegrationHelperJetBrains::configureWithFileURL(const QString &file, PLError *error,
                                                         QStringList *replaced) const
{
    pugi::xml_document document;
    QByteArray original;
    PLError loadError;
    switch (load(file, document, &loadError, &original)) {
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
        break;
    }

    QJsonObject record = keptRecord(file);
    // An earlier record is not given this mark afterwards: it already tells whether the file was
    // there when we first came.
    if (record.isEmpty() && original.isEmpty())
        record.insert(QStringLiteral("createdFile"), true);
    pugi::xml_node settings = component(document);
    const bool isNew = !settings;
    if (isNew) {
        pugi::xml_document scratch;
        pugi::xml_node created = scratch.append_child("component");
        created.append_attribute("name") = "ExternalDiffSettings";
        settings = appendElement(document.document_element(), created);
        record.insert(QStringLiteral("createdComponent"), true);
    }
    // Decided before any option is written, so that our own edits cannot sway the choice of
    // format.
    const bool migrated = std::any_of(
        settings.children("option").begin(), settings.children("option").end(), [](const pugi::xml_node &option) {
            return std::strcmp(option.attribute("name").value(), "MIGRATE_OLD_SETTINGS") == 0
                && std::strcmp(option.attribute("value").value(), "true") == 0;
        });
    QJsonObject options = record.value(QStringLiteral("options")).toObject();
    // A new component gets both formats, an existing one with MIGRATE_OLD_SETTINGS set to "true"
    // only the newer, and any other existing one only the older.
    if (isNew || !migrated)
        configureOlderFormat(settings, tsdiffPath(), options, replaced);
    if (isNew || migrated)
        configureNewerFormat(settings, tsdiffPath(), options, replaced);
    // The options were taken out of the record by value, so the changes reach it only through this
    // insertion.
    record.insert(QStringLiteral("options"), options);

    // Written only when it reads differently: a second run writes nothing.
    const QByteArray written = original.isEmpty() ? writtenForm(document) : editedForm(original, document);
    // Saved before the file, since the user's options would be lost if the file were replaced and
    // the record then failed. The other way round does no harm: if the file keeps A while the
    // record says ours is B, the next run sees that A differs from B and records A anew.
    if (!setKeptRecord(file, record, error))
        return false;
    if (written == original)
        return true;
    if (!TSIntegrationFileAccess::replaceFile(file, written, error)) {
        qWarning("[JetBrains] Configure - Could not write config at %s", qUtf8Printable(file));
        return false;
    }
    return true;
}
