#pragma once

#include "PYBindings.h"
#include "PYKeyValueBinding.h"
#include "VLLineRangeTable.h"
#include "VLParagraphStyle.h"
#include "VLRange.h"
#include "VLTextAttributes.h"
#include "VLTextViewKeys.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VLClipView;
class VLLayoutManager;
class VLTextContainer;
class VLTextStorage;
class VLTextViewDelegate;

enum class VLSelectionAffinity { Upstream = 0, Downstream = 1 };

// Resizing of a view with the view it sits in (VLTextView's autoresizing mask).
enum VLAutoresizingMaskOptions : int {
    VLViewNotSizable = 0,
    VLViewWidthSizable = 2,
    VLViewHeightSizable = 16,
};

// The kit's plain-text view: shows a text storage exactly as it is, in a
// monospaced editor font, with tab stops derived from a tab width in
// characters, optional line wrapping and paragraph spacing. It is the document
// view of a VLScrollView: the widget spans the visible area and draws the part
// of its (virtual, possibly very tall) frame that the clip view shows, only
// the visible lines being laid out. Its settings are bindable (PYKeyValueBinding):
// each is held by the view or follows a model's key path, such as a user
// default. It keeps the caret out of folded text and tells its delegate about
// wrapping changes. Main thread only.
class VLTextView : public QWidget, public PYKeyValueBinding
{
    Q_OBJECT
    Q_PROPERTY(qulonglong tabWidth READ tabWidth WRITE setTabWidth NOTIFY tabWidthChanged)
    Q_PROPERTY(bool wrapsLines READ wrapsLines WRITE setWrapsLines NOTIFY wrapsLinesChanged)
    Q_PROPERTY(qulonglong wrappedLinesIndentWidth READ wrappedLinesIndentWidth WRITE setWrappedLinesIndentWidth NOTIFY
                   wrappedLinesIndentWidthChanged)
    Q_PROPERTY(
        double lineHeightMultiple READ lineHeightMultiple WRITE setLineHeightMultiple NOTIFY lineHeightMultipleChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    Q_PROPERTY(double paragraphSpacing READ paragraphSpacing WRITE setParagraphSpacing NOTIFY paragraphSpacingChanged)
    Q_PROPERTY(double paragraphSpacingBefore READ paragraphSpacingBefore WRITE setParagraphSpacingBefore NOTIFY
                   paragraphSpacingBeforeChanged)
    Q_PROPERTY(bool indentsWrappedLines READ indentsWrappedLines WRITE setIndentsWrappedLines NOTIFY
                   indentsWrappedLinesChanged)
    Q_PROPERTY(bool liveSearchEnabled READ liveSearchEnabled WRITE setLiveSearchEnabled NOTIFY liveSearchEnabledChanged)

public:
    // A view with a new empty text storage, layout manager and a container of the frame's size.
    explicit VLTextView(QSizeF frameSize = QSizeF(0, 0), QWidget *parent = nullptr);
    // A view of the given storage, laid out by the layout manager in the container.
    VLTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
               std::unique_ptr<VLLayoutManager> layoutManager, std::unique_ptr<VLTextContainer> textContainer,
               QWidget *parent = nullptr);
    ~VLTextView() override;

    VLTextStorage *textStorage() const;
    VLLayoutManager *layoutManager() const { return m_layoutManager.get(); }
    VLTextContainer *textContainer() const;
    QString string() const;
    // Replaces every character (no delegate is asked). lineRanges, when not
    // empty, is the line table of that very string, made elsewhere so that
    // the storage need not count it again.
    void setString(const QString &string, VLLineRangeTable lineRanges = {});

    VLTextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(VLTextViewDelegate *delegate) { m_delegate = delegate; }

    // Settings, each read and written through its binding.
    qulonglong tabWidth() const;
    void setTabWidth(qulonglong tabWidth);
    bool wrapsLines() const;
    void setWrapsLines(bool wraps);
    void toggleWrapsLines();
    qulonglong wrappedLinesIndentWidth() const;
    void setWrappedLinesIndentWidth(qulonglong width);
    // The four spacings are kept at single precision.
    double lineHeightMultiple() const;
    void setLineHeightMultiple(double multiple);
    double lineSpacing() const;
    void setLineSpacing(double spacing);
    double paragraphSpacing() const;
    void setParagraphSpacing(double spacing);
    double paragraphSpacingBefore() const;
    void setParagraphSpacingBefore(double spacing);
    bool indentsWrappedLines() const;
    void setIndentsWrappedLines(bool indents);
    bool liveSearchEnabled() const;
    void setLiveSearchEnabled(bool enabled);

    // Read by the application's drawing of search results; both on after set-up.
    bool showsSearchResults() const { return m_showsSearchResults; }
    void setShowsSearchResults(bool shows) { m_showsSearchResults = shows; }
    bool showsSearchResultsSelection() const { return m_showsSearchResultsSelection; }
    void setShowsSearchResultsSelection(bool shows) { m_showsSearchResultsSelection = shows; }

    // The font of the whole text and of typed text (hides QWidget::font, which follows it).
    QFont font() const;
    void setFont(const QFont &font);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    bool isRichText() const { return m_richText; }
    void setRichText(bool richText) { m_richText = richText; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool allowsUndo() const { return m_allowsUndo; }
    void setAllowsUndo(bool allows) { m_allowsUndo = allows; }

    VLTextAttributes typingAttributes() const { return m_typingAttributes; }
    void setTypingAttributes(const VLTextAttributes &attributes) { m_typingAttributes = attributes; }
    VLParagraphStyle defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    void setDefaultParagraphStyle(const VLParagraphStyle &style) { m_defaultParagraphStyle = style; }
    // The paragraph style of the typing attributes (which get the default one when empty).
    VLParagraphStyle typingParagraphStyle();

    // Geometry of the (virtual) frame, in the document's coordinates.
    QSizeF frameSize() const { return m_frameSize; }
    void setFrameSize(QSizeF size);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(QSizeF size) { m_minSize = size; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size) { m_maxSize = size; }
    bool isHorizontallyResizable() const { return m_horizontallyResizable; }
    void setHorizontallyResizable(bool resizable) { m_horizontallyResizable = resizable; }
    bool isVerticallyResizable() const { return m_verticallyResizable; }
    void setVerticallyResizable(bool resizable) { m_verticallyResizable = resizable; }
    int autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(int mask) { m_autoresizingMask = mask; }
    QSizeF textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(QSizeF inset);
    // Always the top-left corner: the inset only reserves room below the last line.
    QPointF textContainerOrigin() const { return {}; }
    // Fits the frame to the laid-out text within the minimum size (and the
    // maximum width); the height follows the text however tall it is.
    void sizeToFit();

    // The part of the frame the clip view shows (the widget's own rectangle
    // outside a scroll view), and the same less the scrollers laid over it.
    QRectF visibleRect() const;
    QRectF visibleRectAdjustedForScrollers() const;
    // The characters of the display lines that meet the rectangle.
    VLRange characterRangeInRect(const QRectF &rect) const;
    VLRange visibleCharactersRange() const;

    std::vector<VLRange> selectedRanges() const { return m_selectedRanges; }
    VLRange selectedRange() const { return m_selectedRanges.front(); }
    VLSelectionAffinity selectionAffinity() const { return m_selectionAffinity; }
    // A final empty selection inside a folded run moves to the run's start
    // (upstream) or end (downstream). Every change sends didChangeSelection.
    virtual void setSelectedRanges(const std::vector<VLRange> &ranges, VLSelectionAffinity affinity,
                                   bool stillSelecting);
    void setSelectedRange(VLRange range);
    void selectAll();

    // The edit commands as the main menu sends them (the keys do the same).
    Q_INVOKABLE void copy(QObject *sender);
    Q_INVOKABLE void cut(QObject *sender);
    Q_INVOKABLE void paste(QObject *sender);
    Q_INVOKABLE void selectAll(QObject *sender);

    // Scrolls the enclosing scroll view so that the characters are visible.
    void scrollRangeToVisible(VLRange range);
    // The same, but characters that are not visible yet come to the middle of
    // the view, where a found text is read with the lines around it.
    void scrollRangeToVisibleCentred(VLRange range);

    // Editing as typing does it: asks the delegate, replaces the selection
    // with typing attributes, moves the caret, reports the change.
    void insertText(const QString &text);
    void deleteBackward();
    void deleteForward();
    bool shouldChangeTextInRanges(const std::vector<VLRange> &ranges, const QStringList &replacementStrings);
    void didChangeText();

    // The eight bindable settings (all but the wrapped-line indent width);
    // false for any other name. Throws std::invalid_argument when the key
    // path cannot be observed.
    bool bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options = {});
    void unbind(const QString &binding);
    QVariantMap infoForBinding(const QString &binding) const override;
    void setInfo(const QVariantMap &info, const QString &binding) override;
    PYBindingHandler selectorForBinding(const QString &binding) override;
    QString affectedPropertyKeyForBinding(const QString &binding) const override;

signals:
    void tabWidthChanged();
    void wrapsLinesChanged();
    void wrappedLinesIndentWidthChanged();
    void lineHeightMultipleChanged();
    void lineSpacingChanged();
    void paragraphSpacingChanged();
    void paragraphSpacingBeforeChanged();
    void indentsWrappedLinesChanged();
    void liveSearchEnabledChanged();
    // The selection changed (also while it is still being dragged);
    // userInfo holds the old range under VLTextViewOldSelectedCharacterRangeKey.
    void didChangeSelection(const QVariantMap &userInfo);
    void textDidChange();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commonInit();
    void setDefaults();
    void lineWrapsDidChange();
    void updateTabWidth();
    void setTypingAttributeValue(const QVariant &value, const QString &name);
    void setTypingParagraphStyleAttributeValue(const VLParagraphStyle &style);
    void setParagraphStyleValue(double value, const QString &key);
    void spacingDidChange(const QString &key, double value);
    void layoutDidChange();
    VLClipView *clipView() const;
    QPointF documentPoint(const QPointF &widgetPoint) const;
    // A press on a fold's placeholder asks the delegate to unfold it (true when it did).
    bool unfoldAtPoint(QPointF point);
    void scrollToShowRange(VLRange range, bool centred);
    // Where the range is drawn: a caret where it stands, else the fragments that show it.
    QRectF rectShowingRange(VLRange range);
    // The origin place() answers for the range's rectangle and the part of
    // the view it would show (the view's rectangle at origin), taken again
    // after laying out the rows shown there until it holds.
    using OriginForRange = std::function<QPointF(const QRectF &range, const QRectF &shown, QPointF origin)>;
    QPointF settledOrigin(VLRange range, const OriginForRange &place);
    void scrollToOrigin(QPointF origin);
    void holdShownRange();
    void clipBoundsDidChange();
    void replaceSelection(const QString &text);
    void moveInsertionPoint(VLInteger index, bool extending);
    VLInteger verticalNeighbour(VLInteger index, int direction);
    void copySelection();
    void restartCaretBlink();

    std::shared_ptr<VLTextStorage> m_textStorage;
    std::unique_ptr<VLLayoutManager> m_layoutManager;
    VLTextViewDelegate *m_delegate = nullptr;
    PYBindings m_bindings;
    bool m_showsSearchResultsSelection = false;
    bool m_showsSearchResults = false;
    bool m_richText = false;
    bool m_editable = true;
    bool m_allowsUndo = false;
    QColor m_backgroundColor = Qt::white;
    VLTextAttributes m_typingAttributes;
    VLParagraphStyle m_defaultParagraphStyle;

    QSizeF m_frameSize;
    QSizeF m_minSize{0, 0};
    QSizeF m_maxSize{VLTextViewMaxSize, VLTextViewMaxSize};
    bool m_horizontallyResizable = false;
    bool m_verticallyResizable = true;
    int m_autoresizingMask = VLViewNotSizable;
    QSizeF m_textContainerInset{0, 0};

    std::vector<VLRange> m_selectedRanges{VLRange{0, 0}};
    VLSelectionAffinity m_selectionAffinity = VLSelectionAffinity::Downstream;
    VLInteger m_selectionAnchor = 0;
    bool m_selectingWithMouse = false;
    // The x the caret keeps while it moves up and down through lines.
    double m_caretColumnX = -1;
    QTimer m_caretBlink;
    bool m_caretShown = false;
    // The range last scrolled into view and how far below the visible top
    // it stood then, held there while the layout changes under it (rows
    // above it laid out for the first time, colouring, alignment gaps) until
    // the view is scrolled otherwise or its characters change.
    struct ShownRange
    {
        VLRange range;
        double offset = 0;
    };
    std::optional<ShownRange> m_shownRange;
    // Set while the view moves its own origin, which keeps the range held.
    bool m_movingOrigin = false;
};
