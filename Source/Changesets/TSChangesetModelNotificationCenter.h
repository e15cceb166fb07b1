#pragma once

#include "TSChangesetChange.h"

#include "TGCDifftoolConfiguration.h"

#include <QObject>

class TSChangesetDocument;
class TSChangesetModel;

// The one notification centre of changeset models: every model posts
// TSChangesetModelDidChangeNotification here, and views observe it here,
// not on the application's centre. Emits on the thread that posts (the
// main thread: notices arrive through the throttle there, and the intake
// answers git on the main thread).
class TSChangesetModelNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static TSChangesetModelNotificationCenter &defaultCenter();

signals:
    void changesetModelDidChange(TSChangesetModel *model, const TSChangesetChange &change);
    // A calling git's comparison of the whole working copy (its parsed
    // configuration) was answered by the worktree's live changeset instead
    // of a changeset of its own.
    void liveChangesetDidAnswerDifftool(TSChangesetDocument *document,
                                        const TGCDifftoolConfiguration::Pointer &configuration);

private:
    TSChangesetModelNotificationCenter() = default;
};
