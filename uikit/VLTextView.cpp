/*
 * Shows and edits a text storage through a layout manager, in a widget that covers the visible
 * part of a larger document. Pointer positions become character indices through the layout
 * manager, and typing, pasting and deleting meet in replaceSelection(), which edits the storage.
 * Processed edits and layout changes come back as signals and end in sizeToFit(), which derives
 * the document frame from the laid-out text. Settings are kept under binding names, and the
 * handlers from selectorForBinding() carry their values into the typing attributes, the storage or
 * the container. A range that was scrolled to is held at its place on screen through later layout
 * changes, until a character edit or a scroll from elsewhere releases it.
 */
#include "VLTextView.h"

#include "VLClipView.h"
#include "VLFontAdditions.h"
#include "VLLayoutManager.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLLineFoldingTextAttachmentCell.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"
#include "VLTextViewDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// A tab width beyond this many spaces is taken as this many: the width is
// built from a string of that many spaces, and a stray huge setting must not
// build a huge string.
static constexpr qulonglong kLargestTabWidth = 256;

// Creates a storage, layout manager and container of its own and delegates, so that the set-up
// steps exist once, in the constructor below.
VLTextView::VLTextView(QSizeF frameSize, QWidget *parent)
    : VLTextView(frameSize, VLTextStorage::textStorage(), std::make_unique<VLLayoutManager>(),
                 std::make_unique<VLTextContainer>(frameSize), parent)
{
}

// The storage is shared with whoever else holds the pointer; the layout manager belongs to this
// view and takes over the container.
VLTextView::VLTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                       std::unique_ptr<VLLayoutManager> layoutManager, std::unique_ptr<VLTextContainer> textContainer,
                       QWidget *parent)
    : QWidget(parent)
    , m_textStorage(std::move(textStorage))
    , m_layoutManager(std::move(layoutManager))
    , m_frameSize(frameSize)
{
    m_layoutManager->setTextContainer(std::move(textContainer));
    // Must come before commonInit(): Qt runs directly connected slots in the order of connection,
    // and the view's own didProcessEditing slot measures what the layout manager has already
    // updated.
    m_layoutManager->replaceTextStorage(m_textStorage);
    commonInit();
    // Comes last because the setters reach into the storage, the layout manager and the container,
    // which have to be in place by then.
    setDefaults();
}

VLTextView::~VLTextView()
{
    // The binding handlers capture this, so they are dropped while the view is still whole, before
    // any member is destroyed.
    m_bindings.unbindAll();
}

void VLTextView::commonInit()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt no longer clears the widget before a paint, so paintEvent() has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Delivers moves with no button held, which mouseMoveEvent() needs to change the cursor over
    // text that carries a cursor attribute.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // Layout can also change without an edit, so this signal is followed as well as the storage's.
    connect(m_layoutManager.get(), &VLLayoutManager::layoutDidChange, this, &VLTextView::layoutDidChange);
    // After the layout manager (connected first), so the frame follows each edit at once.
    connect(m_textStorage.get(), &VLTextStorage::didProcessEditing, this, [this](int editedMask) {
        // The range held may no longer be there.
        if (editedMask & VLTextStorageEditedCharacters)
            m_shownRange.reset();
        // Runs for attribute edits too, since a new font or spacing changes the height of the text
        // as much as new characters do.
        sizeToFit();
        update();
    });
    // Each tick flips the caret between shown and hidden; restartCaretBlink() sets the interval
    // and focusOutEvent() stops the timer.
    connect(&m_caretBlink, &QTimer::timeout, this, [this] {
        m_caretShown = !m_caretShown;
        update();
    });
}

// Gives the settings their starting values inside one editing group, so the attribute changes they
// make to the text are processed once, at endEditing().
void VLTextView::setDefaults()
{
    m_showsSearchResultsSelection = true;
    m_showsSearchResults = true;
    m_richText = false;
    m_editable = true;
    m_allowsUndo = false;
    m_defaultParagraphStyle = VLParagraphStyle();
    // Set before the setters below, which build on these attributes: the spacing setters change
    // this paragraph style and setFont() adds the font beside it.
    m_typingAttributes = {{VLParagraphStyleAttributeName, QVariant::fromValue(VLParagraphStyle())}};

    m_textStorage->beginEditing();
    setTabWidth(4);
    setParagraphSpacing(0);
    setParagraphSpacingBefore(0);
    setLineHeightMultiple(1.0);
    setLineSpacing(1.0);
    // Follows setTabWidth() without harm, because setFont() measures the tab interval again with
    // the new font.
    setFont(textEditorFontOfSize(systemFontSize()));
    setWrapsLines(true);
    setIndentsWrappedLines(true);
    m_textStorage->endEditing();
}

// The view keeps its share of the ownership; the pointer is good for as long as the view or
// another holder keeps the storage alive.
VLTextStorage *VLTextView::textStorage() const
{
    return m_textStorage.get();
}

VLTextContainer *VLTextView::textContainer() const
{
    return m_layoutManager->textContainer();
}

QString VLTextView::string() const
{
    return m_textStorage->string();
}

// Replaces the whole text, gives it the typing attributes and puts the caret at the start. The
// delegate is not asked and textDidChange is not emitted: those belong to edits by the user, in
// replaceSelection().
void VLTextView::setString(const QString &string, VLLineRangeTable lineRanges)
{
    m_textStorage->beginEditing();
    // Offered ahead of the replacement, because the storage rebuilds its line table while it
    // reports the character edit. An empty table means the caller has none to offer.
    if (!lineRanges.empty())
        m_textStorage->lineStorage().offerLineRanges(string, std::move(lineRanges));
    m_textStorage->replaceCharactersInRange({0, m_textStorage->length()}, string);
    // length() is read again here and now gives the length of the new text, where the line above
    // used that of the old one.
    m_textStorage->setAttributes(m_typingAttributes, {0, m_textStorage->length()});
    m_textStorage->endEditing();
    // Waits for endEditing(), so that the receivers of didChangeSelection find the new text fully
    // processed.
    setSelectedRange({0, 0});
}

// Settings ---------------------------------------------------------------

qulonglong VLTextView::tabWidth() const
{
    return valueForBinding(VLTextViewTabWidthBinding).toULongLong();
}

void VLTextView::setTabWidth(qulonglong tabWidth)
{
    setValueForBinding(tabWidth, VLTextViewTabWidthBinding);
}

bool VLTextView::wrapsLines() const
{
    return valueForBinding(VLTextViewLineWrapsBinding).toBool();
}

void VLTextView::setWrapsLines(bool wraps)
{
    // An unchanged value stops here, since a change of wrapping invalidates the whole layout.
    if (wraps == wrapsLines())
        return;
    setValueForBinding(wraps, VLTextViewLineWrapsBinding);
}

void VLTextView::toggleWrapsLines()
{
    setWrapsLines(!wrapsLines());
}

qulonglong VLTextView::wrappedLinesIndentWidth() const
{
    return valueForBinding(VLTextViewWrappedLinesIndentWidthBinding).toULongLong();
}

void VLTextView::setWrappedLinesIndentWidth(qulonglong width)
{
    setValueForBinding(width, VLTextViewWrappedLinesIndentWidthBinding);
}

double VLTextView::lineHeightMultiple() const
{
    return valueForBinding(VLTextViewLineHeightMultipleBinding).toFloat();
}

// The value is kept as a float, so 1.1 reads back as about 1.10000002. A value of 1.0 survives
// exactly, which the comparison in setParagraphStyleValue() relies on.
void VLTextView::setLineHeightMultiple(double multiple)
{
    setValueForBinding(float(multiple), VLTextViewLineHeightMultipleBinding);
}

double VLTextView::lineSpacing() const
{
    return valueForBinding(VLTextViewLineSpacingBinding).toFloat();
}

void VLTextView::setLineSpacing(double spacing)
{
    setValueForBinding(float(spacing), VLTextViewLineSpacingBinding);
}

double VLTextView::paragraphSpacing() const
{
    return valueForBinding(VLTextViewParagraphSpacingBinding).toFloat();
}

void VLTextView::setParagraphSpacing(double spacing)
{
    setValueForBinding(float(spacing), VLTextViewParagraphSpacingBinding);
}

double VLTextView::paragraphSpacingBefore() const
{
    return valueForBinding(VLTextViewParagraphSpacingBeforeBinding).toFloat();
}

void VLTextView::setParagraphSpacingBefore(double spacing)
{
    setValueForBinding(float(spacing), VLTextViewParagraphSpacingBeforeBinding);
}

bool VLTextView::indentsWrappedLines() const
{
    return valueForBinding(VLTextViewIndentsWrappedLinesBinding).toBool();
}

void VLTextView::setIndentsWrappedLines(bool indents)
{
    // As with wrapping, setting the value already in force does nothing.
    if (indents == indentsWrappedLines())
        return;
    setValueForBinding(indents, VLTextViewIndentsWrappedLinesBinding);
}

bool VLTextView::liveSearchEnabled() const
{
    return valueForBinding(VLTextViewLiveSearchEnabledBinding).toBool();
}

void VLTextView::setLiveSearchEnabled(bool enabled)
{
    setValueForBinding(enabled, VLTextViewLiveSearchEnabledBinding);
}

// Bindings ---------------------------------------------------------------

static const QStringList &bindableSettings()
{
    // Built on first use and then shared by bind(), unbind() and affectedPropertyKeyForBinding().
    // A name that is not in the list is refused by bind().
    static const QStringList names{VLTextViewTabWidthBinding,
                                   VLTextViewLineWrapsBinding,
                                   VLTextViewLineHeightMultipleBinding,
                                   VLTextViewLineSpacingBinding,
                                   VLTextViewParagraphSpacingBinding,
                                   VLTextViewParagraphSpacingBeforeBinding,
                                   VLTextViewIndentsWrappedLinesBinding,
                                   VLTextViewLiveSearchEnabledBinding};
    return names;
}

// Ties a setting to a property of another object. Returns false and leaves the bindings untouched
// when the name is not bindable; otherwise the handler chosen here applies the value to the view.
bool VLTextView::bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options)
{
    if (!bindableSettings().contains(binding))
        return false;
    m_bindings.bind(binding, object, keyPath, options, selectorForBinding(binding));
    return true;
}

void VLTextView::unbind(const QString &binding)
{
    if (bindableSettings().contains(binding))
        m_bindings.unbind(binding);
}

QVariantMap VLTextView::infoForBinding(const QString &binding) const
{
    return m_bindings.info(binding);
}

void VLTextView::setInfo(const QVariantMap &info, const QString &binding)
{
    m_bindings.setInfo(info, binding);
}

// Chooses what applies a setting to the view. The handlers take no value: they read the setting
// through its getter when they run, so they see the current value and not the one at the time of
// binding.
PYBindingHandler VLTextView::selectorForBinding(const QString &binding)
{
    if (binding == VLTextViewTabWidthBinding)
        return [this] { updateTabWidth(); };
    if (binding == VLTextViewLineWrapsBinding)
        return [this] { lineWrapsDidChange(); };
    // The four spacing handlers differ in the style key and the getter alone; all of them end in
    // setParagraphStyleValue().
    if (binding == VLTextViewLineHeightMultipleBinding)
        return [this] { spacingDidChange(VLTextViewLineHeightMultipleKey, lineHeightMultiple()); };
    if (binding == VLTextViewLineSpacingBinding)
        return [this] { spacingDidChange(VLTextViewLineSpacingKey, lineSpacing()); };
    if (binding == VLTextViewParagraphSpacingBinding)
        return [this] { spacingDidChange(VLTextViewParagraphSpacingKey, paragraphSpacing()); };
    if (binding == VLTextViewParagraphSpacingBeforeBinding)
        return [this] { spacingDidChange(VLTextViewParagraphSpacingBeforeKey, paragraphSpacingBefore()); };
    if (binding == VLTextViewIndentsWrappedLinesBinding)
        return [this] { m_textStorage->setIndentsWrappedLines(indentsWrappedLines()); };
    // The indent width and live search are only kept for the application.
    if (binding == VLTextViewWrappedLinesIndentWidthBinding || binding == VLTextViewLiveSearchEnabledBinding)
        return [] {};
    return {};
}

QString VLTextView::affectedPropertyKeyForBinding(const QString &binding) const
{
    // A bindable setting is its own property key; for other names the answer is a null string.
    return bindableSettings().contains(binding) ? binding : QString();
}

// Typing attributes and paragraph style ----------------------------------

VLParagraphStyle VLTextView::typingParagraphStyle()
{
    // An empty map gets a default style first, so that the callers have a paragraph style to
    // change.
    if (m_typingAttributes.isEmpty())
        m_typingAttributes = {{VLParagraphStyleAttributeName, QVariant::fromValue(VLParagraphStyle())}};
    return m_typingAttributes.value(VLParagraphStyleAttributeName).value<VLParagraphStyle>();
}

// Changes one typing attribute and keeps the others. This affects text inserted later; the callers
// apply the value to the existing text themselves.
void VLTextView::setTypingAttributeValue(const QVariant &value, const QString &name)
{
    VLTextAttributes attributes = m_typingAttributes;
    if (attributes.isEmpty())
        attributes = {{VLParagraphStyleAttributeName, QVariant::fromValue(VLParagraphStyle())}};
    attributes.insert(name, value);
    m_typingAttributes = attributes;
}

// Makes the style the one for new text and the default, then applies it to the text already there
// unless that has it throughout.
void VLTextView::setTypingParagraphStyleAttributeValue(const VLParagraphStyle &style)
{
    setTypingAttributeValue(QVariant::fromValue(style), VLParagraphStyleAttributeName);
    m_defaultParagraphStyle = style;
    // A text that has this style throughout is left as it is: re-applying it
    // would lay a large text out again for nothing.
    const VLRange whole{0, m_textStorage->length()};
    // The search for the run starts at index 0, so the text must not be empty. With 100 characters
    // of one style the run is {0, 100}, which equals whole, and the text is left alone. If another
    // style begins at 40, the run is {0, 40} and the attribute is applied to everything.
    VLRange run;
    if (whole.length > 0
        && m_textStorage->attribute(VLParagraphStyleAttributeName, 0, &run, whole).value<VLParagraphStyle>() == style
        && run == whole)
        return;
    m_textStorage->addAttribute(VLParagraphStyleAttributeName, QVariant::fromValue(style), whole);
}

// Starts from the current typing style, so that changing one spacing value preserves the others
// and the tab interval.
void VLTextView::setParagraphStyleValue(double value, const QString &key)
{
    VLParagraphStyle style = typingParagraphStyle();
    // A multiple of exactly 1 is the font's own height, which the style writes as 0.
    if (key == VLTextViewLineHeightMultipleKey && value == 1.0)
        value = 0;
    style.setValueForKey(value, key);
    setTypingParagraphStyleAttributeValue(style);
}

void VLTextView::spacingDidChange(const QString &key, double value)
{
    setParagraphStyleValue(value, key);
}

// Turns the tab width, a number of spaces, into a distance in the current font. If a space is 8
// wide, a width of 4 gives tab positions 32 apart. It has to run again whenever the font or the
// setting changes.
void VLTextView::updateTabWidth()
{
    // The limit is applied before the conversion to int, so a setting too large for an int cannot
    // turn into some other number. A width of 1000 is measured as 256 spaces.
    const QString spaces(int(std::min(tabWidth(), kLargestTabWidth)), QLatin1Char(' '));
    const double width = QFontMetricsF(font()).horizontalAdvance(spaces);
    VLParagraphStyle style = typingParagraphStyle();
    // Explicit stops would take precedence over the default interval, so they are removed.
    style.setTabStops({});
    style.setDefaultTabInterval(width);
    setTypingParagraphStyleAttributeValue(style);
}

// The font of newly typed text, or the layout manager's default while the typing attributes hold
// none. It hides QWidget::font(), so unqualified calls in this class come here.
QFont VLTextView::font() const
{
    const QVariant font = m_typingAttributes.value(VLFontAttributeName);
    return font.isValid() ? font.value<QFont>() : m_layoutManager->defaultFont();
}

// Applies the font to the widget, to the layout manager's default, to new text and to existing
// text. The tab interval comes last because updateTabWidth() measures with font(), which reads the
// typing attribute stored just before.
void VLTextView::setFont(const QFont &font)
{
    QWidget::setFont(font);
    m_layoutManager->setDefaultFont(font);
    setTypingAttributeValue(font, VLFontAttributeName);
    m_textStorage->addAttribute(VLFontAttributeName, font, {0, m_textStorage->length()});
    updateTabWidth();
}

void VLTextView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

// Geometry ---------------------------------------------------------------

VLClipView *VLTextView::clipView() const
{
    // Null when the view has no parent or sits in another kind of widget; callers check for that.
    return qobject_cast<VLClipView *>(parentWidget());
}

// Sets the size of the document, not of the widget, and passes it on to the container and the clip
// view. The new size is stored before the container changes, so a call that comes back here with
// the same size ends at the first test.
void VLTextView::setFrameSize(QSizeF size)
{
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    VLTextContainer *container = textContainer();
    QSizeF containerSize = container->size();
    // A container that tracks the view gets the frame less the inset on both sides: 800 wide with
    // an inset of 10 leaves 780. A frame narrower than its insets gives 0, not a negative width.
    if (container->widthTracksTextView())
        containerSize.setWidth(std::max(0.0, size.width() - 2 * m_textContainerInset.width()));
    if (container->heightTracksTextView())
        containerSize.setHeight(std::max(0.0, size.height() - 2 * m_textContainerInset.height()));
    container->setSize(containerSize);
    // A shorter frame pulls the origin in: the view's own move, no scroll away from a range it holds.
    if (VLClipView *clip = clipView()) {
        // While this is set, clipBoundsDidChange() takes the movement for the view's own. The
        // former value comes back at the end of the scope, so nested moves work too.
        const QScopedValueRollback moving(m_movingOrigin, true);
        clip->setDocumentSize(size);
    }
}

void VLTextView::setTextContainerInset(QSizeF inset)
{
    m_textContainerInset = inset;
    sizeToFit();
}

// Fits the frame to the text in the directions that may resize and keeps the other size. With an
// inset of 80 and a minimum height of 600, text 300 high gives max(460, 600) = 600, and text 1000
// high gives 1160.
void VLTextView::sizeToFit()
{
    const QRectF used = m_layoutManager->usedRect();
    QSizeF size = m_frameSize;
    // std::clamp requires the lower bound not to exceed the upper one, so the upper bound is
    // raised to the minimum when the maximum is smaller.
    if (m_horizontallyResizable)
        size.setWidth(std::clamp(used.width() + 2 * m_textContainerInset.width(), m_minSize.width(),
                                 std::max(m_minSize.width(), m_maxSize.width())));
    // No upper bound on the height: every line of a long text stays reachable.
    if (m_verticallyResizable)
        size.setHeight(std::max(used.height() + 2 * m_textContainerInset.height(), m_minSize.height()));
    setFrameSize(size);
}

// The frame is fitted first, because the clip view must know the new document size before the held
// range is scrolled back to its place.
void VLTextView::layoutDidChange()
{
    sizeToFit();
    holdShownRange();
    update();
}

// The part of the document on screen, in document coordinates. The intersection leaves out any
// clip area beyond the frame. Without a clip view the widget shows the document from its origin.
QRectF VLTextView::visibleRect() const
{
    if (const VLClipView *clip = clipView())
        return clip->bounds().intersected(QRectF(QPointF(), m_frameSize));
    return QRectF(rect());
}

// Takes off the strips that the scrollers cover, so that a range is not counted as visible beneath
// them. An area of 800 by 600 with scrollers 15 thick leaves 785 by 585.
QRectF VLTextView::visibleRectAdjustedForScrollers() const
{
    QRectF visible = visibleRect();
    if (const VLScrollView *scrollView = enclosingVLScrollView(this)) {
        if (scrollView->hasVerticalScroller())
            visible.setWidth(visible.width() - scrollView->verticalScroller()->width());
        if (scrollView->hasHorizontalScroller())
            visible.setHeight(visible.height() - scrollView->horizontalScroller()->height());
    }
    return visible;
}

VLRange VLTextView::characterRangeInRect(const QRectF &rect) const
{
    // The mask is non-zero while edits are recorded but not yet processed, and the layout manager
    // is told whether that is so.
    return m_layoutManager->characterRangeForRect(rect, m_textStorage->editedMask() != 0);
}

VLRange VLTextView::visibleCharactersRange() const
{
    return characterRangeInRect(visibleRect());
}

// Adds the scroll origin: with the document scrolled to y 500, widget y 20 is document y 520. A
// null point therefore yields the origin itself, which paintEvent() and inputMethodQuery() make
// use of.
QPointF VLTextView::documentPoint(const QPointF &widgetPoint) const
{
    if (const VLClipView *clip = clipView())
        return widgetPoint + clip->boundsOrigin();
    return widgetPoint;
}

// Switches frame, container and scroll position between wrapped and unwrapped text. Outside a
// scroll view there is no visible width to go by, so nothing happens; event() runs this again once
// the view gets a parent.
void VLTextView::lineWrapsDidChange()
{
    VLScrollView *scrollView = enclosingVLScrollView(this);
    if (!scrollView)
        return;
    VLClipView *clip = scrollView->contentView();
    // Taken before the delegate is called and before the scroll below, so all the sizes that
    // follow come from one state of the clip view.
    const QRectF bounds = clip ? clip->bounds() : QRectF();
    const bool wraps = wrapsLines();
    if (m_delegate)
        m_delegate->textViewWillWrapText(this, wraps);
    VLTextContainer *container = textContainer();
    m_maxSize = QSizeF(VLTextViewMaxSize, VLTextViewMaxSize);
    if (wraps) {
        m_minSize = QSizeF(0, bounds.height());
        m_verticallyResizable = true;
        m_horizontallyResizable = false;
        m_autoresizingMask = VLViewWidthSizable;
        // The tracking flags precede setFrameSize(), which looks at them to decide whether the
        // container follows the frame.
        container->setWidthTracksTextView(true);
        container->setHeightTracksTextView(false);
        // Back to the left edge; the vertical position stays.
        if (clip)
            clip->scrollToPoint(QPointF(0, bounds.y()));
        setFrameSize(QSizeF(bounds.width(), m_frameSize.height()));
        // Set explicitly because setFrameSize() returns early for an unchanged size, and because
        // the height must leave room for text of great length.
        container->setSize(QSizeF(m_frameSize.width(), VLTextViewMaxSize));
    } else {
        m_minSize = bounds.size();
        m_verticallyResizable = true;
        m_horizontallyResizable = true;
        m_autoresizingMask = VLViewWidthSizable | VLViewHeightSizable;
        container->setWidthTracksTextView(false);
        container->setHeightTracksTextView(false);
        // Unwrapped, the frame keeps its width if that is more than the visible one; the final
        // sizeToFit() then settles it by the longest laid-out line.
        setFrameSize(QSizeF(std::max(bounds.width(), m_frameSize.width()), m_frameSize.height()));
        container->setSize(QSizeF(VLTextViewMaxSize, VLTextViewMaxSize));
    }
    updateTabWidth();
    // Assigned directly because sizeToFit() follows at the end anyway. The inset adds 80 above and
    // 80 below the text, so 160 to the height of the frame.
    m_textContainerInset = QSizeF(0, 80);
    if (m_delegate)
        m_delegate->textViewDidWrapText(this, wrapsLines());
    scrollView->setNeedsLayout();
    // Discards the old layout before sizeToFit() measures, or the frame could be fitted to rows
    // from the previous wrapping mode.
    m_layoutManager->invalidateLayout();
    sizeToFit();
    update();
}

void VLTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const VLClipView *clip = clipView();
    if (!clip)
        return;
    // The frame follows the visible area as its autoresizing mask says, and
    // is never smaller than it.
    const QSizeF visible = clip->size();
    // With wrapping on, the width follows the visible area both ways: going from 800 to 600 gives
    // 600. With wrapping off, a frame of 800 stays 800 and scrolls sideways.
    QSizeF size = m_frameSize;
    if (m_autoresizingMask & VLViewWidthSizable)
        size.setWidth(m_horizontallyResizable ? std::max(visible.width(), m_frameSize.width()) : visible.width());
    if (m_autoresizingMask & VLViewHeightSizable)
        size.setHeight(std::max(visible.height(), m_frameSize.height()));
    m_minSize = QSizeF(m_horizontallyResizable ? visible.width() : 0, visible.height());
    // Resizes the container first, so that sizeToFit() measures the text as broken at the new
    // width; the minimum set just above then keeps the frame from falling short of the visible
    // height.
    setFrameSize(size);
    sizeToFit();
}

bool VLTextView::event(QEvent *event)
{
    // Losing the parent sends the same event and is skipped. The event still goes on to QWidget
    // below.
    if (event->type() == QEvent::ParentChange && parentWidget())
        lineWrapsDidChange();
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The index may equal the length of the text, where the storage reports no attributes; the
        // tip is then empty and one already on show is hidden.
        const VLInteger index = m_layoutManager->characterIndexForInsertionAtPoint(documentPoint(help->pos()));
        const QString tip = m_textStorage->attribute(VLToolTipAttributeName, index).toString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Marks the event as handled, so that QWidget does not look for a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

// Drawing ----------------------------------------------------------------

void VLTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Filled before the painter is translated, because the event's rectangle is in widget
    // coordinates.
    painter.fillRect(event->rect(), m_backgroundColor);
    const QPointF origin = documentPoint(QPointF());
    // From here on drawing uses document coordinates: with the origin at y 500, a row at document
    // y 520 lands at widget y 20.
    painter.translate(-origin);
    VLLayoutManager::DrawingState state;
    state.selectedRanges = m_selectedRanges;
    const bool active = isActiveWindow();
    state.selectionColor = palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    state.selectedTextColor
        = palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    // The caret is drawn for a single empty selection in a focused view, during the shown half of
    // the blink. Otherwise the insertion point keeps its default in the drawing state.
    if (hasFocus() && m_caretShown && selectedRange().length == 0 && m_selectedRanges.size() == 1) {
        state.insertionPoint = selectedRange().location;
        state.insertionPointColor = palette().color(QPalette::Text);
    }
    // The exposed rectangle is moved into document coordinates as well, to match the translated
    // painter.
    m_layoutManager->drawTextInRect(&painter, QRectF(event->rect()).translated(origin), state);
}

// Selection --------------------------------------------------------------

void VLTextView::setSelectedRanges(const std::vector<VLRange> &ranges, VLSelectionAffinity affinity,
                                   bool stillSelecting)
{
    const VLInteger length = m_textStorage->length();
    // A lone caret strictly inside a folded run is moved to one of its ends. This waits while a
    // drag is going on; mouseReleaseEvent() calls again with stillSelecting false and so settles
    // it.
    if (!stillSelecting && ranges.size() == 1 && ranges.front().length == 0 && ranges.front().location < length
        && m_textStorage->attribute(VLLineFoldingAttributeKey, ranges.front().location).toBool()) {
        VLRange run;
        m_textStorage->attribute(VLLineFoldingAttributeKey, ranges.front().location, &run, {0, length});
        // For a run {10, 20}, a caret at 15 goes to 10 with upstream affinity and to 30 otherwise.
        // A caret at 10 already stands before the fold and stays, which also ends the recursion
        // for the upstream case.
        if (ranges.front().location != run.location) {
            // Stored first because setSelectedRange() passes on the stored affinity.
            m_selectionAffinity = affinity;
            setSelectedRange({affinity == VLSelectionAffinity::Upstream ? run.location : run.end(), 0});
            return;
        }
    }
    const VLRange old = selectedRange();
    std::vector<VLRange> clamped;
    // Brings ranges within the text: in 100 characters, {90, 20} becomes {90, 10} and {120, 5}
    // becomes {100, 0}.
    for (const VLRange &range : ranges) {
        const VLInteger location = std::clamp<VLInteger>(range.location, 0, length);
        clamped.push_back({location, std::clamp<VLInteger>(range.length, 0, length - location)});
    }
    // An empty list turns into a caret at the end of the text, so at least one range is stored.
    if (clamped.empty())
        clamped.push_back({length, 0});
    // The new list was built apart from the old one, so a caller may pass m_selectedRanges itself,
    // as mouseReleaseEvent() does.
    m_selectedRanges = std::move(clamped);
    m_selectionAffinity = affinity;
    restartCaretBlink();
    update();
    // Sent even when the selection is the same as before; receivers get the old range and can
    // compare.
    emit didChangeSelection({{VLTextViewOldSelectedCharacterRangeKey, QVariant::fromValue(old)}});
}

void VLTextView::setSelectedRange(VLRange range)
{
    setSelectedRanges({range}, m_selectionAffinity, false);
}

void VLTextView::selectAll()
{
    setSelectedRange({0, m_textStorage->length()});
}

void VLTextView::scrollRangeToVisible(VLRange range)
{
    scrollToShowRange(range, false);
}

void VLTextView::scrollRangeToVisibleCentred(VLRange range)
{
    scrollToShowRange(range, true);
}

// Lays the range out, works out an origin that shows it, scrolls there and remembers where on
// screen it ended up. holdShownRange() uses that record when a later layout moves the text.
void VLTextView::scrollToShowRange(VLRange range, bool centred)
{
    VLScrollView *scrollView = enclosingVLScrollView(this);
    if (!scrollView)
        return;
    m_layoutManager->ensureLayoutForCharacterRange(range);
    const QRectF visible = visibleRectAdjustedForScrollers();
    // The placement rule handed to settledOrigin(). It returns the origin it was given when the
    // range already fits, which is what ends the repetition there.
    const QPointF origin = settledOrigin(range, [&](const QRectF &target, const QRectF &shown, QPointF origin) {
        if (shown.contains(target))
            return origin;
        // Centring applies when the range is out of view vertically: a centre at y 2000 in an area
        // 600 high gives 1700. Otherwise the move is the smallest that works: a bottom at 1300
        // against a visible bottom at 1200 moves the origin down by 100.
        if (centred && (target.top() < shown.top() || target.bottom() > shown.bottom()))
            origin.setY(std::max(0.0, target.center().y() - visible.height() / 2));
        else if (target.top() < shown.top())
            origin.setY(target.top());
        else if (target.bottom() > shown.bottom())
            origin.setY(origin.y() + target.bottom() - shown.bottom());
        // Sideways the move is the smallest one too, even when centring was asked for.
        if (target.left() < shown.left())
            origin.setX(target.left());
        else if (target.right() > shown.right())
            origin.setX(origin.x() + target.right() - shown.right());
        return origin;
    });
    scrollToOrigin(origin);
    // Connected here because the clip view is known once the view sits in a scroll view. The
    // unique connection keeps repeated calls from adding further ones; it needs a member function,
    // since Qt cannot compare lambdas.
    connect(scrollView->contentView(), &VLClipView::boundsDidChange, this, &VLTextView::clipBoundsDidChange,
            Qt::UniqueConnection);
    // Measured after the scroll and against the clip view's actual origin, in case it did not take
    // the requested one exactly. A top at 1700 with the origin at 1400 records an offset of 300.
    const QRectF target = rectShowingRange(range);
    if (target.isNull())
        m_shownRange.reset();
    else
        m_shownRange = ShownRange{range, target.top() - scrollView->contentView()->boundsOrigin().y()};
}

// An empty range covers no characters, so the caret's rectangle stands in for it.
QRectF VLTextView::rectShowingRange(VLRange range)
{
    return range.length == 0 ? m_layoutManager->insertionPointRectForCharacterIndex(range.location)
                             : m_layoutManager->boundingRectForCharacterRange(range);
}

// Works out an origin without scrolling, by asking place again until its answer no longer changes.
// The view must be inside a scroll view; both callers test that first. After the last pass the
// latest candidate is used.
QPointF VLTextView::settledOrigin(VLRange range, const OriginForRange &place)
{
    const QRectF visible = visibleRectAdjustedForScrollers();
    const QPointF current = enclosingVLScrollView(this)->contentView()->boundsOrigin();
    QPointF origin = current;
    // The unseen pieces of a megabyte line count with estimated heights: the
    // rows the scroll brings into view are laid out, which moves the range
    // when they stand above it, so its place is taken again until it holds.
    // Else the first paint there would lay them out and push the range out
    // of view, and each later paint the rows above it.
    for (int pass = 0; pass < 8; ++pass) {
        // The layout done in the previous pass may have changed the height of the text, so the
        // frame is brought up to date before the range is measured.
        sizeToFit();
        const QRectF target = rectShowingRange(range);
        // Without a rectangle there is nothing to aim at: on the first pass the current origin is
        // returned, later the last candidate.
        if (target.isNull())
            break;
        // The visible area is shifted to where it would be with the candidate origin. If the clip
        // view stands at y 0 and the candidate is 1700, an area from 0 to 600 is judged as 1700 to
        // 2300.
        const QPointF placed = place(target, visible.translated(origin - current), origin);
        if (placed == origin)
            break;
        origin = placed;
        m_layoutManager->ensureLayoutForRect(visible.translated(origin - current));
    }
    return origin;
}

// Scrolls as the view's own move, so a held range survives it. Callers must have found a scroll
// view before.
void VLTextView::scrollToOrigin(QPointF origin)
{
    VLScrollView *scrollView = enclosingVLScrollView(this);
    if (origin == scrollView->contentView()->boundsOrigin())
        return;
    const QScopedValueRollback moving(m_movingOrigin, true);
    scrollView->scrollToNewPoint(origin);
}

// Puts the held range back at its old distance from the top edge. With an offset of 300, a range
// that layout has moved from 1700 to 1900 gives an origin of 1600. The horizontal position is left
// to the user.
void VLTextView::holdShownRange()
{
    if (!m_shownRange || !enclosingVLScrollView(this))
        return;
    const double offset = m_shownRange->offset;
    scrollToOrigin(settledOrigin(m_shownRange->range, [offset](const QRectF &target, const QRectF &, QPointF origin) {
        return QPointF(origin.x(), std::max(0.0, target.top() - offset));
    }));
}

// A scroll that the view did not start means that the user or other code chose a new position, so
// the range is no longer pulled back into place.
void VLTextView::clipBoundsDidChange()
{
    if (!m_movingOrigin)
        m_shownRange.reset();
}

// Mouse ------------------------------------------------------------------

void VLTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // A click that a placeholder accepts ends here, leaving selection and anchor as they were.
    if (unfoldAtPoint(documentPoint(event->position())))
        return;
    const VLInteger index = m_layoutManager->characterIndexForInsertionAtPoint(documentPoint(event->position()));
    // With Shift held the old anchor stays and the selection extends from it to the click.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_selectionAnchor = index;
    m_selectingWithMouse = true;
    m_caretColumnX = -1;
    const VLInteger begin = std::min(m_selectionAnchor, index);
    // The anchor may lie on either side: anchor 30 and index 12 give {12, 18}. stillSelecting is
    // true, so a caret inside folded text is not moved until the button is released.
    setSelectedRanges({{begin, std::max(m_selectionAnchor, index) - begin}}, VLSelectionAffinity::Downstream, true);
}

bool VLTextView::unfoldAtPoint(QPointF point)
{
    // The caret is kept out of folded text, so the nearest insertion index
    // lies at either end of a placeholder's run.
    const VLInteger index = m_layoutManager->characterIndexForInsertionAtPoint(point);
    // For a folded run {10, 20}, a click near its right edge gives index 30, which is no longer
    // folded; index 29 then finds the run.
    for (VLInteger candidate : {index, index - 1}) {
        if (candidate < 0 || candidate >= m_textStorage->length())
            continue;
        VLRange run;
        if (!m_textStorage->attribute(VLLineFoldingAttributeKey, candidate, &run, {0, m_textStorage->length()})
                 .toBool())
            continue;
        // The storage puts the attachment on the first character of a run, so it is looked up
        // there and not at the clicked index. A fold without one has no placeholder to click.
        const auto attachment = m_textStorage->attribute(VLAttachmentAttributeName, run.location)
                                    .value<std::shared_ptr<VLLineFoldingTextAttachment>>();
        if (!attachment)
            return false;
        VLLineFoldingTextAttachmentCell cell;
        cell.setFont(attachment->font());
        // The cell decides whether the point hits the placeholder, and its answer tells
        // mousePressEvent() whether the click is used up.
        return cell.trackMouse(point, m_layoutManager->boundingRectForCharacterRange(run), this, run.location);
    }
    return false;
}

void VLTextView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = documentPoint(event->position());
    // With no drag going on, a move merely picks the cursor: the one attached to the text under
    // the pointer, or the I-beam where there is none.
    if (!m_selectingWithMouse) {
        const VLInteger index = m_layoutManager->characterIndexForInsertionAtPoint(point);
        const QVariant cursor = m_textStorage->attribute(VLCursorAttributeName, index);
        setCursor(cursor.isValid() ? cursor.value<QCursor>() : QCursor(Qt::IBeamCursor));
        return;
    }
    const VLInteger index = m_layoutManager->characterIndexForInsertionAtPoint(point);
    const VLInteger begin = std::min(m_selectionAnchor, index);
    setSelectedRanges({{begin, std::max(m_selectionAnchor, index) - begin}}, VLSelectionAffinity::Downstream, true);
    // Once the pointer leaves the widget, the moving end of the selection is scrolled into view,
    // so a drag can reach text beyond the visible area.
    if (!rect().contains(event->position().toPoint()))
        scrollRangeToVisible({index, 0});
}

void VLTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selectingWithMouse)
        return QWidget::mouseReleaseEvent(event);
    m_selectingWithMouse = false;
    // Sets the same selection once more as a finished one, which lets a caret that ended inside
    // folded text move to the edge of the fold.
    setSelectedRanges(m_selectedRanges, m_selectionAffinity, false);
}

// Keyboard and editing ---------------------------------------------------

bool VLTextView::shouldChangeTextInRanges(const std::vector<VLRange> &ranges, const QStringList &replacementStrings)
{
    // A read-only view refuses before the delegate is asked; without a delegate an editable view
    // accepts the change.
    if (!m_editable)
        return false;
    return !m_delegate || m_delegate->textViewShouldChangeTextInRanges(this, ranges, replacementStrings);
}

void VLTextView::didChangeText()
{
    if (m_delegate)
        m_delegate->textDidChange(this);
    emit textDidChange();
}

// The common path of typing, pasting, cutting and deleting: ask permission, edit, place the caret,
// report, scroll. A refusal leaves the text untouched. Replacement and attributes form one editing
// group, so layout follows once.
void VLTextView::replaceSelection(const QString &text)
{
    const VLRange range = selectedRange();
    if (!shouldChangeTextInRanges({range}, {text}))
        return;
    m_textStorage->beginEditing();
    m_textStorage->replaceCharactersInRange(range, text);
    // The inserted text gets the typing attributes in place of any it took on from its
    // surroundings. Its size counts UTF-16 units, as the storage's indices do.
    if (!text.isEmpty())
        m_textStorage->setAttributes(m_typingAttributes, {range.location, text.size()});
    m_textStorage->endEditing();
    // Placed after the edit is processed, because setSelectedRanges() limits the caret to the
    // current length of the text.
    setSelectedRange({range.location + text.size(), 0});
    didChangeText();
    // Reads the selection again, since the delegate or a receiver of textDidChange may have
    // changed it.
    scrollRangeToVisible(selectedRange());
}

void VLTextView::insertText(const QString &text)
{
    replaceSelection(text);
}

// Deletes the selection, or else the character before the caret; at the start of the text it does
// nothing. A surrogate pair or a CR LF pair goes as a whole: in "a\r\n" with the caret at 3, begin
// moves from 2 to 1 and the range is {1, 2}.
void VLTextView::deleteBackward()
{
    VLRange range = selectedRange();
    if (range.length == 0) {
        if (range.location == 0)
            return;
        const QString &text = m_textStorage->string();
        VLInteger begin = range.location - 1;
        if (begin > 0 && QChar::isLowSurrogate(text.at(begin).unicode())
            && QChar::isHighSurrogate(text.at(begin - 1).unicode()))
            --begin;
        else if (begin > 0 && text.at(begin) == u'\n' && text.at(begin - 1) == u'\r')
            --begin;
        range = {begin, range.location - begin};
    }
    // Assigned directly, so no didChangeSelection is sent for a selection that exists just to tell
    // replaceSelection() what to remove.
    m_selectedRanges = {range};
    replaceSelection(QString());
}

// The mirror of deleteBackward(): in "a\r\nb" with the caret at 1, end moves from 2 to 3 and the
// range {1, 2} takes both halves of the line break. At the end of the text nothing happens.
void VLTextView::deleteForward()
{
    VLRange range = selectedRange();
    if (range.length == 0) {
        const QString &text = m_textStorage->string();
        if (range.location >= text.size())
            return;
        VLInteger end = range.location + 1;
        if (end < text.size()
            && ((QChar::isHighSurrogate(text.at(end - 1).unicode()) && QChar::isLowSurrogate(text.at(end).unicode()))
                || (text.at(end - 1) == u'\r' && text.at(end) == u'\n')))
            ++end;
        range = {range.location, end - range.location};
    }
    m_selectedRanges = {range};
    replaceSelection(QString());
}

void VLTextView::copy(QObject *)
{
    copySelection();
}

// Copies before removing, as the text is gone afterwards. In a read-only view the copy is still
// made, and replaceSelection() refuses the removal.
void VLTextView::cut(QObject *)
{
    copySelection();
    replaceSelection(QString());
}

void VLTextView::paste(QObject *)
{
    // Takes the clipboard's plain text, which then gets the typing attributes like typed text.
    insertText(QApplication::clipboard()->text());
}

void VLTextView::selectAll(QObject *)
{
    selectAll();
}

void VLTextView::copySelection()
{
    const VLRange range = selectedRange();
    // An empty selection leaves the clipboard as it was. Folded characters within the selection
    // are copied too, since they are part of the stored text.
    if (range.length > 0)
        QApplication::clipboard()->setText(m_textStorage->string().mid(range.location, range.length));
}

// Moves the free end of the selection to index, or collapses it there when not extending, and
// scrolls to it. Out-of-range indices are allowed and clamped, so callers may pass caret + 1 at
// the end of the text.
void VLTextView::moveInsertionPoint(VLInteger index, bool extending)
{
    index = std::clamp<VLInteger>(index, 0, m_textStorage->length());
    if (!extending)
        m_selectionAnchor = index;
    const VLInteger begin = std::min(m_selectionAnchor, index);
    // The direction decides on which side of a fold the caret comes out. With a fold {10, 20},
    // going left from 30 asks for 29 and lands on 10; going right from 10 asks for 11 and lands on
    // 30.
    const VLSelectionAffinity affinity
        = index < selectedRange().location ? VLSelectionAffinity::Upstream : VLSelectionAffinity::Downstream;
    setSelectedRanges({{begin, std::max(m_selectionAnchor, index) - begin}}, affinity, false);
    scrollRangeToVisible({index, 0});
}

// Finds the index one row up or down by probing just outside the caret's rectangle. Above the
// first row it gives the start of the text, below the last row the end.
VLInteger VLTextView::verticalNeighbour(VLInteger index, int direction)
{
    const QRectF caret = m_layoutManager->insertionPointRectForCharacterIndex(index);
    // The column is taken on the first vertical step and kept for those that follow, so passing
    // through a short row does not pull the caret to the left for good. A value of -1 means that
    // none is remembered.
    if (m_caretColumnX < 0)
        m_caretColumnX = caret.x();
    const double y = direction < 0 ? caret.top() - 1 : caret.bottom() + 1;
    if (y < 0)
        return 0;
    if (y >= m_layoutManager->usedRect().height())
        return m_textStorage->length();
    return m_layoutManager->characterIndexForInsertionAtPoint(QPointF(m_caretColumnX, y));
}

void VLTextView::keyPressEvent(QKeyEvent *event)
{
    const bool extending = event->modifiers() & Qt::ShiftModifier;
    // The moving end of the selection: where the caret is.
    const VLRange selection = selectedRange();
    // For the selection {10, 5}, an anchor at 10 puts the caret at 15, and an anchor at 15 puts it
    // at 10.
    const VLInteger caret = selection.location == m_selectionAnchor ? selection.end() : selection.location;
    const VLInteger length = m_textStorage->length();
    // The standard shortcuts are tested first, through the platform's own key bindings, before
    // single keys are looked at.
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    if (event->matches(QKeySequence::Copy))
        return copy(this);
    if (event->matches(QKeySequence::Cut))
        return cut(this);
    if (event->matches(QKeySequence::Paste))
        return paste(this);
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        m_caretColumnX = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift, Left collapses a selection to its start and does not move further; Right
        // likewise goes to its end.
        return moveInsertionPoint(!extending && selection.length > 0 ? selection.location : (caret > 0 ? caret - 1 : 0),
                                  extending);
    case Qt::Key_Right:
        return moveInsertionPoint(!extending && selection.length > 0 ? selection.end() : caret + 1, extending);
    case Qt::Key_Up:
        return moveInsertionPoint(verticalNeighbour(caret, -1), extending);
    case Qt::Key_Down:
        return moveInsertionPoint(verticalNeighbour(caret, 1), extending);
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            return moveInsertionPoint(0, extending);
        // Goes to the start of the row as displayed, which in a wrapped line need not be the start
        // of the line.
        return moveInsertionPoint(
            m_layoutManager->characterRangeForDisplayLine(m_layoutManager->displayLineForCharacterIndex(caret))
                .location,
            extending);
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            return moveInsertionPoint(length, extending);
        // Probes far to the right at the height of the caret's row, which gives the last insertion
        // index of that row.
        return moveInsertionPoint(
            m_layoutManager->characterIndexForInsertionAtPoint(
                QPointF(VLTextViewMaxSize, m_layoutManager->insertionPointRectForCharacterIndex(caret).center().y())),
            extending);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Paging scrolls by the height of the visible area and leaves the caret where it is.
        const double page = visibleRect().height() * (event->key() == Qt::Key_PageUp ? -1 : 1);
        if (VLScrollView *scrollView = enclosingVLScrollView(this))
            scrollView->scrollDeltaX(0, page);
        return;
    }
    case Qt::Key_Backspace:
        return deleteBackward();
    case Qt::Key_Delete:
        return deleteForward();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return insertText(QStringLiteral("\n"));
    case Qt::Key_Tab:
        return insertText(QStringLiteral("\t"));
    default:
        break;
    }
    // A chord is a command, never text: what the keyboard reports for it is
    // not what the user meant to type.
    const QString text = event->text();
    const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The printable test keeps out keys such as Escape, which report a control character as their
    // text.
    if (!text.isEmpty() && text.at(0).isPrint() && !chord)
        return insertText(text);
    QWidget::keyPressEvent(event);
}

void VLTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // Text is inserted when the input method commits it, and takes the same path as typed text.
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    event->accept();
}

QVariant VLTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const QRectF caret = m_layoutManager->insertionPointRectForCharacterIndex(selectedRange().location);
        // The input method expects widget coordinates, so the scroll origin is subtracted: a caret
        // at document y 520 with the origin at 500 is reported at 20.
        return caret.translated(-documentPoint(QPointF()));
    }
    return QWidget::inputMethodQuery(query);
}

void VLTextView::focusInEvent(QFocusEvent *event)
{
    restartCaretBlink();
    QWidget::focusInEvent(event);
}

void VLTextView::focusOutEvent(QFocusEvent *event)
{
    m_caretBlink.stop();
    m_caretShown = false;
    update();
    QWidget::focusOutEvent(event);
}

// Shows the caret at once and starts a full interval, so that it stays visible while it is being
// moved. A flash time of 1000 ms flips it every 500 ms; zero or less means no blinking, and the
// timer is not started.
void VLTextView::restartCaretBlink()
{
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_caretBlink.start(flash / 2);
}
