#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What a tool's configuration puts into a Git-style configuration file: for
// each section, given by its whole header line, its keys and values in the
// order they are written. With unmarkedLinesOfOurs, a line of the section
// that holds one of these values exactly is ours even without our mark (an
// older version wrote its lines unmarked); otherwise such a line is the
// user's own setting that happens to agree with ours.
struct TSIntegrationConfigSectionValues
{
    QString header;
    QList<std::pair<QString, QString>> values;
    bool unmarkedLinesOfOurs = false;
};
using TSIntegrationConfigValues = QList<TSIntegrationConfigSectionValues>;

// One key that clearing takes out of a section; when onlyWithValue is set,
// only a line whose trimmed value equals it goes (a user's own setting of
// the same key stays).
struct TSIntegrationConfigClearedKey
{
    QString header;
    QString key;
    std::optional<QString> onlyWithValue;
};
