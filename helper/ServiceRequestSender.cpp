/*
 * Sends a request to the application as one asynchronous D-Bus call and reports the outcome
 * through the reply. The request is first checked, then its pictures are written to files, then
 * the call goes out. A failure in the first two steps is reported before send returns; the call's
 * own outcome arrives later through the event loop. The written files stay on disk after the
 * answer and are listed in m_writtenFiles until removeWrittenFiles is called.
 */
#include "ServiceRequestSender.h"

#include "PLPrivateTemporaryDirectory.h"
#include "TSLComparisonServiceCall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QUuid>

ServiceRequestSender::ServiceRequestSender(QObject *parent)
    : QObject(parent)
{
}

std::optional<QList<QVariantMap>> ServiceRequestSender::itemsWithImageFiles(const QList<QVariantMap> &items)
{
    QList<QVariantMap> converted;
    // Each item is taken by value, so the caller's request keeps its bytes.
    for (QVariantMap item : items) {
        const QVariant png = item.value(PasteboardItem::PNGType);
        // Only raw bytes are replaced; a value of another type under the PNG key passes through
        // unchanged.
        if (png.typeId() == QMetaType::QByteArray) {
            PLError error;
            const QString folder = PLPrivateTemporaryDirectory::path(&error);
            if (folder.isEmpty()) {
                qWarning("Tessellarium Lantern: no private folder for the picture: %s",
                         qPrintable(error.localizedDescription()));
                return std::nullopt;
            }
            // A fresh UUID keeps a picture from overwriting one written for an earlier request.
            const QString path
                = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png"));
            // The file is closed, and so flushed, at the end of this block, before the call that
            // names it is sent.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(png.toByteArray()) != png.toByteArray().size()) {
                qWarning("Tessellarium Lantern: the picture could not be written to %s", qPrintable(path));
                return std::nullopt;
            }
            m_writtenFiles.append(path);
            item.insert(PasteboardItem::PNGType, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        }
        converted.append(item);
    }
    return converted;
}

void ServiceRequestSender::send(const DropHandler::ServiceRequest &request, DropHandler::Reply reply)
{
    // Checked before any file is written, so a refused request leaves no picture behind.
    if (const QString unsendable = TSLComparisonServiceCall::unsendableReason(request.items); !unsendable.isEmpty()) {
        reply(false, unsendable);
        return;
    }
    const std::optional<QList<QVariantMap>> items = itemsWithImageFiles(request.items);
    if (!items) {
        reply(false, QStringLiteral("The picture could not be written to the helper's folder."));
        return;
    }
    const QDBusMessage call = TSLComparisonServiceCall::makeCall(request.service, *items, request.source);
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, m_timeoutMilliseconds), this);
    // With this object as context, the handler no longer runs once the sender is destroyed. The
    // service name is copied because the request is only a reference and may be gone by then.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, reply = std::move(reply), service = request.service] {
                // The watcher is still emitting its signal here, so it cannot be deleted at once.
                watcher->deleteLater();
                const QDBusPendingReply<bool> answer = *watcher;
                // A time-out ends here, and so does an answer that is not a bool.
                if (answer.isError()) {
                    qWarning("Tessellarium Lantern: %s failed: %s", qPrintable(service),
                             qPrintable(answer.error().message()));
                    reply(false, answer.error().message());
                    return;
                }
                reply(answer.value(),
                      answer.value() ? QString() : QStringLiteral("Tessellarium did not take the request."));
            });
}

void ServiceRequestSender::removeWrittenFiles()
{
    for (const QString &path : std::as_const(m_writtenFiles))
        QFile::remove(path);
    m_writtenFiles.clear();
}
