/*
 * Turns shared-comparison links into documents: a link that fits starts an HTTP request, and the
 * finished reply becomes a list of resources opened in a new window. A link counts as handled once
 * its request is started, so failures of the network, the status or the JSON reach the user
 * through the error presenter and not through a return value.
 */
#include "TSLCloudController.h"

#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSLWebLinks.h"
#include "TSStagingController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>

TSLCloudController &TSLCloudController::sharedCloudController()
{
    // Never deleted, so the reference stays valid until the process ends.
    static auto *controller = new TSLCloudController();
    return *controller;
}

TSLCloudController::TSLCloudController()
{
    m_presentError = [](const QString &message) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), message);
        alert.setWindowModality(Qt::ApplicationModal);
        alert.exec();
    };
}

void TSLCloudController::processOpenOtherURLs(QList<QUrl> &urls)
{
    // Collected first and removed afterwards, because the loop walks the list itself. A link
    // listed twice is fetched twice, and both entries are removed.
    QList<QUrl> handled;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.host().toLower() == CloudHost && processOpenOtherURL(url))
            handled.append(url);
    }
    for (const QUrl &url : handled)
        urls.removeOne(url);
}

bool TSLCloudController::processOpenOtherURL(const QUrl &url)
{
    if (!url.path().toLower().startsWith(OpenPathPrefix))
        return false;
    return processOpenURL(url);
}

QUrl TSLCloudController::requestURLForIdentifier(const QString &identifier)
{
    const QUrl base = TSLWebLinks::baseAddress(TSLWebLinks::WebService);
    if (base.isEmpty())
        return QUrl();
    // Characters with a meaning in a URL are encoded: "a b?c" becomes "a%20b%3Fc", so the question
    // mark cannot start a query.
    const QByteArray segment = QUrl::toPercentEncoding(identifier);
    return QUrl(base.toString(QUrl::FullyEncoded) + ChangeletPath + QString::fromLatin1(segment), QUrl::StrictMode);
}

bool TSLCloudController::processOpenURL(const QUrl &url)
{
    // The root, the "open" word and the identifier.
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/');
    // "/open/x1" splits into "", "open" and "x1" and passes. "/open/" has an empty last part and
    // "/open/x1/" has four parts, so both are refused.
    if (components.size() != 3 || !components.first().isEmpty() || components.last().isEmpty())
        return false;
    const QUrl request = requestURLForIdentifier(components.last());
    if (request.isEmpty())
        return false;
    QNetworkReply *reply = m_network.get(QNetworkRequest(request));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { requestFinished(reply); });
    return true;
}

void TSLCloudController::requestFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply can still be read below and every early
    // return is covered.
    reply->deleteLater();
    QString error;
    QJsonDocument record;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is 0 when no HTTP response came, and only then is the network's own text used. A
    // 404 also sets an error on the reply but is reported by its number.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        error = reply->errorString();
    } else if (status != 200) {
        error = StatusErrorFormat.arg(status);
    } else {
        QJsonParseError parseError;
        record = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            error = parseError.errorString();
    }
    if (!error.isEmpty()) {
        qCritical("%s - Failed with error: %s", Q_FUNC_INFO, qUtf8Printable(error));
        m_presentError(error);
        return;
    }
    TSStagingController::ResourceList resources;
    for (const QJsonValue &file : record.object().value(QStringLiteral("files")).toArray()) {
        const QJsonObject entry = file.toObject();
        const QString name = entry.value(QStringLiteral("filename")).toString();
        // The name is shown, never used as a path: the file itself gets a name of the manager's making.
        const auto resource = TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObject(
            entry.value(QStringLiteral("content")).toString(), name, TSOrigin::OpenEvent);
        // An entry that yields no resource is passed over; the others still open.
        if (!resource)
            continue;
        if (!name.isEmpty())
            resource->setDisplayName(name);
        resources.append(resource);
    }
    TSStagingController::sharedController().openDocumentInNewWindowForResources(resources);
}
