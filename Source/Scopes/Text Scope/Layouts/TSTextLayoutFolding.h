#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLRange.h"

#include <QList>
#include <QString>
#include <Qt>

class TSTextABViewController;
class TSTextViewController;

// Folding unchanged lines over a whole layout: the scope's setting, opening
// one folded place, refolding when the context lines change, and one update
// that refolds every pane at once with the anchor change kept at its height
// on the screen. Owned by its layout; main thread only.
class TSTextLayoutFolding
{
public:
    explicit TSTextLayoutFolding(TSTextABViewController &layout)
        : m_layout(layout)
    {
    }

    // Not in a merge, and only when the first pane has something to fold.
    bool supportsFoldingUnchangedLines() const;
    // The scope's fold setting.
    bool isFolded() const;
    // Stores the setting and refolds every pane.
    void setFolded(bool folded);
    // Turns folding on or off; with Alt, folds again the places the user opened and keeps the setting.
    void toggleFolded(Qt::KeyboardModifiers modifiers);
    // The user opened the folded place at the index of the side: that pair stays open in every pane
    // and keeps its height on the screen. With Alt it toggles folding instead.
    void unfoldLinesAtCharacterIndex(VLInteger index, const QString &comparisonIndex, Qt::KeyboardModifiers modifiers);
    // The unchanged runs the user opened; the layout that replaces this one
    // keeps them open once its panes hold their texts.
    QList<TSTextLayoutMarkerPair::Pointer> openedFoldingPairs() const;
    void keepFoldingPairsOpen(const QList<TSTextLayoutMarkerPair::Pointer> &pairs) { m_foldingPairsToKeepOpen = pairs; }
    // The context lines setting changed: every pane forgets what the user opened and folds anew.
    void updateCurrentLineFolding();
    // The layout follows the context lines setting from now on.
    void followContextLinesSetting();
    // A pane asks the layout to open a folded place and to keep the scope's settings.
    void followFoldingRequestsOfPane(TSTextViewController *pane);
    // The panes fold by the scope's fold setting and context lines as they
    // are now, and keep open the runs a former layout had open.
    void passFoldingSettingsToPanes();
    // Refolds every pane at once, in one editing bracket, animated; the pair
    // (or else the selected change) stays at its height on the screen.
    void refold(const TSTextLayoutMarkerPair::Pointer &anchor);

private:
    TSTextABViewController &m_layout;
    QList<TSTextLayoutMarkerPair::Pointer> m_foldingPairsToKeepOpen;
};
