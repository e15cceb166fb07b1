#pragma once

#include <QList>
#include <QRect>
#include <QUrl>

class TSFolderViewController;

// The shared preview panel over one side's items of the selected rows: opens
// and closes it, keeps it on the selection while it shows, and tells where a
// previewed item sits on screen. Both sides mirror one selection, so only the
// side that previews (the focused one, else side A) feeds the panel. Owned by
// the folder view controller of its side; main thread only.
class TSFolderSidePreview
{
public:
    explicit TSFolderSidePreview(TSFolderViewController &side);

    // This side's file URLs of the selected rows, in row order (rows without an item here give none).
    QList<QUrl> items();
    // Opens the shared preview panel on the items, or closes it when it shows.
    void togglePanel();
    // While the panel shows, it follows the selection of the side that previews.
    void followSelection();
    // The side that previews: the one whose outline has its window's focus, else side A.
    bool isPreviewSide();
    // Where the preview of the item zooms from: the row's icon on screen (on
    // the other side's outline when this side has no item); empty when no
    // selected row holds it.
    QRect sourceFrameOnScreen(const QUrl &item);

private:
    TSFolderViewController &m_side;
};
