// The notification half of the live working-copy source: what changed since
// the user was last told, summarised and throttled.
#include "TSWorkingCopyChangesetSource.h"

#include "TSChangesetDocument.h"
#include "TSDocumentController.h"
#include "TSLGitRepository.h"
#include "TSLUserNotificationCenter.h"
#include "TSWorkingCopyChangesetQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>

static QString liveNotificationText(const char *text)
{
    return QCoreApplication::translate("TSWorkingCopyChangesetSource", text);
}

QString TSWorkingCopyChangesetSource::changeEmojiForStatus(quint8 status)
{
    switch (status) {
    case TSChangesetItem::Added:
        return QStringLiteral("+ ");
    case TSChangesetItem::Deleted:
        return QStringLiteral("- ");
    case TSChangesetItem::Moved:
        return QStringLiteral("\u219D ");
    case TSChangesetItem::Untracked:
        return QStringLiteral("? ");
    // Any status not listed counts as a plain change; changeSubtitleWordForStatus() has the same
    // cases, and the two must stay in step so that symbol and word agree.
    default:
        return QStringLiteral("\u270E ");
    }
}

QString TSWorkingCopyChangesetSource::changeSubtitleWordForStatus(quint8 status)
{
    switch (status) {
    case TSChangesetItem::Added:
        return liveNotificationText("Added");
    case TSChangesetItem::Deleted:
        return liveNotificationText("Removed");
    case TSChangesetItem::Moved:
        return liveNotificationText("Renamed");
    case TSChangesetItem::Untracked:
        return liveNotificationText("Untracked");
    default:
        return liveNotificationText("Changed");
    }
}

// Compares the state last reported with the current one and returns at most three lines of text,
// or nothing if no enabled option has anything to say. Both output pointers may be null. The
// subtitle is always overwritten, but paths are only appended, so the caller should pass an empty
// list.
std::optional<QString> TSWorkingCopyChangesetSource::notificationBody(
    const QMap<QString, QString> &previousSignatures, const QMap<QString, QString> &currentSignatures,
    const QMap<QString, bool> &previousStagedStates, const QMap<QString, bool> &currentStagedStates,
    const QList<TSLLiveWorkingCopyEntry> &entries, bool headDidAdvance, const NotificationOptions &options,
    QString *subtitle, QStringList *changedRelativePaths)
{
    QStringList lines;
    QStringList words;
    // Files already reported as changed, so that the staging pass below does not name them a
    // second time. It stays empty while file changes are turned off, and a file both edited and
    // staged is then reported as staged.
    QSet<QString> fileChangeKeys;
    auto addLine = [&](const QString &symbol, const QString &path, const QString &word) {
        // Each symbol keeps its own trailing space, so two stand before the name.
        lines.append(QStringLiteral("%1 %2").arg(symbol, lastPathComponent(path)));
        if (!words.contains(word))
            words.append(word);
    };

    if (options.notifiesFileChanges) {
        for (const TSLLiveWorkingCopyEntry &entry : entries) {
            const QString &key = entry.relativePath;
            const bool known = previousSignatures.contains(key);
            if (known && previousSignatures.value(key) == currentSignatures.value(key))
                continue;
            // Only a file new to the list is named by its own status. One that was already listed
            // as added and has been edited since reads "Changed", not "Added" again.
            const quint8 status = known ? quint8(TSChangesetItem::Changed) : entry.status;
            addLine(changeEmojiForStatus(status), key, changeSubtitleWordForStatus(status));
            fileChangeKeys.insert(key);
            if (changedRelativePaths)
                changedRelativePaths->append(key);
        }
    }

    if (options.notifiesSourceControlChanges) {
        // A rename takes the old path out of the signatures although the file still exists. With
        // a.txt renamed to b.txt, a.txt must not be reported as committed or reverted.
        QSet<QString> movedFromPaths;
        for (const TSLLiveWorkingCopyEntry &entry : entries) {
            if (entry.status == TSChangesetItem::Moved && !entry.oldRelativePath.isEmpty())
                movedFromPaths.insert(entry.oldRelativePath);
        }
        // One answer serves all vanished files: if the head commit moved they count as committed,
        // otherwise as reverted.
        const QString goneSymbol = headDidAdvance ? QStringLiteral("\u2713 ") : QStringLiteral("\u21A9\uFE0E ");
        const QString goneWord = headDidAdvance ? liveNotificationText("Committed") : liveNotificationText("Reverted");
        // Files gone from the list are no longer there to reveal.
        for (auto previous = previousSignatures.cbegin(); previous != previousSignatures.cend(); ++previous) {
            if (!currentSignatures.contains(previous.key()) && !movedFromPaths.contains(previous.key()))
                addLine(goneSymbol, previous.key(), goneWord);
        }
        for (const TSLLiveWorkingCopyEntry &entry : entries) {
            const QString &key = entry.relativePath;
            // A staging change needs a known state on both sides, so files that have just appeared
            // are passed over here.
            if (!previousStagedStates.contains(key) || !currentStagedStates.contains(key)
                || fileChangeKeys.contains(key))
                continue;
            const bool stagedNow = currentStagedStates.value(key);
            if (previousStagedStates.value(key) == stagedNow)
                continue;
            addLine(stagedNow ? QStringLiteral("\u21E5 ") : QStringLiteral("\u21E4 "), key,
                    stagedNow ? liveNotificationText("Staged") : liveNotificationText("Unstaged"));
            if (changedRelativePaths)
                changedRelativePaths->append(key);
        }
    }

    if (lines.isEmpty()) {
        if (subtitle)
            *subtitle = QString();
        return std::nullopt;
    }
    // The words hold no duplicates, so two added files give "Added:", while one added and one
    // removed give "Changed:".
    if (subtitle)
        *subtitle = (words.size() == 1 ? words.first() : liveNotificationText("Changed")) + QLatin1Char(':');
    // Three lines are shown whole; five become the first two and "… and 3 more". At least two are
    // left out whenever this runs, so it never says "1 more". The subtitle and the changed paths
    // still cover all of them.
    if (lines.size() > 3) {
        const qsizetype leftOut = lines.size() - 2;
        lines.resize(2);
        lines.append(liveNotificationText("… and %1 more").arg(leftOut));
    }
    return lines.join(QLatin1Char('\n'));
}

// The first change after a quiet spell is reported at once; later ones
// within the minimum interval wait for it and are reported together.
void TSWorkingCopyChangesetSource::scheduleNotificationFlush()
{
    const double interval = notificationMinimumInterval();
    const double elapsed = m_queue->uptime() - m_lastNotificationPostUptime;
    // With an interval of 10 and the last post at 100, a change at 104 schedules a flush 6 later.
    // Another at 106 finds the flag set and returns, and the one flush reports whatever is pending
    // by then.
    if (interval <= 0 || elapsed >= interval) {
        flushPendingNotification();
        return;
    }
    if (m_notificationFlushScheduled)
        return;
    m_notificationFlushScheduled = true;
    // A strong reference, so the source lives at least until the delayed flush has run.
    std::shared_ptr<TSWorkingCopyChangesetSource> self = shared_from_this();
    m_queue->enqueueAfter(interval - elapsed, [self]() mutable {
        // Cleared before the flush, so that later changes can schedule a new one.
        self->m_notificationFlushScheduled = false;
        self->flushPendingNotification();
        // Hands this closure's reference to the main queue, so that if it is the last one the
        // source is destroyed there and not on the working queue. The lambda is mutable for this
        // move, and nothing may use self afterwards.
        self->m_queue->enqueueOnMainQueue([released = std::move(self)] {});
    });
}

void TSWorkingCopyChangesetSource::flushPendingNotification()
{
    // A delayed flush can find its changes already reported by an immediate one.
    if (!m_hasPendingNotification)
        return;
    // An empty hash on either side means there is nothing to compare, and the head then counts as
    // unmoved.
    const bool headMoved = !m_pendingNotificationHeadCommitHash.isEmpty() && !m_lastNotifiedHeadCommitHash.isEmpty()
        && m_pendingNotificationHeadCommitHash != m_lastNotifiedHeadCommitHash;
    const QMap<QString, bool> currentStagedStates = stagedStateMapForEntries(m_pendingNotificationEntries);
    QString subtitle;
    QStringList changedRelativePaths;
    // The options are read now and not when the change came in, so a switch turned off during the
    // wait also silences the changes already pending.
    const std::optional<QString> body
        = notificationBody(m_lastNotifiedEntrySignatures, m_pendingNotificationSignatures, m_lastNotifiedStagedStates,
                           currentStagedStates, m_pendingNotificationEntries, headMoved,
                           {notifiesFileChanges(), notifiesSourceControlChanges()}, &subtitle, &changedRelativePaths);

    // Absorbed whether or not anything is said, so options turned on later report no old changes.
    m_lastNotifiedEntrySignatures = m_pendingNotificationSignatures;
    // Together with the signatures and staged states this is the baseline for the next comparison;
    // all three must move at once, or the next text would mix two points in time.
    m_lastNotifiedHeadCommitHash = m_pendingNotificationHeadCommitHash;
    m_lastNotifiedStagedStates = currentStagedStates;
    m_hasPendingNotification = false;
    m_pendingNotificationSignatures.clear();
    m_pendingNotificationEntries.clear();
    m_pendingNotificationHeadCommitHash.clear();

    if (!body || body->isEmpty())
        return;
    // Reached only when there is text, so a flush with nothing to say does not start a new waiting
    // interval.
    m_lastNotificationPostUptime = m_queue->uptime();
    std::shared_ptr<TSWorkingCopyChangesetSource> self = shared_from_this();
    // Everything is captured by value because the fields may change before this runs. Whether the
    // document is open is asked only there, as it may have closed in the meantime.
    m_queue->enqueueOnMainQueue([self, subtitle, text = *body, changedRelativePaths] {
        if (self->documentIsOpen())
            self->postWorkingCopyNotification(subtitle, text, changedRelativePaths);
    });
}

void TSWorkingCopyChangesetSource::postWorkingCopyNotification(const QString &subtitle, const QString &body,
                                                               const QStringList &changedRelativePaths)
{
    if (m_notificationThreadIdentifier.isEmpty() || body.isEmpty())
        return;
    TSLUserNotificationCenter::Request request;
    // A new UUID makes each request's identifier unique, while the thread identifier alone is what
    // they have in common.
    request.identifier = QStringLiteral("%1.%2").arg(m_notificationThreadIdentifier,
                                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    request.threadIdentifier = m_notificationThreadIdentifier;
    // The last path component, such as "project" for /home/me/project. It is empty for a root
    // directory, which gets the plain title.
    const QString folderName = QDir(m_worktree.workingCopyURL().toLocalFile()).dirName();
    request.title = folderName.isEmpty() ? liveNotificationText("Working Copy")
                                         : liveNotificationText("%1 Working Copy").arg(folderName);
    request.subtitle = subtitle;
    request.body = body;
    request.presentation = TSLUserNotificationCenter::PresentationListAndBanner;
    // The server may read the file after we return: it is a copy of our own.
    const QString logo = m_worktree.repository()->logoImageURL().toLocalFile();
    if (!logo.isEmpty()) {
        const QString copy
            = QDir(m_temporaryDirectoryPath)
                  .filePath(LogoFileNameFormat.arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
        // QFile::copy() refuses to overwrite, hence the fresh name each time. If the copy fails,
        // the notification goes out without an image.
        if (QFile::copy(logo, copy))
            request.imagePath = copy;
    }
    // The callback may run much later or not at all, so it must not keep the source alive.
    const std::weak_ptr<TSWorkingCopyChangesetSource> weak = weak_from_this();
    TSLUserNotificationCenter::defaultUserNotificationCenter().postUserNotification(
        request, [weak, changedRelativePaths] {
            const std::shared_ptr<TSWorkingCopyChangesetSource> source = weak.lock();
            if (!source || !source->m_document)
                return;
            // The document is selected first, then the items are revealed in it. The paths leave
            // out vanished files, so the list can be empty.
            TSDocumentController::sharedDocumentController().selectDocument(source->m_document);
            source->m_document->revealChangedItemsForRelativePaths(changedRelativePaths);
        });
}
