/*
 * Sets up the viewer's pane as read-only text and keeps the selection inside the file's own
 * characters. The text storage holds a line feed before the file's text and a line break of
 * m_trailingLineBreakLength characters after it, and textViewSelectionRangeForProposedRange() has
 * a static function cut both off a proposed selection. Mouse and key presses are left to the text
 * view, apart from the focus and the search results.
 */
#include "TSTextScopeViewerTextViewController.h"

#include "TSTextPaneSearchResults.h"
#include "TSTextScopeViewerLineNumbersView.h"
#include "TSTextView.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

TSTextScopeViewerTextViewController::TSTextScopeViewerTextViewController(QObject *parent)
    : TSTextViewController(parent)
{
}

// For "\nabc\n" with a trailing length of 1 the limit is 4: selecting everything, (0, 5), gives
// (1, 3), which is "abc", and a caret at 5 moves back to 4.
VLRange TSTextScopeViewerTextViewController::viewerSelectionRangeForProposedRange(VLRange proposed,
                                                                                  VLInteger textLength,
                                                                                  VLInteger trailingLength)
{
    // There is no character at 1 to move the selection to.
    if (textLength == 0)
        return {0, 0};
    // The file's characters run from 1 to the trailing line break; a caret may stand after the last one.
    const VLInteger limit
        = std::min(textLength, std::max<VLInteger>(1, textLength - std::min(trailingLength, textLength)));
    const VLInteger location = std::min(proposed.location == 0 ? VLInteger(1) : proposed.location, limit);
    VLInteger length = proposed.length;
    if (length != 0 && proposed.location + proposed.length == textLength)
        length = limit - location;
    length = std::min(length, limit - location);
    return {location, length};
}

VLRange TSTextScopeViewerTextViewController::textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range)
{
    // The length is read from the storage at each call, so m_trailingLineBreakLength has to be
    // kept in step whenever the text is replaced.
    return viewerSelectionRangeForProposedRange(range, textView->textStorage()->length(), m_trailingLineBreakLength);
}

TSTextLayoutMarkerRangeSelector TSTextScopeViewerTextViewController::layoutMarkerRangeSelector() const
{
    return &TSTextLayoutMarker::range;
}

TSTextLayoutMarkerRangeSelector TSTextScopeViewerTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    return &TSTextLayoutMarker::lineNumberRange;
}

void TSTextScopeViewerTextViewController::scrollTextViewToPoint(QPointF point)
{
    if (scrollView())
        scrollView()->scrollToNewPoint(point);
}

VLLineNumbersView *TSTextScopeViewerTextViewController::makeLineNumbersView()
{
    return new TSTextScopeViewerLineNumbersView;
}

void TSTextScopeViewerTextViewController::viewDidLoad()
{
    TSTextViewController::viewDidLoad();
    // A plain text view: no spacing around the lines, which the comparison
    // panes keep for their change borders.
    textView()->setEditable(false);
    // The gutter's setFont() relies on this 0: it lifts the numbers because the lines have no
    // spacing before them.
    textView()->setParagraphSpacingBefore(0);
    textView()->setParagraphSpacing(0);
}

bool TSTextScopeViewerTextViewController::textViewMouseDown(TSTextView *textView, QMouseEvent *)
{
    textView->setFocus(Qt::MouseFocusReason);
    searchResults().textWasClicked();
    return false;
}

bool TSTextScopeViewerTextViewController::textViewKeyDown(TSTextView *, QKeyEvent *)
{
    // No changes to choose or step through: every key works as in any read-only text.
    return false;
}

QMenu *TSTextScopeViewerTextViewController::textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu,
                                                                        QContextMenuEvent *)
{
    // Read-only: copying is the one editing command offered.
    QAction *copy = menu->addAction(tr("Copy"));
    // Taken when the menu is built, so Copy takes what was selected then, even if the selection
    // has moved since.
    const VLRange selected = textView->selectedRange();
    copy->setEnabled(selected.length > 0);
    // The view may be gone by the time the action is triggered.
    QPointer<TSTextView> view = textView;
    connect(copy, &QAction::triggered, this, [view, selected] {
        if (view)
            QGuiApplication::clipboard()->setText(
                view->string().mid(qsizetype(selected.location), qsizetype(selected.length)));
    });
    return menu;
}
