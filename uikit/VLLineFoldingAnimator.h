#pragma once

#include "VLCharacterIndexSet.h"
#include "VLLineFoldingScreenshot.h"
#include "VLRange.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QWidget;
class VLLineFoldingAnimationContainer;
class VLLineFoldingAnimationOverlay;
class VLLineFoldingShieldingOverlay;
class VLTextView;

// Turns one fold change of a text view into a short animation of one view
// laid out along the text (the text view itself, its ruler, a view of
// connections between panes). Before the change it pictures the view; after
// the new layout it pictures it again, cuts both pictures into strips by
// character range (text that stays, text that folds away, the placeholder
// that replaces it, the placeholder that is expanded, the text that unfolds)
// and moves and fades the strips from their old places to their new ones
// over a shield that hides the real view. Used once, in this order:
// prepareAnimationStartWithFoldedCharacters, optionally addFullShieldingOverlay
// and setAnchoredCharacterRange, prepareAnimationWithUpdatedFoldedCharacters,
// the change itself, prepareAnimationAfterUpdatedLayout, runAnimationWithCompletion.
// Deleting the animator removes its strips. The animated view's coordinates
// are those of its visible area (the text view spans only what its scroll
// view shows), so a picture covers the visible area. Main thread only.
class VLLineFoldingAnimator : public QObject
{
    Q_OBJECT

public:
    VLLineFoldingAnimator(VLTextView *textView, QWidget *animatedView, QObject *parent = nullptr);
    ~VLLineFoldingAnimator() override;

    VLTextView *textView() const;
    QWidget *animatedView() const { return m_animatedView; }
    const VLLineFoldingScreenshot &initialScreenshot() const { return m_initialScreenshot; }
    const VLLineFoldingScreenshot &finalScreenshot() const { return m_finalScreenshot; }
    double anchoredOverlayInitialVisibleOffset() const { return m_anchoredOverlayInitialVisibleOffset; }
    VLLineFoldingAnimationOverlay *anchoredOverlay() const;
    const std::optional<VLCharacterIndexSet> &initialFoldedCharacterRanges() const { return m_initialFolded; }
    const std::optional<VLCharacterIndexSet> &finalFoldedCharacterRanges() const { return m_finalFolded; }
    const std::optional<VLCharacterIndexSet> &addedFoldedCharacterRanges() const { return m_added; }
    const std::optional<VLCharacterIndexSet> &removedFoldedCharacterRanges() const { return m_removed; }
    const std::optional<VLCharacterIndexSet> &untouchedRanges() const { return m_untouched; }
    VLLineFoldingAnimationContainer *animationContainer() const;
    VLLineFoldingShieldingOverlay *shieldingOverlay() const;
    // The text that is to stay in place on the screen; (0, 0) until set.
    VLRange anchoredCharacterRange() const { return m_anchoredCharacterRange; }
    void setAnchoredCharacterRange(VLRange range) { m_anchoredCharacterRange = range; }

    // Folded indexes before the change (none: nothing was folded and nothing is compared).
    void prepareAnimationStartWithFoldedCharacters(std::optional<VLCharacterIndexSet> folded);
    void addFullShieldingOverlay();
    void removeShieldingOverlay();
    // Folded indexes after the change, before the layout changes.
    void prepareAnimationWithUpdatedFoldedCharacters(std::optional<VLCharacterIndexSet> folded);
    void prepareAnimationAfterUpdatedLayout();
    void runAnimationWithCompletion(std::function<void()> completion = {});

    VLLineFoldingScreenshot makeScreenshot() const;
    VLLineFoldingShieldingOverlay *makeFullShieldingOverlay() const;
    VLLineFoldingAnimationOverlay *makeOverlayForCharacterRange(VLRange range, int animationType,
                                                                const VLLineFoldingScreenshot &screenshot);
    // The container's strips, back to front.
    QList<VLLineFoldingAnimationOverlay *> overlays() const;

    // 1/6 s; with Shift and Caps Lock held 10 s (to watch it), or 0 s with Control too.
    static double animationDuration(Qt::KeyboardModifiers modifiers, bool capsLockOn);
    double animationDuration() const;

    // The band a character range covers in the animated view, across its width.
    QRectF stripForCharacterRange(VLRange range) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VLLineFoldingAnimationContainer *makeAnimationContainer();
    void sortOverlays();

    QPointer<VLTextView> m_textView;
    QPointer<QWidget> m_animatedView;
    VLLineFoldingScreenshot m_initialScreenshot;
    VLLineFoldingScreenshot m_finalScreenshot;
    double m_anchoredOverlayInitialVisibleOffset = 0;
    QPointer<VLLineFoldingAnimationOverlay> m_anchoredOverlay;
    std::optional<VLCharacterIndexSet> m_initialFolded;
    std::optional<VLCharacterIndexSet> m_finalFolded;
    std::optional<VLCharacterIndexSet> m_added;
    std::optional<VLCharacterIndexSet> m_removed;
    std::optional<VLCharacterIndexSet> m_untouched;
    QPointer<VLLineFoldingAnimationContainer> m_animationContainer;
    QPointer<VLLineFoldingShieldingOverlay> m_shieldingOverlay;
    VLRange m_anchoredCharacterRange{0, 0};
};
