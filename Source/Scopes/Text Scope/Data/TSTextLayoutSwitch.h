#pragma once

#include <QtGlobal>

class QAction;
class TSTextScopeViewController;

// Which layout a text scope shows: a layout by its index in the layouts
// table or by its tag (0 Blocks, 1 Fluid, 2 Unified) for the kind of scope,
// the layout each kind of scope opens with next, and the state of the View
// menu's and the toolbar's layout items. Owned by its scope; main thread only.
class TSTextLayoutSwitch
{
public:
    // The View menu's layout items carry the tags 200, 201 and 202.
    static constexpr qint64 MenuTagBase = 200;

    explicit TSTextLayoutSwitch(TSTextScopeViewController &scope)
        : m_scope(scope)
    {
    }

    // The layout the kind of scope opened with last.
    void showInitialLayout();
    // A layout index of the layouts table (0 to 5); "pathBarLayoutChanged" follows.
    void showDetailViewControllerForTag(qint64 layoutIndex);
    // Shows the layout of the tag for this kind of scope (a layout not built
    // yet leaves the current one), and stores the tag as the kind's next
    // initial layout.
    void showDetailViewWithViewTag(qint64 layoutTag);
    // Whether the layout of the tag can be shown for this kind of scope.
    bool canShowLayoutWithViewTag(qint64 layoutTag) const;
    // A layout item of the View menu: checked for the layout shown, enabled for the layouts that exist.
    bool validateLayoutMenuItem(QAction *item) const;
    // 2 for Unified, 1 for Fluid, else 0.
    int viewModeToolbarSelectedIndex() const;

private:
    TSTextScopeViewController &m_scope;
};
