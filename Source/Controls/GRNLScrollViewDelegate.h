#pragma once

#include <optional>

class GRNLScrollView;
class QContextMenuEvent;
class QMenu;

// Told by a GRNLScrollView about its scrolling, and optionally asked for its
// context menu. Both have defaults: scrolling is ignored, and the menu
// question is not answered (nullopt), so the scroll view's own menu applies.
// Not owned by the scroll view; main thread only.
class GRNLScrollViewDelegate
{
public:
    virtual ~GRNLScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(GRNLScrollView *scrollView);
    // An answer, null included, replaces the scroll view's menu.
    virtual std::optional<QMenu *> menuForEvent(QContextMenuEvent *event);
};
