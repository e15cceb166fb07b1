#include "TSChangesetOpening.h"

#include "TGCCommandLine.h"
#include "TGCDifftoolErrorReporter.h"
#include "TSChangesetDocument.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

bool TSChangesetOpening::openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                       TSDocument *parent, OpenHandler handler)
{
    if (!configuration) {
        if (handler)
            handler(nullptr, std::nullopt);
        return false;
    }
    const bool started = TGCCommandLine::standardGitCLI().launchGitDifftoolWithConfiguration(
        configuration, parent, [handler](TSChangesetDocument *document, const std::optional<PLError> &error) {
            if (handler)
                handler(document, error);
        });
    if (!started)
        QApplication::beep();
    return started;
}

void TSChangesetOpening::openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration, TSDocument *parent)
{
    openChangesetForConfiguration(configuration, parent,
                                  [configuration](TSDocument *document, const std::optional<PLError> &error) {
                                      handleOpenError(error, configuration, document);
                                  });
}

void TSChangesetOpening::handleOpenError(const std::optional<PLError> &error,
                                         const TGCDifftoolConfiguration::Pointer &configuration, TSDocument *document)
{
    const QPointer<TSDocument> shown(document);
    QTimer::singleShot(0, qApp, [error, configuration, shown] {
        TGCDifftoolErrorReporter::showOpenNotificationForConfiguration(configuration, shown, error);
    });
}
