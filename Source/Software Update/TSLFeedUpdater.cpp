/*
 * Looks for a newer version in a JSON feed, downloads its signed archive, unpacks it beside the
 * installed copy and swaps the folders. The steps are asynchronous and run from beginCheck()
 * through feedDidLoad(), downloadUpdate() and extractUpdate() to installNow(), with the user
 * driver asking the user in between. One session runs at a time; m_sessionNumber ties pending
 * callbacks to it, and ending the session raises the number so that late ones fall away. start()
 * must succeed before background checks run. An update still pending at quit is put in place then.
 */
#include "TSLFeedUpdater.h"

#include "TSLUpdateSignature.h"

#include <PLPrivateTemporaryDirectory.h>
#include <PLUserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <unistd.h>

namespace {

// A null underlying error is left out, so callers can pass on whatever error they hold, set or
// not.
PLError feedUpdaterError(qint64 code, const QString &description, const PLError &underlying = PLError())
{
    PLError error(TSLSoftwareUpdateErrors::Domain, code, {{PLError::LocalizedDescriptionKey, description}});
    return underlying.isNull() ? error : error.withUnderlyingError(underlying);
}

PLError networkError(QNetworkReply *reply)
{
    return PLError(QStringLiteral("QNetworkReply"), qint64(reply->error()),
                   {{PLError::LocalizedDescriptionKey, reply->errorString()}});
}

QNetworkRequest feedUpdaterRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // A redirect may not lead from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// Folders of the system, which the package manager owns even when the
// user (root, on a build machine) could write them.
bool isUnderSystemPrefix(const QString &path)
{
    static const QStringList prefixes{QStringLiteral("/usr/"), QStringLiteral("/opt/"), QStringLiteral("/bin/"),
                                      QStringLiteral("/lib/"), QStringLiteral("/snap/")};
    // This exception has to come before the loop, because "/usr/" would match as well.
    // "/usr/local/app" is thus no system folder, while "/usr/local" itself, without the closing
    // slash, still counts as one.
    if (path.startsWith(QStringLiteral("/usr/local/")))
        return false;
    // The added slash lets a folder match its own prefix, "/opt" as "/opt/", and keeps
    // "/optical/app" from matching.
    for (const QString &prefix : prefixes)
        if ((path + QLatin1Char('/')).startsWith(prefix))
            return true;
    return false;
}

// A null error means that the address can be used. start() and beginCheck() both ask, since the
// delegate may give another address by the time of a check.
PLError feedAddressError(const QString &feed)
{
    if (feed.isEmpty())
        return feedUpdaterError(
            TSLSoftwareUpdateErrors::NotConfigured,
            QStringLiteral("No update feed is configured. This copy is updated by the package manager "
                           "or by whoever installed it."));
    if (!TSLFeedUpdater::isAllowedURL(QUrl(feed)))
        return feedUpdaterError(TSLSoftwareUpdateErrors::InvalidUpdater,
                                QStringLiteral("The update feed address must use https."));
    return {};
}

} // namespace

TSLFeedUpdater::Options TSLFeedUpdater::defaultOptions()
{
    Options options;
    // The program lies one level down, so "/home/me/app/bin" gives "/home/me/app". canonicalPath()
    // resolves symbolic links and is empty if the folder does not exist, which start() refuses.
    options.installationPath = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    options.publicKey = TSLUpdateSignature::releasePublicKey();
    options.bundle = TSLMainBundle::current();
    // The name is copied into the closure because options is local; the bundle must therefore be
    // set before this line. The new process is detached so that it outlives the quit that follows.
    options.relaunch = [appName = options.bundle.appName](const QString &installationPath) {
        QProcess::startDetached(installationPath + QStringLiteral("/bin/") + appName, {});
        QCoreApplication::quit();
    };
    return options;
}

TSLFeedUpdater::TSLFeedUpdater(TSLSoftwareUpdaterUserDriver *userDriver, TSLSoftwareUpdaterDelegate *delegate,
                               Options options)
    : m_userDriver(userDriver)
    , m_delegate(delegate)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this))
{
    // Registered defaults count where the user has stored nothing: checks are on and automatic
    // downloads off.
    PLUserDefaults::standardUserDefaults().registerDefaults(
        {{TSLSoftwareUpdateKeys::AutomaticChecks, true}, {TSLSoftwareUpdateKeys::AutomaticDownloads, false}});
    // The timer fires once; scheduleNextBackgroundCheck() works out each further wait from the
    // date of the last check.
    m_backgroundTimer.setSingleShot(true);
    connect(&m_backgroundTimer, &QTimer::timeout, this, &TSLFeedUpdater::checkForUpdatesInBackground);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &TSLFeedUpdater::installPendingUpdate);
}

TSLFeedUpdater::~TSLFeedUpdater() = default;

PLError TSLFeedUpdater::start()
{
    const PLError feedError = feedAddressError(m_delegate->feedURLString());
    if (!feedError.isNull())
        return feedError;
    const QFileInfo installation(m_options.installationPath);
    const QFileInfo parent(installation.absolutePath());
    // The parent folder must be writable too, because the update is unpacked there and both
    // renames take place in it. A failure leaves m_started false, and background checks stay off.
    if (m_options.installationPath.isEmpty() || !installation.isDir() || installation.ownerId() != ::getuid()
        || !installation.isWritable() || !parent.isWritable() || isUnderSystemPrefix(installation.absoluteFilePath()))
        return feedUpdaterError(TSLSoftwareUpdateErrors::NotConfigured,
                                QStringLiteral("This copy of %1 is updated by the system's package manager.")
                                    .arg(m_options.bundle.appName));
    m_started = true;
    return {};
}

bool TSLFeedUpdater::automaticallyChecksForUpdates() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSLSoftwareUpdateKeys::AutomaticChecks);
}

void TSLFeedUpdater::setAutomaticallyChecksForUpdates(bool value)
{
    // Stored before scheduling, since scheduleNextBackgroundCheck() reads this key again and would
    // return early on the old value.
    PLUserDefaults::standardUserDefaults().setObject(value, TSLSoftwareUpdateKeys::AutomaticChecks);
    if (value)
        scheduleNextBackgroundCheck();
    else
        m_backgroundTimer.stop();
}

bool TSLFeedUpdater::automaticallyDownloadsUpdates() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSLSoftwareUpdateKeys::AutomaticDownloads);
}

void TSLFeedUpdater::setAutomaticallyDownloadsUpdates(bool value)
{
    PLUserDefaults::standardUserDefaults().setObject(value, TSLSoftwareUpdateKeys::AutomaticDownloads);
}

QDateTime TSLFeedUpdater::lastUpdateCheckDate() const
{
    // Gives an invalid date if nothing readable is stored; callers take that as a check that is
    // due.
    return QDateTime::fromString(
        PLUserDefaults::standardUserDefaults().stringForKey(TSLSoftwareUpdateKeys::LastCheckDate), Qt::ISODate);
}

QUrl TSLFeedUpdater::feedURL() const
{
    // After a check this is the address that check used; before one, or if that address was
    // invalid, the delegate's current one.
    return m_lastFeedURL.isValid() ? m_lastFeedURL : QUrl(m_delegate->feedURLString());
}

bool TSLFeedUpdater::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    // Plain http is accepted for this literal host alone; "localhost" is refused because the text
    // is compared and not resolved.
    return url.scheme() == QStringLiteral("http") && url.host() == QStringLiteral("127.0.0.1");
}

// Writes to error on failure and leaves it alone on success, so the caller passes a valid pointer
// to a null error. One unusable entry does not fail the whole feed.
QList<TSLUpdateItem> TSLFeedUpdater::parseFeed(const QByteArray &data, const QUrl &feedURL, PLError *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // A document that is no object gives an empty one here, so a bare array is refused by the same
    // test as a missing "items".
    if (parseError.error != QJsonParseError::NoError || !document.object().value(QStringLiteral("items")).isArray()) {
        *error = feedUpdaterError(TSLSoftwareUpdateErrors::FeedUnreadable,
                                  QStringLiteral("The update feed could not be read."));
        return {};
    }
    QList<TSLUpdateItem> items;
    for (const QJsonValue &value : document.object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject entry = value.toObject();
        TSLUpdateItem item;
        item.displayVersionString = entry.value(QStringLiteral("displayVersion")).toString();
        item.versionString = entry.value(QStringLiteral("version")).toString();
        // JSON numbers are read as doubles; a missing length gives 0, and the server's header can
        // replace it once the download starts.
        item.contentLength = quint64(entry.value(QStringLiteral("length")).toDouble());
        const QString file = entry.value(QStringLiteral("url")).toString();
        // Relative names are resolved against the feed: "app-2.tar" beside "feed/list.json"
        // becomes "feed/app-2.tar". Without a name the address stays empty, and downloadUpdate()
        // refuses it.
        if (!file.isEmpty())
            item.fileURL = feedURL.resolved(QUrl(file));
        const QString notes = entry.value(QStringLiteral("releaseNotes")).toString();
        if (!notes.isEmpty())
            item.releaseNotesURL = feedURL.resolved(QUrl(notes));
        item.signature = QByteArray::fromBase64(entry.value(QStringLiteral("signature")).toString().toLatin1());
        // An entry without a version cannot be compared and is dropped; that also covers values
        // that are no objects, whose fields all read as empty.
        if (!item.versionString.isEmpty())
            items.append(item);
    }
    return items;
}

// --- Checks ---

void TSLFeedUpdater::checkForUpdates()
{
    if (m_sessionInProgress)
        return;
    m_sessionInProgress = true;
    // The number is kept by the cancel block, so cancelling after this session has ended cannot
    // end a later one.
    const quint64 session = ++m_sessionNumber;
    m_userDriver->showUserInitiatedUpdateCheck([this, session] {
        if (session == m_sessionNumber)
            endSession();
    });
    beginCheck(CheckKind::Explicit);
}

void TSLFeedUpdater::checkForUpdatesInBackground()
{
    if (!m_started || !automaticallyChecksForUpdates() || m_sessionInProgress)
        return;
    const QDateTime lastCheck = lastUpdateCheckDate();
    // The timer can fire before a check is due, as its wait is capped or another check may have
    // run meanwhile; it is then set again without loading the feed.
    if (lastCheck.isValid() && lastCheck.secsTo(QDateTime::currentDateTimeUtc()) < m_checkInterval) {
        scheduleNextBackgroundCheck();
        return;
    }
    m_sessionInProgress = true;
    ++m_sessionNumber;
    beginCheck(CheckKind::Background);
}

// Checks without involving the user driver: the delegate hears the result, the session ends, and
// the date of the last check is left as it was.
void TSLFeedUpdater::checkForUpdateInformation()
{
    if (m_sessionInProgress)
        return;
    m_sessionInProgress = true;
    ++m_sessionNumber;
    beginCheck(CheckKind::Probe);
}

void TSLFeedUpdater::scheduleNextBackgroundCheck()
{
    if (!m_started || !automaticallyChecksForUpdates())
        return;
    const QDateTime lastCheck = lastUpdateCheckDate();
    // With no valid date the whole interval counts as elapsed, so the check is due at once.
    const double elapsed = lastCheck.isValid() ? lastCheck.secsTo(QDateTime::currentDateTimeUtc()) : m_checkInterval;
    // An overdue check waits one second: with an interval of 86400 and 90000 elapsed, -3600
    // becomes 1. The cap of seven days is 604800000 milliseconds, which still fits the timer's
    // int.
    const double remaining = std::clamp(m_checkInterval - elapsed, 1.0, 7.0 * 86400);
    m_backgroundTimer.start(int(remaining * 1000));
}

void TSLFeedUpdater::beginCheck(CheckKind kind)
{
    const QString feed = m_delegate->feedURLString();
    const QUrl url(feed);
    // Set before the address is tested, so feedURL() also names a valid address that the check
    // then refuses.
    m_lastFeedURL = url;
    const PLError feedError = feedAddressError(feed);
    if (!feedError.isNull()) {
        failCheck(kind, feedError);
        return;
    }
    QNetworkReply *reply = m_network->get(feedUpdaterRequest(url));
    m_activeReply = reply;
    const quint64 session = m_sessionNumber;
    // The reply is released in either case, but its content is used only if the session that asked
    // for it is still running.
    connect(reply, &QNetworkReply::finished, this, [this, kind, reply, session] {
        reply->deleteLater();
        if (session == m_sessionNumber)
            feedDidLoad(kind, reply);
    });
}

void TSLFeedUpdater::feedDidLoad(CheckKind kind, QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        failCheck(kind,
                  feedUpdaterError(TSLSoftwareUpdateErrors::DownloadFailed,
                                   QStringLiteral("The update information could not be downloaded."),
                                   networkError(reply)));
        return;
    }
    PLError parseError;
    // The reply's own address is used, which after a redirect is the final one, so relative names
    // in the feed resolve against the place it really came from.
    const QList<TSLUpdateItem> items = parseFeed(reply->readAll(), reply->url(), &parseError);
    if (!parseError.isNull()) {
        failCheck(kind, parseError);
        return;
    }
    // Reached once the feed has been parsed, so a failed load or an unreadable feed does not count
    // as a check.
    if (kind != CheckKind::Probe)
        PLUserDefaults::standardUserDefaults().setObject(QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                                                         TSLSoftwareUpdateKeys::LastCheckDate);
    m_delegate->didFinishLoadingFeed(items);
    const TSLUpdateItem *best = nullptr;
    // Picks the highest version above the running build. The comparison is strict, so the first of
    // two equal versions wins: with build 100 and items 101, 103, 103 it is the second item.
    for (const TSLUpdateItem &item : items)
        if (m_delegate->compareVersions(item.versionString, m_options.bundle.buildNumber) > 0
            && (!best || m_delegate->compareVersions(item.versionString, best->versionString) > 0))
            best = &item;
    if (!best) {
        m_delegate->didNotFindUpdate();
        if (kind == CheckKind::Explicit) {
            const PLError noUpdate(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::NoUpdate,
                                   {{PLError::LocalizedDescriptionKey, QStringLiteral("You're up to date")},
                                    {QStringLiteral("NSLocalizedRecoverySuggestion"),
                                     QStringLiteral("%1 %2 is the newest version available.")
                                         .arg(m_options.bundle.appName, m_options.bundle.appVersion)}});
            // An explicit check keeps its session open until the user dismisses the message, which
            // blocks further checks until then.
            const quint64 session = m_sessionNumber;
            m_userDriver->showUpdateNotFound(noUpdate, [this, session] {
                if (session == m_sessionNumber)
                    endSession();
            });
        } else {
            endSession();
        }
        scheduleNextBackgroundCheck();
        return;
    }
    // best points into the local list, which is gone when this method returns; the answer of the
    // user arrives later and needs a copy.
    const TSLUpdateItem found = *best;
    m_delegate->didFindValidUpdate(found);
    if (kind == CheckKind::Probe) {
        endSession();
        return;
    }
    // Runs alongside the question to the user; the notes are delivered from the event loop, after
    // showUpdateFound() has been called.
    if (m_delegate->shouldDownloadReleaseNotes() && found.releaseNotesURL.isValid())
        fetchReleaseNotes(found);
    m_userDriver->showUpdateFound(found, onceReply([this, found](qint64 choice) { answerUpdateFound(found, choice); }));
}

// Only explicit checks show their error. Other kinds end the session quietly and set the timer for
// another try.
void TSLFeedUpdater::failCheck(CheckKind kind, const PLError &error)
{
    if (kind != CheckKind::Explicit) {
        endSession();
        scheduleNextBackgroundCheck();
        return;
    }
    reportError(error);
}

void TSLFeedUpdater::reportError(const PLError &error)
{
    // The session stays open until the error is acknowledged; endSession() then removes what the
    // failed step left of the archive.
    const quint64 session = m_sessionNumber;
    m_userDriver->showUpdaterError(error, [this, session] {
        if (session == m_sessionNumber)
            endSession();
    });
}

void TSLFeedUpdater::endSession()
{
    // Raised before abort(), which emits finished on the spot: the handler then sees a different
    // number and merely releases the reply instead of reporting a failed download.
    ++m_sessionNumber;
    m_sessionInProgress = false;
    if (m_activeReply)
        m_activeReply->abort();
    // Closes and deletes the archive, complete or not. If it has been removed already after
    // unpacking, remove() just returns false.
    if (m_archive) {
        m_archive->close();
        QFile::remove(m_archive->fileName());
        m_archive.reset();
    }
}

// Wraps an answer so that it acts at most once and only within the session that asked.
TSLUpdateReply TSLFeedUpdater::onceReply(std::function<void(qint64)> action)
{
    // The flag is shared because a std::function can be copied; an answer through one copy then
    // silences the others.
    auto answered = std::make_shared<bool>(false);
    const quint64 session = m_sessionNumber;
    return [this, answered, action = std::move(action), session](qint64 choice) {
        if (*answered || session != m_sessionNumber)
            return;
        *answered = true;
        action(choice);
    };
}

void TSLFeedUpdater::fetchReleaseNotes(const TSLUpdateItem &item)
{
    if (!isAllowedURL(item.releaseNotesURL))
        return;
    QNetworkReply *reply = m_network->get(feedUpdaterRequest(item.releaseNotesURL));
    // This reply is not kept in m_activeReply, so endSession() does not abort it; comparing the
    // number drops notes that arrive too late.
    const quint64 session = m_sessionNumber;
    connect(reply, &QNetworkReply::finished, this, [this, reply, session] {
        reply->deleteLater();
        if (session != m_sessionNumber)
            return;
        // Missing notes do not end the session; the user can still install the update.
        if (reply->error() != QNetworkReply::NoError) {
            m_userDriver->showUpdateReleaseNotesFailedToDownload(
                feedUpdaterError(TSLSoftwareUpdateErrors::DownloadFailed,
                                 QStringLiteral("The release notes could not be downloaded."), networkError(reply)));
            return;
        }
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // "text/html; charset=utf-8" gives the type "text/html" and the encoding "utf-8". A header
        // without one of them gets the default below.
        const QString MIMEType = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
        QString encoding = contentType.section(QStringLiteral("charset="), 1, 1).trimmed();
        m_userDriver->showUpdateReleaseNotes({reply->readAll(),
                                              MIMEType.isEmpty() ? QStringLiteral("text/html") : MIMEType,
                                              encoding.isEmpty() ? QStringLiteral("utf-8") : encoding, reply->url()});
    });
}

void TSLFeedUpdater::answerUpdateFound(const TSLUpdateItem &item, qint64 choice)
{
    if (choice != TSLUpdateChoiceInstall) {
        endSession();
        return;
    }
    downloadUpdate(item);
}

// --- Download, check, unpack ---

void TSLFeedUpdater::downloadUpdate(const TSLUpdateItem &item)
{
    m_delegate->willDownloadUpdate(item);
    const quint64 session = m_sessionNumber;
    // Cancelling ends the session, which aborts the transfer and deletes the partial file.
    m_userDriver->showDownloadInitiated([this, session] {
        if (session == m_sessionNumber)
            endSession();
    });
    PLError folderError;
    const QString folder = PLPrivateTemporaryDirectory::path(&folderError);
    if (!isAllowedURL(item.fileURL) || folder.isEmpty()) {
        reportError(feedUpdaterError(TSLSoftwareUpdateErrors::DownloadFailed,
                                     QStringLiteral("The update could not be downloaded."), folderError));
        return;
    }
    // Only the last part of the address's path goes into the name, "files/app.tar" giving
    // "update-app.tar", so the file lies directly in the private folder.
    m_archive
        = std::make_unique<QFile>(folder + QStringLiteral("/update-") + QFileInfo(item.fileURL.path()).fileName());
    if (!m_archive->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportError(feedUpdaterError(TSLSoftwareUpdateErrors::DownloadFailed, m_archive->errorString()));
        return;
    }
    QNetworkReply *reply = m_network->get(feedUpdaterRequest(item.fileURL));
    m_activeReply = reply;
    // The feed's figure serves until the response headers arrive with a length of their own.
    m_userDriver->showDownloadDidReceiveExpectedContentLength(item.contentLength);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, session] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (session == m_sessionNumber && length.isValid())
            m_userDriver->showDownloadDidReceiveExpectedContentLength(length.toULongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, session] {
        // After endSession() the archive is gone, so data that still arrives must not be written.
        if (session != m_sessionNumber || !m_archive)
            return;
        const QByteArray chunk = reply->readAll();
        m_archive->write(chunk);
        m_userDriver->showDownloadDidReceiveData(quint64(chunk.size()));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, session, item] {
        reply->deleteLater();
        if (session == m_sessionNumber)
            downloadDidFinish(item, reply);
    });
}

void TSLFeedUpdater::downloadDidFinish(const TSLUpdateItem &item, QNetworkReply *reply)
{
    // Takes what arrived after the last readyRead; without it the end of the archive could be
    // missing.
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty()) {
        m_archive->write(rest);
        m_userDriver->showDownloadDidReceiveData(quint64(rest.size()));
    }
    const QString archivePath = m_archive->fileName();
    // Closing flushes buffered data, so the signature is checked against the whole file. m_archive
    // itself is kept, as extractUpdate() still needs its name.
    m_archive->close();
    if (reply->error() != QNetworkReply::NoError) {
        QFile::remove(archivePath);
        reportError(feedUpdaterError(TSLSoftwareUpdateErrors::DownloadFailed,
                                     QStringLiteral("The update could not be downloaded."), networkError(reply)));
        return;
    }
    // Nothing of an archive that does not carry the release key's signature
    // is unpacked, whatever the feed that named it.
    if (!TSLUpdateSignature::verifyFile(archivePath, item.signature, m_options.publicKey)) {
        QFile::remove(archivePath);
        reportError(feedUpdaterError(
            TSLSoftwareUpdateErrors::InstallationFailed, QStringLiteral("The update is not signed by the release key."),
            feedUpdaterError(TSLSoftwareUpdateErrors::ValidationFailed,
                             QStringLiteral("The update's signature does not match its data."))));
        return;
    }
    extractUpdate(item);
}

// A hidden folder beside the installation, "/home/me/.app.update" for "/home/me/app", so that
// putting it in place is a rename within one folder. The item plays no part: each update uses the
// same path.
QString TSLFeedUpdater::stagingPathFor(const TSLUpdateItem &) const
{
    const QFileInfo installation(m_options.installationPath);
    return installation.absolutePath() + QStringLiteral("/.") + installation.fileName() + QStringLiteral(".update");
}

void TSLFeedUpdater::extractUpdate(const TSLUpdateItem &item)
{
    m_userDriver->showDownloadDidStartExtractingUpdate();
    const QString staging = stagingPathFor(item);
    // Clears what an earlier attempt may have left, so that its files do not mix with the new
    // ones.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) {
        extractionDidFinish(item, false);
        return;
    }
    auto *tar = new QProcess(this);
    const quint64 session = m_sessionNumber;
    // GNU tar keeps members inside the target folder (it strips leading "/"
    // and "../"), and takes no owners from the archive.
    tar->setProgram(QStringLiteral("tar"));
    tar->setArguments({QStringLiteral("-x"), QStringLiteral("--no-same-owner"), QStringLiteral("-f"),
                       m_archive->fileName(), QStringLiteral("-C"), staging});
    connect(tar, &QProcess::finished, this, [this, tar, item, session](int exitCode, QProcess::ExitStatus status) {
        tar->deleteLater();
        // Index 3 is the archive's name, after "-x", "--no-same-owner" and "-f"; a change to the
        // arguments above must keep this in step. The file goes even if the session has ended.
        QFile::remove(tar->arguments().at(3));
        if (session == m_sessionNumber)
            extractionDidFinish(item, status == QProcess::NormalExit && exitCode == 0);
    });
    connect(tar, &QProcess::errorOccurred, this, [this, tar, item, session](QProcess::ProcessError processError) {
        // A process that fails to start emits no finished signal and has to be handled here. A
        // crash emits both, so other errors are left to the finished handler and the result is
        // reported once.
        if (processError != QProcess::FailedToStart)
            return;
        tar->deleteLater();
        if (session == m_sessionNumber)
            extractionDidFinish(item, false);
    });
    tar->start();
}

void TSLFeedUpdater::extractionDidFinish(const TSLUpdateItem &item, bool succeeded)
{
    if (!succeeded) {
        QDir(stagingPathFor(item)).removeRecursively();
        reportError(feedUpdaterError(TSLSoftwareUpdateErrors::InstallationFailed,
                                     QStringLiteral("The update could not be unpacked.")));
        return;
    }
    m_delegate->didExtractUpdate(item);
    // Declining ends the session before m_pendingStagingPath is set, so quitting does not install
    // this update.
    m_userDriver->showReadyToInstallAndRelaunch(onceReply([this, item](qint64 choice) {
        if (choice == TSLUpdateChoiceInstall)
            readyToInstall(item);
        else
            endSession();
    }));
}

void TSLFeedUpdater::readyToInstall(const TSLUpdateItem &item)
{
    // Set before the delegate is asked: if it postpones the relaunch and the user quits meanwhile,
    // installPendingUpdate() finds the path and puts the update in place.
    m_pendingStagingPath = stagingPathFor(item);
    const quint64 session = m_sessionNumber;
    // A delegate that postpones calls this block when it is ready; if the session has ended by
    // then, nothing happens.
    const bool postponed = m_delegate->shouldPostponeRelaunchForUpdate(item, [this, item, session] {
        if (session == m_sessionNumber)
            installNow(item);
    });
    if (!postponed)
        installNow(item);
}

void TSLFeedUpdater::installNow(const TSLUpdateItem &item)
{
    m_delegate->willInstallUpdate(item);
    const PLError error = switchInStagedCopy();
    if (!error.isNull()) {
        reportError(error);
        return;
    }
    // The session is closed before the relaunch, which by default quits the program.
    endSession();
    if (m_options.relaunch)
        m_options.relaunch(m_options.installationPath);
}

void TSLFeedUpdater::installPendingUpdate()
{
    if (hasPendingInstallation())
        switchInStagedCopy();
}

PLError TSLFeedUpdater::switchInStagedCopy()
{
    // Taking the path empties the member, so the handler for quitting, which runs during a
    // relaunch, does not try to switch a second time. It also means that a failed switch is not
    // repeated at quit.
    const QString staging = std::exchange(m_pendingStagingPath, QString());
    if (staging.isEmpty() || !QFileInfo(staging).isDir())
        return feedUpdaterError(TSLSoftwareUpdateErrors::InstallationFailed,
                                QStringLiteral("The unpacked update is missing."));
    const QFileInfo installation(m_options.installationPath);
    const QString previous
        = installation.absolutePath() + QStringLiteral("/.") + installation.fileName() + QStringLiteral(".previous");
    // A ".previous" folder left from an earlier switch would stand in the way of the first rename.
    QDir(previous).removeRecursively();
    // Two renames in one folder: the running program keeps its open files,
    // and a failure of the second puts the old copy back.
    if (!QDir().rename(installation.absoluteFilePath(), previous))
        return feedUpdaterError(TSLSoftwareUpdateErrors::InstallationFailed,
                                QStringLiteral("The installed copy could not be moved aside."));
    if (!QDir().rename(staging, installation.absoluteFilePath())) {
        QDir().rename(previous, installation.absoluteFilePath());
        return feedUpdaterError(TSLSoftwareUpdateErrors::InstallationFailed,
                                QStringLiteral("The update could not be put in place."));
    }
    // The old copy is deleted only after both renames have succeeded; until then it is what a
    // failed switch falls back on.
    QDir(previous).removeRecursively();
    return {};
}
