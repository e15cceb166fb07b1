#pragma once

#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariantMap>

// A call of one of the application's comparison services on the session
// bus (app.tessellarium.v4 at /app/tessellarium/v4, interface
// app.tessellarium.v4.service): the items, each a map from MIME type to
// value, the source record's map and an empty user data string. The bus
// starts the application when it is not running. Any thread.
namespace TSLComparisonServiceCall {

inline const QString ApplicationBusName = QStringLiteral("app.tessellarium.v4");
inline const QString ServicesObjectPath = QStringLiteral("/app/tessellarium/v4");
inline const QString ServicesInterface = QStringLiteral("app.tessellarium.v4.service");

inline const QString CompareURLs = QStringLiteral("compareURLs");
inline const QString CompareText = QStringLiteral("compareText");
inline const QString CompareImages = QStringLiteral("compareImages");
inline const QString CompareCommit = QStringLiteral("compareCommit");

// Long enough for the bus to start the application and for it to stage a request.
constexpr int DefaultTimeoutMilliseconds = 30000;

// Why the items cannot be sent, empty when they can: the bus carries no NUL
// character in a string, and a text would arrive cut short at its first.
QString unsendableReason(const QList<QVariantMap> &items);

QDBusMessage makeCall(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source);

// Calls and waits for the answer: the service's answer, false when the
// items cannot be sent or the call failed or timed out (with the reason in error).
bool perform(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source,
             QString *error = nullptr, int timeoutMilliseconds = DefaultTimeoutMilliseconds);

} // namespace TSLComparisonServiceCall
