/*
 * Searches for the commit on a pool with a single worker thread, then opens the changeset and
 * reports back in a continuation tied to the application object, which makes it run on that
 * object's thread.
 */
#include "TSLCommitChangesetLookup.h"

#include "TGCDifftoolConfiguration.h"
#include "TSChangesetOpening.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

static QThreadPool &commitLookupPool()
{
    // One look-up at a time: each asks the Git service in turn.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

void TSLCommitChangesetLookup::openChangesetForHash(const QString &hash, std::function<void(bool requested)> completion)
{
    QtConcurrent::run(&commitLookupPool(), [hash] {
        return TGCDifftoolConfiguration::difftoolConfigurationForHashString(hash);
    }).then(QCoreApplication::instance(), [completion](const TGCDifftoolConfiguration::Pointer &configuration) {
        if (configuration)
            TSChangesetOpening::openChangesetForConfiguration(configuration, nullptr);
        // Called in both cases, after the opening was requested; a null configuration means that
        // the hash was not found.
        completion(configuration != nullptr);
    });
}
