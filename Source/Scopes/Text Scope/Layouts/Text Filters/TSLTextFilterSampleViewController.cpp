/*
 * Shows an editable sample text with the selected filter applied live. Changes of filter, font,
 * theme, appearance or source lead to testRegex(), which rebuilds m_display and writes it to the
 * text view's document. While painting, the view reads the marks and colours back from the
 * controller. Edits run the other way: the view passes a display range to replaceDisplayRange(),
 * which changes m_sourceText and tests again. The document is therefore only a product of
 * m_sourceText and the filter, and is replaced on each test.
 */
#include "TSLTextFilterSampleViewController.h"

#include "QKAppearance.h"
#include "TSLTextFiltersSidebarViewController.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilterManager.h"
#include "TSTextLayoutMarkerTheme.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeTheme.h"
#include "TSTextScopeThemeController.h"
#include "TSTextViewTheme.h"
#include "TSThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

static const QString kFilterSampleText
    = QStringLiteral("2024-03-15 12:04:59 INFO  [worker-7] Processed 1,024 items in 0.42s\n"
                     "2024-03-15 12:05:03 WARN  [worker-2] Retrying request 0x1F3A after timeout\n"
                     "UUID: 3F2504E0-4F89-11D3-9A0C-0305E82C3301   \n"
                     "    let total = compute(a: 42, b: \"text\") // version 1.2.3\n");

// A rectangle rounded on its left or right side only, or on both.
static QPainterPath bubblePath(const QRectF &rect, double radius, bool roundStart, bool roundEnd)
{
    // Limits the radius to half of each side so that opposite corners cannot overlap: a rectangle
    // 6 wide with a radius of 4 gets 3.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.moveTo(rect.left() + (roundStart ? r : 0), rect.top());
    path.lineTo(rect.right() - (roundEnd ? r : 0), rect.top());
    // Qt counts angles counter-clockwise from three o'clock, so starting at 90 with a sweep of -90
    // runs clockwise from the top edge to the right edge, in the direction of the path.
    if (roundEnd)
        path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - (roundEnd ? r : 0));
    if (roundEnd)
        path.arcTo(QRectF(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(rect.left() + (roundStart ? r : 0), rect.bottom());
    if (roundStart)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(rect.left(), rect.top() + (roundStart ? r : 0));
    if (roundStart)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

TSLTextFilterSampleTextView::TSLTextFilterSampleTextView(TSLTextFilterSampleViewController *controller)
    : m_controller(controller)
{
    // Undo in the document would change the display text and leave the controller's m_sourceText
    // as it was.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // Every edit goes through the controller; Tab moves on instead of typing.
    setTabChangesFocus(true);
}

// Cuts the display range against each laid-out line of each block it touches, so a range wrapped
// over two lines gives two rectangles, in text order.
QList<QRectF> TSLTextFilterSampleTextView::rectsForDisplayRange(qsizetype start, qsizetype length) const
{
    QList<QRectF> rects;
    // Lays the whole sample out (the lines of a block exist only once laid out); a sample is small.
    document()->documentLayout()->documentSize();
    const qsizetype end = start + length;
    // Layout positions are in document coordinates; subtracting the scroll values turns them into
    // viewport coordinates.
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (QTextBlock block = document()->findBlock(int(start)); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft() + offset;
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            // A line's text start counts from its block, while the range counts from the start of
            // the document.
            const qsizetype lineStart = block.position() + line.textStart();
            // Line breaks are never inside a bubble.
            const qsizetype lineEnd
                = std::min<qsizetype>(lineStart + line.textLength(), block.position() + block.length() - 1);
            const qsizetype from = std::max(start, lineStart);
            const qsizetype to = std::min(end, lineEnd);
            if (from >= to)
                continue;
            const double x1 = line.cursorToX(int(from - block.position()));
            // The position behind the last character includes that character's letter spacing, so
            // a rectangle also covers the gap after its text. paintEvent() reckons with this when
            // it moves the edges.
            const double x2 = line.cursorToX(int(to - block.position()));
            rects.append(QRectF(origin.x() + x1, origin.y() + line.y(), x2 - x1, line.height()));
        }
    }
    return rects;
}

void TSLTextFilterSampleTextView::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport, as a widget takes only one active painter at a time. Painting the bubbles
        // first puts the text on top of them.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        for (const TSLTextFilterSampleMark &mark : m_controller->display().marks()) {
            const auto [fill, outline] = m_controller->colorsForMark(mark);
            const QList<QRectF> rects = rectsForDisplayRange(mark.start, mark.length);
            for (auto it = rects.crbegin(); it != rects.crend(); ++it) {
                // Taking 1 off the top and bottom keeps bubbles on neighbouring lines from
                // touching. The shifts by 2 below split the kerning: a deletion 10 wide with a
                // spacing of 4 covers 0 to 14 and moves to -2 to 12, while the insertion starting
                // at 14 is widened to start at 12, so the two halves of a replacement meet. A
                // deletion without replacement before an adjacent match has an end inset of 2 and
                // also stops at 12 instead of running under the next bubble.
                QRectF rect = it->adjusted(0, 1, 0, -1);
                const int mask = mark.roundedEdgeMask;
                if (mask == TSLTextFilterSampleMark::RoundedBoth || mask == TSLTextFilterSampleMark::RoundedEnd)
                    rect.adjust(-2, 0, -mark.additionalEndInset, 0);
                else if (mask == TSLTextFilterSampleMark::RoundedStart)
                    rect.translate(-2, 0);
                const QPainterPath path
                    = bubblePath(rect, m_backgroundRadius, mask & TSLTextFilterSampleMark::RoundedStart,
                                 mask & TSLTextFilterSampleMark::RoundedEnd);
                // The outline comes first, so the fill is painted over the inner half of its
                // stroke.
                painter.strokePath(path, QPen(outline, 1));
                painter.fillPath(path, fill);
            }
        }
    }
    QTextEdit::paintEvent(event);
}

void TSLTextFilterSampleTextView::replaceSelection(const QString &string)
{
    // Start and end are in ascending order whichever way the selection was made. Without a
    // selection the length is 0 and the string is inserted at the caret.
    const QTextCursor cursor = textCursor();
    m_controller->replaceDisplayRange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), string);
}

// Turns each editing key into a call to the controller. Letting the base class type or delete
// would change the document only, and the next test would overwrite it.
void TSLTextFilterSampleTextView::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    if (event->matches(QKeySequence::Paste)) {
        replaceSelection(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        // Copies before replacing, since the replacement rebuilds the document. The copied text is
        // the display's, including any replacements in the selection.
        copy();
        replaceSelection(QString());
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (cursor.hasSelection()) {
            replaceSelection(QString());
            return;
        }
        const qsizetype at = cursor.position();
        const bool backward = event->key() == Qt::Key_Backspace;
        // characterCount() includes the final paragraph separator, so "abc" counts 4 and Delete
        // does nothing at position 3. Backspace does nothing at 0.
        if ((backward && at > 0) || (!backward && at < document()->characterCount() - 1))
            m_controller->replaceDisplayRange(backward ? at - 1 : at, 1, QString());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
        return;
    }
    const QString typed = event->text();
    // Combinations with Control or Meta are left to the base class, as are keys without printable
    // text such as the arrows. Alt is not excluded, so characters typed with it are inserted.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        replaceSelection(typed);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Text that Qt inserts by itself, such as a drop or the context menu's paste, arrives here. It is
// passed on as plain text, and data without text is ignored.
void TSLTextFilterSampleTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        replaceSelection(source->text());
}

// Sets the source only; m_display stays empty until the first testRegex().
TSLTextFilterSampleViewController::TSLTextFilterSampleViewController(QObject *parent)
    : QKViewController(parent)
    , m_sourceText(kFilterSampleText)
{
}

void TSLTextFilterSampleViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sampleTextView = new TSLTextFilterSampleTextView(this);
    m_sampleTextView->setBackgroundRadius(4);
    layout->addWidget(m_sampleTextView);
    setView(view);

    connect(&TSLTextFiltersWindowSelection::defaultCenter(), &TSLTextFiltersWindowSelection::selectionDidChange, this,
            &TSLTextFilterSampleViewController::setCurrentTextFilter);
    // The sample is tested again after a change to any custom filter, but the held filter is
    // exchanged only when the changed one is equal to it.
    connect(TSTextFilterManager::sharedTextFilterManager(), &TSTextFilterManager::textFilterCustomFilterDidChange, this,
            [this](const TSTextFilterPtr &filter, const TSTextFilterPtr &) {
                // The stored copy carries the editor's latest committed values.
                if (m_currentTextFilter && filter && m_currentTextFilter->isEqual(*filter))
                    m_currentTextFilter = filter;
                fixAttributes();
                testRegex();
            });
    // A new font changes where the bubbles go: the marks are made again with it.
    connect(&TSTextScopeFontController::defaultController(), &TSTextScopeFontController::fontChanged, this, [this] {
        fixAttributes();
        testRegex();
    });
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this, [this] {
        fixAttributes();
        testRegex();
    });
    connect(&TSTextScopeThemeController::sharedController(), &TSTextScopeThemeController::selectedThemeChanged, this,
            [this] {
                fixAttributes();
                testRegex();
            });
    // Catches up with a source text or filter set before the view existed, when applyDisplay() had
    // no view to write to.
    fixAttributes();
    testRegex();
}

// While disabled, the filter is kept but testRegex() shows the plain source without bubbles.
void TSLTextFilterSampleViewController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    testRegex();
}

void TSLTextFilterSampleViewController::setSourceText(const QString &text)
{
    m_sourceText = text;
    testRegex();
}

void TSLTextFilterSampleViewController::setCurrentTextFilter(const TSTextFilterPtr &filter)
{
    m_currentTextFilter = filter;
    fixAttributes();
    testRegex();
}

// Stores the theme's colours even before the view exists. A theme without a delete or insert part
// leaves the colours stored for that part unchanged.
void TSLTextFilterSampleViewController::fixAttributes()
{
    const auto theme = TSTextScopeThemeController::sharedController().selectedTheme();
    if (!theme || !theme->textViewTheme) {
        qWarning("The text scope's theme controller has no theme selected: the sample keeps its look.");
        return;
    }
    m_textColor = theme->textViewTheme->textColor;
    // Must be set before the deletion fill below, which is blended with it.
    m_backgroundColor = theme->textViewTheme->backgroundColor;
    if (const auto &groups = theme->textViewLineGroupsTheme) {
        if (groups->deleteTheme) {
            m_deletionFill = blendedColor(groups->deleteTheme->backgroundColor, DeletionFillBlend, m_backgroundColor);
            m_deletionOutline = groups->deleteTheme->borderColor;
        }
        if (groups->insertTheme) {
            m_insertionFill = groups->insertTheme->backgroundColor;
            m_insertionOutline = groups->insertTheme->borderColor;
        }
    }
    if (!m_sampleTextView)
        return;
    // Changes a copy of the current palette, so its other roles stay as they are.
    QPalette palette = m_sampleTextView->palette();
    palette.setColor(QPalette::Base, m_backgroundColor);
    palette.setColor(QPalette::Text, m_textColor);
    m_sampleTextView->setPalette(palette);
    m_sampleTextView->setFont(TSTextScopeFontController::defaultController().font());
}

std::pair<QColor, QColor> TSLTextFilterSampleViewController::colorsForMark(const TSLTextFilterSampleMark &mark) const
{
    return mark.insertion ? std::pair{m_insertionFill, m_insertionOutline}
                          : std::pair{m_deletionFill, m_deletionOutline};
}

void TSLTextFilterSampleViewController::testRegex()
{
    // The cast gives null both for no filter and for a filter of another kind; either way the
    // plain source is shown.
    const auto regexFilter = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(m_currentTextFilter);
    if (regexFilter && m_enabled) {
        const TSRegularExpression regex = regexFilter->regex();
        m_display = TSLTextFilterSampleDisplay::displayForSource(m_sourceText, &regex, regexFilter->replaceTemplate());
    } else {
        m_display = TSLTextFilterSampleDisplay::displayForSource(m_sourceText, nullptr, QString());
    }
    applyDisplay();
}

// Rewrites the whole document from m_display, then formats it and restores the selection. The
// positions are read first because setting the text resets the caret.
void TSLTextFilterSampleViewController::applyDisplay()
{
    if (!m_sampleTextView)
        return;
    const QTextCursor previous = m_sampleTextView->textCursor();
    const int anchor = previous.anchor();
    const int position = previous.position();
    QTextDocument *document = m_sampleTextView->document();
    document->setPlainText(m_display.text());
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    QTextBlockFormat lines;
    // Proportional height is given in percent, so the multiple 1.6 becomes 160. It is merged on
    // each call because setting the text discards the earlier block formats.
    lines.setLineHeight(LineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(lines);
    // Each kern applies to a single character: key 4 selects 4 to 5. Merging changes the letter
    // spacing only and keeps the rest of the format.
    for (auto it = m_display.kerns().cbegin(); it != m_display.kerns().cend(); ++it) {
        QTextCursor character(document);
        character.setPosition(int(it.key()));
        character.setPosition(int(it.key()) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat spacing;
        spacing.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spacing.setFontLetterSpacing(it.value());
        character.mergeCharFormat(spacing);
    }
    // The selection comes back; past the end, the caret goes to the end.
    const int length = document->characterCount() - 1;
    QTextCursor restored(document);
    // One end past the text is enough to drop the selection: with a length of 10, an anchor at 4
    // and a position at 12 give a caret at 10.
    if (std::max(anchor, position) > length) {
        restored.setPosition(length);
    } else {
        restored.setPosition(anchor);
        restored.setPosition(position, QTextCursor::KeepAnchor);
    }
    m_sampleTextView->setTextCursor(restored);
    // The marks can change while the text stays the same, so the bubbles are repainted in any
    // case.
    m_sampleTextView->viewport()->update();
}

void TSLTextFilterSampleViewController::replaceDisplayRange(qsizetype location, qsizetype length, const QString &string)
{
    // Take the source "a1b" shown as "a1Xb". Backspace behind "X" asks for the range at 2 of
    // length 1, which maps to the source position 2 with length 0. The step below turns this into
    // position 1 with length 1, so the "1" is deleted.
    auto [sourceLocation, sourceLength] = m_display.editableRangeForTestedRange(location, length);
    // Deleting (or typing over) one inserted character deletes the source character before it.
    if (length == 1 && sourceLength == 0 && sourceLocation > 0) {
        --sourceLocation;
        sourceLength = 1;
    }
    // The location is limited first, since the room left for the length depends on it.
    sourceLocation = std::clamp<qsizetype>(sourceLocation, 0, m_sourceText.size());
    sourceLength = std::clamp<qsizetype>(sourceLength, 0, m_sourceText.size() - sourceLocation);
    m_sourceText.replace(sourceLocation, sourceLength, string);
    fixAttributes();
    // Has to come before the caret is worked out, which looks at the new display and its marks.
    testRegex();
    qsizetype caret = location + string.size();
    // Typing "c" at 2 in "1XYZb", where "XYZ" replaces "1", changes the source to "1cb" and the
    // display to "1XYZcb". Position 2 is still inside the replacement, so the caret goes to its
    // end at 4 plus 1, right behind the "c".
    if (location < m_display.text().size() && m_display.isInserted(location))
        caret = m_display.endOfInsertionAt(location) + string.size();
    caret = std::min<qsizetype>(caret, m_display.text().size());
    if (m_sampleTextView) {
        QTextCursor cursor = m_sampleTextView->textCursor();
        // Moves the anchor as well, which drops the selection that applyDisplay() restored.
        cursor.setPosition(int(caret));
        m_sampleTextView->setTextCursor(cursor);
    }
}
