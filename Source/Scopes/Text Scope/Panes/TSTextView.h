#pragma once

#include "VLTextView.h"

#include <QList>

class QAction;
class QMenu;
class QPainter;
class TSTextViewDelegate;

inline const QString TSTextViewCopyUnicodeNameTitle = QStringLiteral("Copy Unicode Name");
inline const QString TSTextViewCopyUnicodeSequenceTitle = QStringLiteral("Copy Unicode Sequence");

// The text view of every text pane: the kit's view, handing mouse, key,
// selection, focus and menu events to its delegate (the pane's controller)
// before acting on them; a double click on a special invisible character
// selects just that character, and its context menu explains it (code
// point, UTF-8 bytes, Unicode name, two copy items). It follows the shared
// line-height setting through setLineHeightMultipleInPercent(). Main thread only.
class TSTextView : public VLTextView
{
    Q_OBJECT

public:
    using VLTextView::VLTextView;

    TSTextViewDelegate *tsDelegate() const;

    bool canAcceptFirstResponderStatus() const { return m_canAcceptFirstResponderStatus; }
    void setCanAcceptFirstResponderStatus(bool can) { m_canAcceptFirstResponderStatus = can; }
    bool canAcceptKeyViewStatus() const { return m_canAcceptKeyViewStatus; }

    void setLineHeightMultipleInPercent(double percent) { setLineHeightMultiple(percent / 100.0); }
    void setFont(const QFont &font);

    // The delegate may replace the range; it is told the range applied.
    void setSelectedRanges(const std::vector<VLRange> &ranges, VLSelectionAffinity affinity,
                           bool stillSelecting) override;

    // The one special invisible character at the index, or not found.
    VLRange TSL_invisibleCharacterRangeAtIndex(VLInteger index) const;
    // Three entries: the explanation (no action) and the two copy actions.
    static QList<QAction *> TSL_menuItemsForUnicodeCodePoint(char16_t codePoint, QObject *parent);
    // "BACKSPACE" for 8; otherwise the character's Unicode name (empty when unknown).
    static QString unicodeNameForCodePoint(char16_t codePoint);
    // The menu for a right click at the point (widget coordinates): the
    // explanation of an invisible special character there, selected, at the
    // top; then whatever the delegate makes of it. The caller owns the menu.
    QMenu *menuForEventAtPoint(QPointF point, QContextMenuEvent *event);

protected:
    // The kit's drawing, then drawOverText().
    void paintEvent(QPaintEvent *event) override;
    // Drawn after the text, in the document's coordinates; rect is the part
    // of the document being redrawn. The base draws nothing.
    virtual void drawOverText(QPainter *painter, const QRectF &rect);
    // The document point a text view shows at its widget's top-left corner.
    static QPointF documentOrigin(const VLTextView *view);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    VLInteger characterIndexAtPoint(QPointF point) const;

    bool m_canAcceptFirstResponderStatus = true;
    bool m_canAcceptKeyViewStatus = true;
};
