#pragma once

#include "VLRange.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

class QWidget;
class VLTextView;

// Additions to text views and views used across the application: the
// visible ranges and first visible line that keep side-by-side panes in
// step, every descendant of a view, and a picture of a view. Main thread only.

// (0, length of the text).
VLRange characterRange(const VLTextView *textView);
// The characters that would be visible with the clip view scrolled to origin.
VLRange visibleRangeForClipViewOrigin(VLTextView *textView, QPointF origin);
// The stored lines of the visible characters.
std::vector<VLRange> getVisibleLineRanges(const VLTextView *textView);
// The first visible line whose first fragment meets the visible rectangle,
// with that fragment in the view's coordinates; VLNotFoundRange and a null
// rectangle when none does.
VLRange firstVisibleLineRange(VLTextView *textView, QRectF *lineRect = nullptr);

// Every descendant widget, depth first, each followed by its own descendants.
QList<QWidget *> allSubviews(const QWidget *view);
// The view drawn at its own size; a null image for an empty view.
QImage snapshotImage(QWidget *view);
