#pragma once

#include "TSChangesetChange.h"

#include <QObject>

class TSChangesetModel;

// The one notification centre of changeset models: every model posts
// TSChangesetModelDidChangeNotification here, and views observe it here,
// not on the application's centre. Emits on the thread that posts (the
// main thread: notices arrive through the throttle there).
class TSChangesetModelNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static TSChangesetModelNotificationCenter &defaultCenter();

signals:
    void changesetModelDidChange(TSChangesetModel *model, const TSChangesetChange &change);

private:
    TSChangesetModelNotificationCenter() = default;
};
