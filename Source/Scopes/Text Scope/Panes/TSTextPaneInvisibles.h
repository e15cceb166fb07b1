#pragma once

#include "VLRange.h"

class TSTextLayoutManager;
class TSTextViewController;

// Which invisible characters one text pane shows as capsules (none, all,
// or only those inside changes) and how wide a capsule is laid out. Owned
// by its pane, whose layout manager keeps the settings; main thread only.
class TSTextPaneInvisibles
{
public:
    explicit TSTextPaneInvisibles(TSTextViewController &pane);

    bool hideAllInvisibles() const;
    void setHideAllInvisibles(bool hide);
    bool showInvisiblesInChangesOnly() const;
    void setShowInvisiblesInChangesOnly(bool changesOnly);
    // Set once a capsule was asked for: only then does a change of the settings need a new layout.
    bool needsLayoutOnInvisibilityChange() const { return m_needsLayoutOnInvisibilityChange; }
    // The capsule's width for the control character, marking it as shown; -1 when it is not shown.
    double widthForControlCharacterAtIndex(TSTextLayoutManager &layoutManager, VLInteger index);

private:
    void changeSetting(void (TSTextLayoutManager::*setter)(bool), bool value);

    TSTextViewController &m_pane;
    bool m_needsLayoutOnInvisibilityChange = false;
};
