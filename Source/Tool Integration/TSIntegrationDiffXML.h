#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <utility>

// The pieces of a JetBrains "diff.xml" that the JetBrains helper reads and
// writes: loading with every byte between the elements kept (comments, line
// endings, indentation), the written forms, the component and its options,
// and the record of what the user had before our options replaced it.
namespace TSIntegrationDiffXML {

enum class LoadResult { Loaded, Missing, Failed };

// Comments, the declaration and the white space between elements are kept;
// a file that does not parse fails. original, when given, gets the bytes.
LoadResult load(const QString &path, pugi::xml_document &document, PLError *error, QByteArray *original = nullptr);
// A piece of a file, as load reads it; false when it does not parse.
bool loadFragment(const QString &text, pugi::xml_document &document);
// A new file: the root element only, each level indented by two spaces, UTF-8.
QByteArray writtenForm(const pugi::xml_document &document);
// An edited file: the original bytes around its root element (byte order
// mark, declaration, final line ending or none) and the root as it stands.
QByteArray editedForm(const QByteArray &original, const pugi::xml_document &document);
// The element without the white space between its elements, for comparing.
QString canonicalForm(pugi::xml_node node);

pugi::xml_node component(const pugi::xml_document &document);
// The component's option child of that name; none when missing.
pugi::xml_node option(pugi::xml_node component, const char *name);

// Inserts a copy of the element among the options of the component: before
// the given one, else where the name orders it (the options stay in their
// order), indented as its neighbours and on a line of its own; answers the
// copy.
pugi::xml_node insertOption(pugi::xml_node component, pugi::xml_node element, pugi::xml_node before = {});
// Puts a copy of replacement where the node is, and the node goes.
pugi::xml_node replaceNode(pugi::xml_node node, pugi::xml_node replacement);
// Takes the node out with the white space that leads to it.
void removeNode(pugi::xml_node node);
// Appends a copy of the element as the parent's last element, on a line of
// its own, one level deeper than the parent.
pugi::xml_node appendElement(pugi::xml_node parent, pugi::xml_node element);

// Takes every ExternalTool of that name out of the node's lists.
void removeExternalTools(pugi::xml_node node, const char *toolName);

// The eight options of the older format with the values we write, by name.
QList<std::pair<QString, QString>> olderFormatOptions(const QString &tsdiffPath);

// What the user had before our install, by diff.xml: for each option we
// wrote, "user" (the user's element, absent when there was none) and
// "ours" (the canonical form of what we wrote); "createdFile" and
// "createdComponent" when we made them. Kept in the application's state
// folder, since the IDEs drop comments and unknown content when they
// rewrite their files.
QJsonObject keptRecord(const QString &diffXML);
bool setKeptRecord(const QString &diffXML, const QJsonObject &record, PLError *error);

} // namespace TSIntegrationDiffXML
