#pragma once

#include "TSScopeDataObserver.h"

// The folder scope's data observer: it loads folder trees, and holds the
// folder difference back while the two trees are scanned to different
// stages, unless a side has just reached a new status. Main thread.
class TSFolderScopeDataObserver : public TSScopeDataObserver
{
    Q_OBJECT

public:
    TSFolderScopeDataObserver();

protected:
    bool shouldBeginGenerationOfDifferenceData(bool dataDidChange) override;
};
