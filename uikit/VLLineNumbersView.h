#pragma once

#include "QKView.h"
#include "VLRange.h"
#include "VLTextAttributes.h"

#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointer>

class QPainter;
class VLScrollView;
class VLTextStorage;
class VLTextView;

// Announced by widthChanged(), for clients that listen by name.
inline const QString VLLineNumbersViewWidthChangedNotificationName
    = QStringLiteral("VLLineNumbersViewWidthChangedNotification");

// The ruler at the left of a text pane: the number of every visible line of
// its text view beside the line's first fragment, the number of the empty
// line after a final line break, and room on the right for change markers.
// It measures the width the largest number needs and announces a change of
// width, so that its scroll view lays the strip out again (the scroll view
// takes the ruler's size hint as its width). The application's panes
// subclass it and draw markers through the drawing entry points. Owned by
// its scroll view; main thread only.
class VLLineNumbersView : public QKView
{
    Q_OBJECT

public:
    explicit VLLineNumbersView(QWidget *parent = nullptr);
    ~VLLineNumbersView() override;

    // The narrowest the ruler gets while it shows numbers.
    virtual double minimumThickness() const { return 28; }

    VLScrollView *scrollView() const { return m_scrollView; }
    void setScrollView(VLScrollView *scrollView) { m_scrollView = scrollView; }
    VLTextView *textView() const { return m_textView; }
    // Follows the view's selection and edits, and fits the width to its text.
    void setTextView(VLTextView *textView);
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // The number and marker fonts follow the editor font's size, not the
    // text's; the text font only moves the numbers onto its baseline. The
    // width is not measured again.
    QFont font() const { return m_font; }
    virtual void setFont(const QFont &textFont);
    QFont markerFont() const { return m_markerFont; }

    // With numbers shown, the measured width; otherwise room for the markers only.
    virtual double requiredWidth() const;
    // Announces a change of width, and only a change.
    void setRequiredWidth(double width);
    void adjustWidthToFitNumberOfLines(VLInteger lineCount);
    // A null string counts as no lines.
    void adjustWidthToFitNumberOfLinesInString(const QString &string);
    void delayedSetWidth(double width);
    virtual double maxWidthForNumberOfLines(VLInteger lineCount);
    double maxNumberWidthForTextStorage(const VLTextStorage *textStorage);

    bool showLineNumbers() const { return m_showLineNumbers; }
    // Callers redisplay and measure again.
    void setShowLineNumbers(bool shows) { m_showLineNumbers = shows; }
    bool showMarkers() const { return m_showMarkers; }
    void setShowMarkers(bool shows);
    void updateMarkerWidth();

    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double rightAlignmentMargin() const { return m_rightAlignmentMargin; }
    void setRightAlignmentMargin(double margin) { m_rightAlignmentMargin = margin; }
    double baselineOffset() const { return m_baselineOffset; }
    void setBaselineOffset(double offset) { m_baselineOffset = offset; }
    double markerWidth() const { return m_markerWidth; }
    void setMarkerWidth(double width) { m_markerWidth = width; }
    // Added to every number shown.
    qint64 lineNumberOffset() const { return m_lineNumberOffset; }
    void setLineNumberOffset(qint64 offset) { m_lineNumberOffset = offset; }

    // Font (VLFontAttributeName) and colour (VLForegroundColorAttributeName)
    // of the numbers and markers; numbers and markers are set right-aligned.
    VLTextAttributes lineNumbersAttributes() const { return m_lineNumbersAttributes; }
    void setLineNumbersAttributes(const VLTextAttributes &attributes) { m_lineNumbersAttributes = attributes; }
    VLTextAttributes selectedLineNumbersAttributes() const { return m_selectedLineNumbersAttributes; }
    void setSelectedLineNumbersAttributes(const VLTextAttributes &attributes)
    {
        m_selectedLineNumbersAttributes = attributes;
    }
    VLTextAttributes markerAttributes() const { return m_markerAttributes; }
    void setMarkerAttributes(const VLTextAttributes &attributes) { m_markerAttributes = attributes; }

    // The text view has the focus of the active window of the active application.
    bool canDrawLineNumbersAsSelected() const;

    QSize sizeHint() const override;

    // Drawing, in the ruler's coordinates; subclasses draw on top.
    virtual void drawRect(QPainter *painter, const QRectF &rect);
    virtual void drawBackgroundInRect(QPainter *painter, const QRectF &rect);
    virtual void drawLineNumbersInRect(QPainter *painter, const QRectF &rect);
    virtual void drawBordersInRect(QPainter *painter, const QRectF &rect);
    // number is 1-based; nothing is drawn for a line without layout or folded away.
    virtual void drawLineNumber(QPainter *painter, VLInteger number, VLRange lineCharacterRange, bool selected);
    virtual void drawLineNumberInExtraLineFragmentRect(QPainter *painter, VLInteger number, bool selected);
    virtual void drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                                const VLTextAttributes &attributes);
    virtual void drawMarkerString(QPainter *painter, const QString &string, VLRange range, const QRectF &rect,
                                  const VLTextAttributes &attributes);
    // A rectangle of the text container, as a strip across the ruler left of the markers.
    virtual QRectF adjustRect(const QRectF &rect, const VLTextView *textView) const;

signals:
    void widthChanged();

protected:
    // Hooks for subclasses; the base does nothing.
    virtual void textDidChange();
    virtual void textViewTextStorageDidProcessEditing();

    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The numbers never take the keyboard: a press on them hands it to their
    // text view, as a press on the text does.
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void observeTextView(VLTextView *textView);
    void stopObservingTextView();
    void drawString(QPainter *painter, const QString &string, const QRectF &rect,
                    const VLTextAttributes &attributes) const;

    QPointer<VLScrollView> m_scrollView;
    QPointer<VLTextView> m_textView;
    QList<QMetaObject::Connection> m_textViewConnections;
    double m_requiredWidth = 0;
    double m_rightAlignmentMargin = 2;
    double m_leftMargin = 14;
    VLTextAttributes m_lineNumbersAttributes;
    VLTextAttributes m_selectedLineNumbersAttributes;
    QFont m_font;
    QPointer<QObject> m_delegate;
    bool m_showLineNumbers = false;
    bool m_showMarkers = true;
    double m_baselineOffset = 0;
    double m_markerWidth = 14;
    VLTextAttributes m_markerAttributes;
    QFont m_markerFont;
    qint64 m_lineNumberOffset = 0;
};
