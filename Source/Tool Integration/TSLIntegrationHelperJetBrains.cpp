/*
 * Finds the diff.xml of each installed JetBrains product and tells whether it uses our tool, or
 * takes our settings out again. The product list comes from the virtual baseApplicationSupportURL,
 * so a subclass changes the folder and nothing else. forAllProducts applies one operation to each
 * file and reports the first error. Removal follows the record kept for the file: with a record
 * the user's earlier options are put back, without one only values that match ours are deleted.
 * The record is cleared last, after the file was changed successfully.
 */
#include "TSLIntegrationHelperJetBrains.h"

#include "TSIntegrationDiffXML.h"
#include "TSIntegrationFileAccess.h"
#include "TSIntegrationHome.h"
#include "TSIntegrationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QtDebug>

namespace {

using namespace TSIntegrationDiffXML;

// Written exactly so in the settings; the comparisons are case-sensitive.
const char *const kJetBrainsToolName = "Tsdiff";

// Maps option names to values for the direct children of the element. An option without a name is
// skipped, one without a value maps to an empty string, and of two with the same name the later
// wins. A null node gives an empty map, so callers need not test for a missing element.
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
    const QHash<QString, QString> tools
        = jetBrainsOptionValues(defaultToolConfiguration.child("ExternalToolConfiguration"));
    // Both have to be ours: a file with our tool for diff and another for merge does not count as
    // configured.
    return tools.value(QStringLiteral("diffToolName")) == QLatin1String(kJetBrainsToolName)
        && tools.value(QStringLiteral("mergeToolName")) == QLatin1String(kJetBrainsToolName);
}

// Returns the first direct child option with exactly this name, or a null node, which pugixml lets
// callers query further without a test.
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

// Lists where each product's diff.xml belongs, whether or not the file exists yet; load reports a
// missing one as such. A product is recognised by its "options" folder, and sorting by name keeps
// the order of files, and so of notices and the first error, stable.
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

// Reads the files without changing them.
bool TSLIntegrationHelperJetBrains::isConfiguredForInstalledProducts() const
{
    bool configured = false;
    for (const QString &file : allDiffConfigFileURLs()) {
        pugi::xml_document document;
        // One product whose file is missing or unreadable makes the whole answer false, even if
        // others are configured.
        if (load(file, document, nullptr) != LoadResult::Loaded)
            return false;
        const pugi::xml_node settings = component(document);
        const QHash<QString, QString> options = jetBrainsOptionValues(settings);
        // This value marks the newer format, where the default tools decide and the older DIFF_
        // and MERGE_ options are not looked at.
        if (options.value(QStringLiteral("MIGRATE_OLD_SETTINGS")) == QLatin1String("true")) {
            if (jetBrainsDefaultToolsAreOurs(jetBrainsOwnOption(settings, "DEFAULT_TOOL_CONFIGURATION")))
                configured = true;
            continue;
        }
        const auto enabledWithUs = [&](const QString &enabled, const QString &path) {
            // The option has to be switched on as well; our path left behind in a disabled option
            // does not count. Text after the path is accepted.
            return options.value(enabled) == QLatin1String("true") && options.value(path).startsWith(tsdiffPath());
        };
        configured = enabledWithUs(QStringLiteral("DIFF_ENABLED"), QStringLiteral("DIFF_EXE_PATH"))
            || enabledWithUs(QStringLiteral("MERGE_ENABLED"), QStringLiteral("MERGE_EXE_PATH"));
    }
    return configured;
}

namespace {

// An older version recorded nothing: only what holds our values goes, and
// the diff or merge options only while their program is ours.
void jetBrainsDisableUnrecorded(pugi::xml_node settings)
{
    // Read once before anything is removed. The loop may delete DIFF_EXE_PATH itself, and the DIFF
    // options that come after it must still be judged by the program that was set at the start.
    const QHash<QString, QString> options = jetBrainsOptionValues(settings);
    for (const auto &[name, value] : olderFormatOptions(TSLIntegrationHelperJetBrains::tsdiffPath())) {
        const QString program = name.startsWith(QLatin1String("DIFF")) ? QStringLiteral("DIFF_EXE_PATH")
                                                                       : QStringLiteral("MERGE_EXE_PATH");
        if (options.value(program) != TSLIntegrationHelperJetBrains::tsdiffPath())
            continue;
        for (pugi::xml_node option = settings.child("option"); option;) {
            // Fetched before the removal, since a removed node no longer leads to its siblings.
            const pugi::xml_node next = option.next_sibling("option");
            if (QString::fromUtf8(option.attribute("name").value()) == name
                && QString::fromUtf8(option.attribute("value").value()) == value)
                removeNode(option);
            option = next;
        }
    }
    if (const pugi::xml_node defaults = jetBrainsOwnOption(settings, "DEFAULT_TOOL_CONFIGURATION");
        defaults && jetBrainsDefaultToolsAreOurs(defaults))
        removeNode(defaults);
}

// Each option we wrote gets back what the user had there: where it still
// holds what we wrote, the user's element (or none); where the user took
// it out, theirs again. One the user changed since stays theirs, without
// our tools.
void jetBrainsDisableRecorded(pugi::xml_node settings, const QJsonObject &options)
{
    // The record maps each option's name to what we wrote ("ours") and what stood there before
    // ("user"). If "ours" is A and "user" is B, then a current A becomes B, a missing option
    // becomes B, and a current C stays C apart from our external tools.
    for (auto entry = options.begin(); entry != options.end(); ++entry) {
        const QByteArray name = entry.key().toUtf8();
        const QJsonObject kept = entry.value().toObject();
        const QJsonValue user = kept.value(QStringLiteral("user"));
        pugi::xml_document users;
        // Anything but a string means the user had no such option; users then has no document
        // element, and ours is removed without a replacement.
        if (user.isString())
            loadFragment(user.toString(), users);
        const pugi::xml_node current = option(settings, name.constData());
        // Both sides are compared in canonical form, not as raw text from the file.
        if (current && canonicalForm(current) == kept.value(QStringLiteral("ours")).toString()) {
            if (users.document_element())
                replaceNode(current, users.document_element());
            else
                removeNode(current);
        } else if (!current && users.document_element()) {
            // Names the option that fixes the place in the component where the user's element is
            // put back.
            const QByteArray before = kept.value(QStringLiteral("before")).toString().toUtf8();
            insertOption(settings, users.document_element(), option(settings, before.constData()));
        } else if (current) {
            removeExternalTools(current, kJetBrainsToolName);
        }
    }
}

// Text and comments do not count as content, so an element holding just whitespace is treated as
// empty.
bool jetBrainsHasElements(pugi::xml_node node)
{
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element)
            return true;
    }
    return false;
}

} // namespace

// Takes our settings out of one file. The kept record is needed to restore the user's options, so
// on a failed load, write or delete it stays and the removal can be tried again.
bool TSLIntegrationHelperJetBrains::disableWithFileURL(const QString &file, PLError *error) const
{
    pugi::xml_document document;
    QByteArray original;
    switch (load(file, document, error, &original)) {
    case LoadResult::Missing:
        return setKeptRecord(file, {}, error); // nothing of ours to take out
    case LoadResult::Failed:
        return false;
    case LoadResult::Loaded:
        break;
    }
    pugi::xml_node settings = component(document);
    const QJsonObject record = keptRecord(file);
    // Without the component there are no options of ours in the file, so it is left as it is and
    // the record is dropped.
    if (!settings)
        return setKeptRecord(file, {}, error);

    if (record.isEmpty())
        jetBrainsDisableUnrecorded(settings);
    else
        jetBrainsDisableRecorded(settings, record.value(QStringLiteral("options")).toObject());

    // What we made goes when nothing else came into it; an older version
    // recorded nothing, and made what holds only our options.
    const bool madeComponent = record.isEmpty() || record.value(QStringLiteral("createdComponent")).toBool();
    // An absent record counts as having made both, so the emptiness tests below are what protects
    // the user's content in that case.
    const bool madeFile = record.isEmpty() || record.value(QStringLiteral("createdFile")).toBool();
    // Fetched before settings is removed, because a removed node has no parent to ask.
    pugi::xml_node root = settings.parent();
    if (madeComponent && !jetBrainsHasElements(settings)) {
        removeNode(settings);
        // The file is deleted only when its top element is left with no elements and no
        // attributes. Otherwise the emptied component is gone, and the rest is written back below.
        if (madeFile && !jetBrainsHasElements(root) && !root.first_attribute() && root == document.document_element()) {
            return TSIntegrationFileAccess::removeFile(file, error) && setKeptRecord(file, {}, error);
        }
    }
    const QByteArray written = editedForm(original, document);
    // When the result equals the original bytes the file is not touched.
    if (written != original && !TSIntegrationFileAccess::replaceFile(file, written, error))
        return false;
    return setKeptRecord(file, {}, error);
}

// Goes on after a failure so that one damaged product does not keep the others from being handled.
// Of several errors the first is logged and passed on. No products at all counts as success, and
// error may be null.
bool TSLIntegrationHelperJetBrains::forAllProducts(const std::function<bool(const QString &, PLError *)> &operation,
                                                   const char *failureLog, PLError *error) const
{
    std::optional<PLError> firstError;
    for (const QString &file : allDiffConfigFileURLs()) {
        PLError fileError;
        if (!operation(file, &fileError) && !firstError)
            firstError = fileError;
    }
    if (!firstError)
        return true;
    qWarning("%s: %s", failureLog, qUtf8Printable(firstError->localizedDescription()));
    if (error)
        *error = *firstError;
    return false;
}

// Configures each product and gathers what was replaced, under the file's path. A file's
// replacements are listed even if its configuration then reports failure.
bool TSLIntegrationHelperJetBrains::configureForAllProducts(PLError *error, QString *notice) const
{
    QStringList notices;
    const bool configured = forAllProducts(
        [&](const QString &file, PLError *fileError) {
            QStringList replaced;
            const bool done = configureWithFileURL(file, fileError, &replaced);
            if (!replaced.isEmpty())
                notices.append(QStringLiteral("In “%1”:\n%2").arg(file, replaced.join(u'\n')));
            return done;
        },
        "[JetBrains] Configure IDE failed", error);
    // Set on every run, to an empty string when nothing was replaced, so a caller's old text does
    // not survive.
    if (notice)
        *notice = notices.isEmpty()
            ? QString()
            : QStringLiteral("Your own settings were replaced by ours; removing the integration puts "
                             "them back.\n\n%1")
                  .arg(notices.join(QStringLiteral("\n\n")));
    return configured;
}

// Each file is restored from its own record, so a product that fails keeps its record while the
// others are finished.
bool TSLIntegrationHelperJetBrains::disableForAllProducts(PLError *error) const
{
    return forAllProducts(
        [this](const QString &file, PLError *fileError) { return disableWithFileURL(file, fileError); },
        "Disable JetBrains IDE failed", error);
}
