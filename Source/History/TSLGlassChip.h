#pragma once

#include "TSLGlassChipDecoration.h"
#include "TSSymbolConfiguration.h"
#include "TSWindowStateChange.h"

#include <QFont>
#include <QWidget>

class QMenu;
class QUrl;

// The platform's control sizes, as chips number them.
enum TSLControlSize : int {
    TSLControlSizeRegular = 0,
    TSLControlSizeSmall = 1,
    TSLControlSizeMini = 2,
    TSLControlSizeLarge = 3,
};

// The standard text size of controls of the size: the application font's
// size for regular and large controls, 11/13 of it for small and 9/13 for mini ones.
double systemFontSizeForControlSize(int controlSize);
// The system font at the size of the control size and the weight, condensed with digits of one width.
QFont chipFontForControlSize(int controlSize, QFont::Weight weight);
// Opens an http or https link in the user's browser; other links are refused (false).
bool openChipWebLink(const QUrl &url);

// The common ground of the Git views' small rounded chips: the glass body,
// the window's active look, the pressed look and the context menu, which a
// right click or a Meta-click (the other platform's Control-click) opens.
// A new menu is built for every opening. Main thread only.
class TSLGlassChip : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    explicit TSLGlassChip(QWidget *parent = nullptr);

    // A new menu each call, owned by the caller.
    virtual QMenu *contextMenu() = 0;

    bool rendersAsActive() const { return m_renderAsActive; }
    // Shown pressed: while a press or the context menu lasts.
    bool isMouseDown() const { return m_mouseDown; }
    const TSLGlassChipDecoration &glassDecoration() const { return m_glassDecoration; }
    // Dims the chip when the window is not active.
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

protected:
    // A left press shows the chip pressed instead of passing it on.
    virtual bool showsLeftPress() const = 0;
    // A left press that ended inside the chip.
    virtual void leftClickFinished() { }
    // The window's active state or the appearance changed.
    virtual void appearanceChanged() { }

    void setMouseDown(bool mouseDown);
    // Pops up contextMenu() at the global point, pressed until it closes.
    void popUpContextMenu(const QPoint &globalPosition);
    // The rounded body: the backing colour under the glass decoration.
    void paintChipBody(QPainter &painter, const QColor &backingColor, double cornerRadius);
    TSLGlassChipDecoration &glass() { return m_glassDecoration; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TSLGlassChipDecoration m_glassDecoration;
    bool m_renderAsActive = true;
    bool m_mouseDown = false;
    bool m_leftPressInProgress = false;
    bool m_menuOpen = false;
};
