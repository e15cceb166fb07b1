/*
 * Works out which characters and lines of a text view are on screen from its visible rectangle and
 * layout manager, and offers helpers that walk a widget tree and picture a widget.
 */
#include "TSAdditions.h"

#include "VLLayoutManager.h"
#include "VLStringLineRanges.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QWidget>

VLRange characterRange(const VLTextView *textView)
{
    const VLTextStorage *storage = textView->textStorage();
    return {0, storage ? storage->length() : 0};
}

VLRange visibleRangeForClipViewOrigin(VLTextView *textView, QPointF origin)
{
    // Only the position is replaced: a 300 by 200 area moved to (0, 500) covers y from 500 to 700.
    // The view itself is not scrolled.
    QRectF visible = textView->visibleRect();
    visible.moveTopLeft(origin);
    // The text container's origin is the view's, so the rectangle needs no conversion.
    return textView->layoutManager()->characterRangeForRect(visible);
}

std::vector<VLRange> getVisibleLineRanges(const VLTextView *textView)
{
    return getLineRangesInRange(textView->string(), textView->visibleCharactersRange());
}

VLRange firstVisibleLineRange(VLTextView *textView, QRectF *lineRect)
{
    const QRectF visible = textView->visibleRect();
    VLLayoutManager *layoutManager = textView->layoutManager();
    for (VLRange line : getVisibleLineRanges(textView)) {
        const std::int64_t displayLine = layoutManager->displayLineForCharacterIndex(line.location);
        const QRectF fragment = layoutManager->lineFragmentRectForDisplayLine(displayLine);
        // A wrapped line is judged by its first fragment alone. If the visible area starts at y =
        // 100 and a line's fragments lie at 80–96 and 96–112, the line is passed over and the next
        // one is tried.
        if (!fragment.intersects(visible))
            continue;
        if (lineRect)
            *lineRect = fragment;
        return line;
    }
    if (lineRect)
        *lineRect = QRectF();
    return VLNotFoundRange;
}

static void appendDescendants(const QWidget *view, QList<QWidget *> &descendants)
{
    // children() can also hold layouts and other objects that are not widgets; the cast drops
    // them.
    for (QObject *child : view->children()) {
        auto *subview = qobject_cast<QWidget *>(child);
        if (!subview)
            continue;
        descendants.append(subview);
        appendDescendants(subview, descendants);
    }
}

QList<QWidget *> allSubviews(const QWidget *view)
{
    QList<QWidget *> descendants;
    appendDescendants(view, descendants);
    return descendants;
}

QImage snapshotImage(QWidget *view)
{
    if (view->rect().isEmpty())
        return QImage();
    return view->grab().toImage();
}
