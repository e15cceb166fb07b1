/*
 * Puts the delegate between user input and the kit's text view. Mouse presses, keys, selections
 * and focus requests are offered to the delegate, and the kit's behaviour follows when there is
 * none or it declines. Right clicks end in contextMenuEvent(), which has menuForEventAtPoint()
 * build the menu, shows it and disposes of it. Invisible characters are recognised by an attribute
 * in the text storage, through one lookup shared by the double click and the menu.
 */
#include "TSTextView.h"

#include "TSTextLayoutManager.h"
#include "TSTextViewDelegate.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLStringAdditions.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <unicode/uchar.h>

TSTextViewDelegate *TSTextView::tsDelegate() const
{
    // Null when no delegate is set or the one set is of another kind, so callers test the result
    // before using it.
    return dynamic_cast<TSTextViewDelegate *>(delegate());
}

void TSTextView::setFont(const QFont &font)
{
    VLTextView::setFont(font);
    if (auto *layoutManager = qobject_cast<TSTextLayoutManager *>(this->layoutManager()))
        layoutManager->takeNoteOfFontChange(font);
}

void TSTextView::setSelectedRanges(const std::vector<VLRange> &ranges, VLSelectionAffinity affinity,
                                   bool stillSelecting)
{
    TSTextViewDelegate *delegate = tsDelegate();
    std::vector<VLRange> proposed = ranges;
    // Only a lone range can be adjusted; a selection of several ranges reaches the kit as
    // proposed.
    if (delegate && proposed.size() == 1)
        proposed.front() = delegate->textViewSelectionRangeForProposedRange(this, proposed.front());
    VLTextView::setSelectedRanges(proposed, affinity, stillSelecting);
    // Reads the range back from the view, since the delegate or the kit may have changed it. This
    // also runs while stillSelecting is true, so a drag can report many times.
    if (delegate)
        delegate->textViewDidSelectRange(this, selectedRange());
}

VLRange TSTextView::TSL_invisibleCharacterRangeAtIndex(VLInteger index) const
{
    VLTextStorage *storage = textStorage();
    // An insertion index may equal the length, where there is no character to look up.
    if (!storage || index >= storage->length())
        return VLNotFoundRange;
    VLRange effective;
    if (!storage->attribute(TSLIsInvisibleCharacterAttributeName, index, &effective).toBool())
        return VLNotFoundRange;
    if (effective.length <= 1)
        return effective;
    // The attribute can cover a run of neighbouring characters, of which just one is wanted: in a
    // run at 4 of length 3, index 5 gives {5, 1}.
    return {std::min(index, effective.end() - 1), 1};
}

QString TSTextView::unicodeNameForCodePoint(char16_t codePoint)
{
    // Control characters have no formal Unicode name, so ICU would give an empty one here.
    if (codePoint == 8)
        return QStringLiteral("BACKSPACE");
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    // A name too long for the buffer counts as a failure and gives an empty string. The length is
    // passed on below, so no terminator is needed.
    const int32_t length = u_charName(UChar32(codePoint), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(name, length);
}

QList<QAction *> TSTextView::TSL_menuItemsForUnicodeCodePoint(char16_t codePoint, QObject *parent)
{
    const QString character = QString(QChar(codePoint));
    // Pads to four hexadecimal digits: 0xA0 becomes "U+00A0".
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    const QString name = unicodeNameForCodePoint(codePoint);
    const QString noBreak(3, QChar(0x00A0));
    auto *explanation = new QAction(
        code + noBreak + QChar(0x2014) + noBreak + VL_UTF8Name(character) + QLatin1Char('\n') + name, parent);
    explanation->setEnabled(false);
    auto *copyName = new QAction(TSTextViewCopyUnicodeNameTitle, parent);
    // Captured by value, because the local string is gone by the time the item is chosen.
    QObject::connect(copyName, &QAction::triggered, [name] { QApplication::clipboard()->setText(name); });
    auto *copySequence = new QAction(TSTextViewCopyUnicodeSequenceTitle, parent);
    QObject::connect(copySequence, &QAction::triggered, [code] { QApplication::clipboard()->setText(code); });
    return {explanation, copyName, copySequence};
}

VLInteger TSTextView::characterIndexAtPoint(QPointF point) const
{
    // Moves the widget point into the document: with the view scrolled down by 300, a click at y
    // 20 looks up y 320.
    const QPointF document = point + visibleRect().topLeft();
    return layoutManager()->characterIndexForInsertionAtPoint(document);
}

QMenu *TSTextView::menuForEventAtPoint(QPointF point, QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    VLRange invisible
        = selectedRange().length == 1 ? TSL_invisibleCharacterRangeAtIndex(selectedRange().location) : VLNotFoundRange;
    // A selected invisible character is explained wherever the click lands. Otherwise the
    // character under the pointer is looked up, and selected if it is an invisible one.
    if (invisible != selectedRange()) {
        invisible = TSL_invisibleCharacterRangeAtIndex(characterIndexAtPoint(point));
        if (!invisible.isNotFound())
            setSelectedRange(invisible);
    }
    if (!invisible.isNotFound())
        menu->addActions(TSL_menuItemsForUnicodeCodePoint(string().at(qsizetype(invisible.location)).unicode(), menu));
    if (TSTextViewDelegate *delegate = tsDelegate()) {
        QMenu *answer = delegate->textViewMenuForProposedMenu(this, menu, event);
        // The delegate may answer with another menu or null. The proposed menu then goes, along
        // with the explanation actions it owns, so the answer must not rely on them.
        if (answer != menu)
            delete menu;
        return answer;
    }
    return menu;
}

void TSTextView::mousePressEvent(QMouseEvent *event)
{
    TSTextViewDelegate *delegate = tsDelegate();
    // Meta (the mapped Control key) with a click acts as a right click.
    const bool rightClick = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
    if (rightClick) {
        if (delegate && delegate->textViewRightMouseDown(this, event))
            return;
        // A Meta click is a left press, so its context menu event is made here from the same
        // positions.
        if (event->button() == Qt::LeftButton) {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->position().toPoint(),
                                        event->globalPosition().toPoint(), event->modifiers());
            contextMenuEvent(&menuEvent);
            return;
        }
        VLTextView::mousePressEvent(event);
        return;
    }
    if (delegate && delegate->textViewMouseDown(this, event))
        return;
    VLTextView::mousePressEvent(event);
}

void TSTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const VLRange invisible = TSL_invisibleCharacterRangeAtIndex(characterIndexAtPoint(event->position()));
        if (!invisible.isNotFound()) {
            setSelectedRange(invisible);
            return;
        }
    }
    VLTextView::mouseDoubleClickEvent(event);
}

void TSTextView::keyPressEvent(QKeyEvent *event)
{
    TSTextViewDelegate *delegate = tsDelegate();
    // With a delegate, Escape means cancel and reaches neither textViewKeyDown() nor the kit.
    if (delegate && event->key() == Qt::Key_Escape) {
        delegate->textViewDidCancel(this);
        return;
    }
    if (delegate && delegate->textViewKeyDown(this, event))
        return;
    VLTextView::keyPressEvent(event);
}

void TSTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForEventAtPoint(event->pos(), event);
    if (!menu)
        return;
    if (!menu->isEmpty())
        menu->exec(event->globalPos());
    // Also frees a menu supplied by the delegate, which therefore gives up ownership by returning
    // it. An empty menu is freed without being shown.
    menu->deleteLater();
}

void TSTextView::focusInEvent(QFocusEvent *event)
{
    const TSTextViewDelegate *asked = tsDelegate();
    // A click overrides the delegate's refusal, but not m_canAcceptFirstResponderStatus.
    if (!m_canAcceptFirstResponderStatus
        || (asked && !tsDelegate()->textViewShouldAcceptFirstResponder(this)
            && event->reason() != Qt::MouseFocusReason)) {
        clearFocus();
        return;
    }
    VLTextView::focusInEvent(event);
    if (TSTextViewDelegate *delegate = tsDelegate())
        delegate->textViewDidBecomeFirstResponder(this);
}

void TSTextView::focusOutEvent(QFocusEvent *event)
{
    VLTextView::focusOutEvent(event);
    if (TSTextViewDelegate *delegate = tsDelegate())
        delegate->textViewDidResignFirstResponder(this);
}

QPointF TSTextView::documentOrigin(const VLTextView *view)
{
    const auto *clip = qobject_cast<const VLClipView *>(view->parentWidget());
    return clip ? clip->boundsOrigin() : QPointF();
}

void TSTextView::paintEvent(QPaintEvent *event)
{
    VLTextView::paintEvent(event);
    QPainter painter(this);
    const QPointF origin = documentOrigin(this);
    // The painter and the dirty rectangle shift in opposite ways: with the origin at y 300, widget
    // y 10 is passed on as document y 310, and drawing at 310 lands back on 10.
    painter.translate(-origin);
    drawOverText(&painter, QRectF(event->rect()).translated(origin));
}

void TSTextView::drawOverText(QPainter *, const QRectF &)
{
}
