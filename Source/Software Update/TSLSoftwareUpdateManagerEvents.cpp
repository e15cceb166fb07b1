// The framework's user-interface and delegate callbacks, and the error texts.
#include "TSLSoftwareUpdateManager.h"

#include <TSLAnalytics.h>

namespace {

const QString CoreFoundationErrorDomainPrefix = QStringLiteral("kCFErrorDomain");
const QString RecoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");

bool isFrameworkError(const PLError &error, qint64 code)
{
    return error.domain() == TSLSoftwareUpdateErrors::Domain && error.code() == code;
}

// Searches the whole tree of underlying errors, depth first, whereas deepestDescription follows
// only the first underlying error at each level.
bool hasValidationFailure(const PLError &error)
{
    if (isFrameworkError(error, TSLSoftwareUpdateErrors::ValidationFailed))
        return true;
    for (const PLError &underlying : error.underlyingErrors())
        if (hasValidationFailure(underlying))
            return true;
    return false;
}

// The deepest error of the chain that does not come from the network layer
// below (whose texts say nothing to a user).
QString deepestDescription(const PLError &error)
{
    QString description;
    PLError current = error;
    while (!current.isNull()) {
        // Each fitting text replaces the one before, so the deepest wins. In a chain of "Update
        // failed", "Connection lost" and a kCFErrorDomain error, the result is "Connection lost".
        if (!current.domain().startsWith(CoreFoundationErrorDomainPrefix) && current.hasLocalizedDescription())
            description = current.localizedDescription();
        const QList<PLError> underlying = current.underlyingErrors();
        current = underlying.isEmpty() ? PLError() : underlying.first();
    }
    return description.isEmpty() ? QStringLiteral("No description provided.") : description;
}

} // namespace

void TSLSoftwareUpdateManager::setLastError(const PLError &error)
{
    // An equal error is not processed again, so its title stays as first worded even if the state
    // has changed since. Leaving the Error state sets a null error, after which the same failure
    // gets fresh texts.
    if (error == m_lastError && error.isNull() == m_lastError.isNull())
        return;
    m_lastError = error;
    updateErrorData();
}

void TSLSoftwareUpdateManager::updateErrorData()
{
    const PLError &error = m_lastError;
    if (error.isNull()) {
        m_errorTitle.clear();
        m_errorDescription.clear();
        return;
    }
    // The texts go into an HTML page: what the error says is escaped.
    const QString description = deepestDescription(error).toHtmlEscaped();
    // Filling both places in one arg call matters: a "%2" inside the error's own text is not taken
    // for a placeholder.
    const QString generic
        = QStringLiteral("%1<p class=\"support\">%2</p>")
              .arg(description, QStringLiteral("Please let us know via Help &gt; Contact Support&hellip;"));
    const bool ours = error.domain() == TSLSoftwareUpdateErrors::Domain;
    // Codes have a meaning only within their domain. A foreign error with a matching number must
    // not pick one of the titles below.
    const qint64 code = ours ? error.code() : -1;
    // The starting text for every case; NoUpdate, RunningTranslocated and NotConfigured replace
    // it, leaving out the support line.
    m_errorDescription = generic;
    switch (code) {
    case TSLSoftwareUpdateErrors::FeedUnreadable:
        m_errorTitle = QStringLiteral("Failed to Interpret Update Data");
        break;
    case TSLSoftwareUpdateErrors::NoUpdate:
        m_errorTitle = QStringLiteral("No Available Update Found");
        // This fragment closes a paragraph it did not open and leaves its last one open, so it
        // relies on standing inside a paragraph of the page.
        m_errorDescription = QStringLiteral("%1.</p>").arg(error.localizedDescription().toHtmlEscaped())
            + QStringLiteral("<p>%1").arg(error.userInfo().value(RecoverySuggestionKey).toString().toHtmlEscaped());
        break;
    case TSLSoftwareUpdateErrors::RunningTranslocated:
        TSLAnalytics::sharedAnalytics().captureError(error);
        m_errorTitle = QStringLiteral("Move %1 to Applications").arg(m_bundle.appName);
        m_errorDescription = description;
        break;
    case TSLSoftwareUpdateErrors::DownloadFailed:
        // The callbacks set the error before they enter the Error state, so m_state is still the
        // state in which the failure arose. Failing release notes arrive in UpdateFound, a failing
        // feed in Checking.
        if (m_state == TSLSoftwareUpdateStateUpdateFound)
            m_errorTitle = QStringLiteral("Unable to Get Release Notes");
        else if (m_state == TSLSoftwareUpdateStateChecking || m_previousState == TSLSoftwareUpdateStateChecking)
            m_errorTitle = QStringLiteral("Unable to Get Update Information");
        else if (m_previousState == TSLSoftwareUpdateStateDownloading)
            m_errorTitle = QStringLiteral("Unable to Download Update");
        else
            m_errorTitle = QStringLiteral("Unable to Download");
        break;
    case TSLSoftwareUpdateErrors::InstallationFailed:
        // The outer error says only that installing failed; a validation failure anywhere beneath
        // it means that the data itself was rejected.
        m_errorTitle = hasValidationFailure(error) ? QStringLiteral("Update Data Invalid")
                                                   : QStringLiteral("Problem During Installation");
        break;
    case TSLSoftwareUpdateErrors::InvalidUpdater:
        m_errorTitle = QStringLiteral("Update Data Invalid");
        break;
    case TSLSoftwareUpdateErrors::NotConfigured:
        m_errorTitle = QStringLiteral("Updates Not Configured");
        m_errorDescription = description;
        break;
    default:
        m_errorTitle = QStringLiteral("An Error Occurred");
        break;
    }
}

// --- User-interface callbacks ---

void TSLSoftwareUpdateManager::showUserInitiatedUpdateCheck(TSLUpdateBlock)
{
    // Changes nothing when checkForUpdatesWithCompletion started the check, as that has already
    // set Checking.
    setState(TSLSoftwareUpdateStateChecking);
}

void TSLSoftwareUpdateManager::showUpdateFound(const TSLUpdateItem &item, TSLUpdateReply reply)
{
    // Stored before the state changes, so that listeners to stateChanged can already read the
    // item.
    setFoundUpdateItem(item);
    // With silent installation the offer is accepted on the spot. Otherwise the reply is held
    // until installUpdateImmediately, skipUpdate or resetState answers it.
    if (automaticallyInstallsUpdates())
        reply(TSLUpdateChoiceInstall);
    else
        m_reply = std::move(reply);
    setState(TSLSoftwareUpdateStateUpdateFound);
}

void TSLSoftwareUpdateManager::showUpdateInFocus()
{
    setState(TSLSoftwareUpdateStateUpdateFound);
}

void TSLSoftwareUpdateManager::showUpdateReleaseNotes(const TSLUpdateDownloadData &data)
{
    m_releaseNotesData = data;
}

void TSLSoftwareUpdateManager::showUpdateReleaseNotesFailedToDownload(const PLError &error)
{
    // Must come before setState: the title depends on the state still being UpdateFound, and
    // entering Error with no error set would leave the texts empty.
    setLastError(error);
    setState(TSLSoftwareUpdateStateError);
}

void TSLSoftwareUpdateManager::showUpdateNotFound(const PLError &error, TSLUpdateBlock acknowledgement)
{
    // Finding nothing new is a normal result, not an error. Its acknowledgement waits for
    // acknowledgeExplicitUpdateCheck, while that of a real error waits for resetUpdater.
    if (isFrameworkError(error, TSLSoftwareUpdateErrors::NoUpdate)) {
        m_updateCheckAcknowdlegeHandler = std::move(acknowledgement);
        setLastError(PLError());
        m_errorAcknowdlegeHandler = nullptr;
        setState(TSLSoftwareUpdateStateUpToDate);
        return;
    }
    setLastError(error);
    // Stored before the state changes, because a listener may acknowledge the error as soon as it
    // hears of it.
    m_errorAcknowdlegeHandler = std::move(acknowledgement);
    setState(TSLSoftwareUpdateStateError);
}

void TSLSoftwareUpdateManager::showUpdaterError(const PLError &error, TSLUpdateBlock acknowledgement)
{
    setLastError(error);
    m_errorAcknowdlegeHandler = std::move(acknowledgement);
    setState(TSLSoftwareUpdateStateError);
}

void TSLSoftwareUpdateManager::showDownloadInitiated(TSLUpdateBlock cancellation)
{
    // Only keeps the callback for cancelDownload and resetState; the state moves to Downloading in
    // willDownloadUpdate.
    m_downloadCancelation = std::move(cancellation);
}

void TSLSoftwareUpdateManager::showDownloadDidReceiveExpectedContentLength(quint64 length)
{
    m_expectedContentLength = length;
}

void TSLSoftwareUpdateManager::showDownloadDidReceiveData(quint64 length)
{
    // length is the size of the new piece, not the total. It is counted even with nobody watching,
    // so a delegate set halfway through gets the right fraction: 250 of 1000 bytes gives 0.25.
    m_downloadedLength += length;
    if (!m_progressDelegate)
        return;
    // Without an expected length the fraction stays 0 (an indeterminate bar).
    const double fraction
        = m_expectedContentLength > 0 ? double(m_downloadedLength) / double(m_expectedContentLength) : 0.0;
    // The delegate is a plain pointer that the manager does not own; whoever set it must clear it
    // with setProgressDelegate(nullptr) before it is destroyed.
    m_progressDelegate->downloadUpdateProgress(fraction);
}

void TSLSoftwareUpdateManager::showDownloadDidStartExtractingUpdate()
{
    // The download is over, so the counts return to zero; otherwise a following download would add
    // to them.
    m_downloadedLength = 0;
    m_expectedContentLength = 0;
    if (m_progressDelegate)
        m_progressDelegate->didStartExtracingUpdate();
}

void TSLSoftwareUpdateManager::showReadyToInstallAndRelaunch(TSLUpdateReply reply)
{
    // Accepted without asking again, as the offer was already answered in UpdateFound. Whether the
    // relaunch waits is settled in shouldPostponeRelaunchForUpdate.
    reply(TSLUpdateChoiceInstall);
}

// --- Delegate callbacks ---

void TSLSoftwareUpdateManager::didFinishLoadingFeed(const QList<TSLUpdateItem> &items)
{
    // Only the first item's address is used; an empty feed clears the stored one.
    setReleaseNotesURL(items.isEmpty() ? QUrl() : items.first().releaseNotesURL);
}

void TSLSoftwareUpdateManager::didFindValidUpdate(const TSLUpdateItem &item)
{
    // Keeps the notice about the installed update in place until acknowledgeCurrentRelease, even
    // though startUpdater itself sets off checks in that state.
    if (m_state == TSLSoftwareUpdateStateUpdateInstalled)
        return;
    setFoundUpdateItem(item);
    // Installing on quit is the starting assumption; installUpdateImmediately(true) turns it off
    // when it answers the offer.
    m_installsOnQuit = true;
    setState(TSLSoftwareUpdateStateUpdateFound);
}

void TSLSoftwareUpdateManager::didNotFindUpdate()
{
    // Going Idle also wipes the cached item and notes address, which the notice of an installed
    // update still needs.
    if (m_state != TSLSoftwareUpdateStateUpdateInstalled)
        setState(TSLSoftwareUpdateStateIdle);
}

void TSLSoftwareUpdateManager::willDownloadUpdate(const TSLUpdateItem &)
{
    setState(TSLSoftwareUpdateStateDownloading);
}

void TSLSoftwareUpdateManager::didExtractUpdate(const TSLUpdateItem &item)
{
    setFoundUpdateItem(item);
    setState(TSLSoftwareUpdateStateReadyToInstall);
}

void TSLSoftwareUpdateManager::willInstallUpdate(const TSLUpdateItem &)
{
    setState(TSLSoftwareUpdateStateInstalling);
}

bool TSLSoftwareUpdateManager::shouldPostponeRelaunchForUpdate(const TSLUpdateItem &, TSLUpdateBlock installHandler)
{
    if (m_installsOnQuit) {
        // Returning true makes the framework wait until this handler is called, which
        // installUpdateImmediately(true) does. It is stored before the state changes, so a
        // listener can install as soon as it sees ReadyToInstall.
        m_installHandler = std::move(installHandler);
        setState(TSLSoftwareUpdateStateReadyToInstall);
        return true;
    }
    setState(TSLSoftwareUpdateStateInstalling);
    return false;
}

bool TSLSoftwareUpdateManager::willInstallUpdateOnQuit(const TSLUpdateItem &, TSLUpdateBlock immediateInstallHandler)
{
    // With silent installation the handler is not taken, leaving the framework to install on quit
    // by itself. Otherwise it is kept so that the user can install sooner, and the state stays as
    // it is.
    if (automaticallyInstallsUpdates())
        return false;
    m_installHandler = std::move(immediateInstallHandler);
    return true;
}
