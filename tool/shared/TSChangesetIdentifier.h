#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class VLProcessInformation;

// The two forms of changeset identifier that the tool and the application
// agree on: "PID:<pid>-<start>" for a calling process and "UUID:<text>" for an
// identifier the user chose. Free of state; any thread.
namespace TSChangesetIdentifier {

// Seconds since 2001-01-01 00:00:00 UTC, rounded down, as a 32-bit number;
// 0 for an invalid date.
qint32 timestampForDate(const QDateTime &date);
// nullopt for a null process.
std::optional<QString> identifierForProcess(const std::shared_ptr<VLProcessInformation> &process);
// The text is used as given, with no check of its form; nullopt stays nullopt.
std::optional<QString> identifierForUUID(const std::optional<QString> &uuid);
bool identifierRepresentsProcess(const QString &identifier);
bool identifierRepresentsUUID(const QString &identifier);

} // namespace TSChangesetIdentifier
