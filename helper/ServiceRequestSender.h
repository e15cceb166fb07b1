#pragma once

#include "DropHandler.h"
#include "TSLComparisonServiceCall.h"

#include <QObject>
#include <QStringList>

// Calls the application's comparison services on the session bus
// (app.tessellarium.v4 at /app/tessellarium/v4, interface
// app.tessellarium.v4.service). The bus starts the application when it is
// not running. Calls are asynchronous, so the helper's menus and shortcuts
// keep working while the application is busy or absent; a call that gets no
// answer within the time-out counts as failed. Pictures travel as PNG files
// in the helper's private folder (mode 0700), removed at quit. Main thread.
class ServiceRequestSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMilliseconds = TSLComparisonServiceCall::DefaultTimeoutMilliseconds;

    explicit ServiceRequestSender(QObject *parent = nullptr);

    void setTimeoutMilliseconds(int timeout) { m_timeoutMilliseconds = timeout; }

    void send(const DropHandler::ServiceRequest &request, DropHandler::Reply reply);
    // The PNG files written for requests.
    QStringList writtenFiles() const { return m_writtenFiles; }
    void removeWrittenFiles();

private:
    // The request's items with every PNG's bytes replaced by the URL of a
    // file that holds them; none when a file cannot be written.
    std::optional<QList<QVariantMap>> itemsWithImageFiles(const QList<QVariantMap> &items);

    int m_timeoutMilliseconds = DefaultTimeoutMilliseconds;
    QStringList m_writtenFiles;
};
