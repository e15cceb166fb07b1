#include "TSLCommitChangesetLookup.h"

#include "TGCDifftoolConfiguration.h"
#include "TSChangesetOpening.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

static QThreadPool &commitLookupPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

void TSLCommitChangesetLookup::openChangesetForHash(const QString &hash, std::function<void(bool requested)> completion)
{
    QtConcurrent::run(&commitLookupPool(), [hash] { return TGCDifftoolConfiguration::difftoolConfigurationForHashString(hash); })
        .then(QCoreApplication::instance(), [completion](const TGCDifftoolConfiguration::Pointer &configuration) {
            if (configuration)
                TSChangesetOpening::openChangesetForConfiguration(configuration, nullptr);
            completion(configuration != nullptr);
        });
}
