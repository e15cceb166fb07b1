#pragma once

class QWidget;

// What a click in a scroller's track does: page by page (0) or jump to the
// clicked spot (1); any other value does nothing.
enum VLScrollerPagingBehaviour : int {
    VLScrollerPagingBehaviourPage = 0,
    VLScrollerPagingBehaviourJump = 1,
};

// The desktop's setting for clicks in a scroll bar's track (the style's
// "left click jumps to the spot" hint) for that widget: jump or page.
int VLScrollerCurrentPagingBehaviour(const QWidget *widget);

// The behaviour for one click: Alt held turns jump into page and anything
// else into jump.
constexpr int VLScrollerEffectivePagingBehaviour(int behaviour, bool alternateKeyHeld)
{
    if (!alternateKeyHeld)
        return behaviour;
    return behaviour == VLScrollerPagingBehaviourJump ? VLScrollerPagingBehaviourPage : VLScrollerPagingBehaviourJump;
}
