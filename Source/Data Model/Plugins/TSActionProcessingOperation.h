#pragma once

#include "TSProcessingOperation.h"

#include <QVariantMap>

// The operation of an action request (the export): its subclass does the
// work and calls taskFinishedWithUserInfo() when it is done, which posts the
// completion and ends the operation.
class TSActionProcessingOperation : public TSProcessingOperation
{
    Q_OBJECT

public:
    // The name of the completion as the action's listeners know it.
    static inline const QString TSActionActionCompleteNotificationName
        = QStringLiteral("TSActionActionCompleteNotificationName");
    // The user-info key of the error of a failed action.
    static inline const QString ErrorKey = QStringLiteral("Error");

    using TSProcessingOperation::TSProcessingOperation;

    // Main thread: emits actionComplete() with the request and the info (null,
    // or the error under ErrorKey), then ends the operation.
    void taskFinishedWithUserInfo(const QVariantMap &userInfo);

signals:
    void actionComplete(std::shared_ptr<TSProcessingRequest> request, QVariantMap userInfo);
};
