#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <utility>

// The pieces of a JetBrains "diff.xml" that the JetBrains helper reads and
// writes: loading, the written form, the component and its option table.
namespace TSIntegrationDiffXML {

enum class LoadResult { Loaded, Missing, Failed };

// Comments and the declaration are kept; a file that does not parse fails.
LoadResult load(const QString &path, pugi::xml_document &document, PLError *error);
// The root element only, each level indented by two spaces, UTF-8.
QByteArray writtenForm(const pugi::xml_document &document);

pugi::xml_node component(const pugi::xml_document &document);
// Children ordered by their "name" attribute (plain comparison, stable).
void sortChildrenByName(pugi::xml_node parent);

// The eight options of the older format with the values we write, by name.
QList<std::pair<QString, QString>> olderFormatOptions(const QString &tsdiffPath);

} // namespace TSIntegrationDiffXML
