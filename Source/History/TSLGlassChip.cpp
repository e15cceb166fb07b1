/*
 * Turns mouse, hover and palette events into the pressed look, the clicks and the menu of a small
 * chip whose subclasses supply the details. Behind m_mouseDown stand two reasons:
 * m_leftPressInProgress for a press begun here and m_menuOpen for a shown menu; leaving the widget
 * ends the first but not the second. A subclass hears of finished clicks through
 * leftClickFinished, and of a new look through appearanceChanged, before the repaint.
 */
#include "TSLGlassChip.h"

#include "TSLWebPreviewWindowController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

double systemFontSizeForControlSize(int controlSize)
{
    // A font set in pixels reports a point size of -1, so 10 points are used instead. From a
    // 13-point font, small gives 11 and mini 9.
    const double base = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 10.0;
    switch (controlSize) {
    case TSLControlSizeSmall:
        return base * 11.0 / 13.0;
    case TSLControlSizeMini:
        return base * 9.0 / 13.0;
    default:
        return base;
    }
}

QFont chipFontForControlSize(int controlSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSizeF(systemFontSizeForControlSize(controlSize));
    font.setWeight(weight);
    return condensedMonospacedNumbersFont(font);
}

bool openChipWebLink(const QUrl &url)
{
    return TSLWebPreviewWindowController::showPreviewForURL(url);
}

TSLGlassChip::TSLGlassChip(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::ClickFocus);
}

void TSLGlassChip::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    if (renderAsActive == m_renderAsActive)
        return;
    m_renderAsActive = renderAsActive;
    appearanceChanged();
    update();
}

void TSLGlassChip::setMouseDown(bool mouseDown)
{
    m_mouseDown = mouseDown;
    update();
}

void TSLGlassChip::popUpContextMenu(const QPoint &globalPosition)
{
    // The pressed look and m_menuOpen are set before the menu appears, so a leave event caused by
    // its opening does not release the chip.
    setMouseDown(true);
    m_menuOpen = true;
    QMenu *menu = contextMenu();
    // The caller owns the menu; deleting it on close settles that without keeping a pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        setMouseDown(false);
    });
    menu->popup(globalPosition);
}

// The radius given here rounds the backing colour alone. The decoration clips to its own corner
// radius, so the two must be equal for the edges to match.
void TSLGlassChip::paintChipBody(QPainter &painter, const QColor &backingColor, double cornerRadius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, backingColor);
    m_glassDecoration.paint(painter, QRectF(rect()));
}

void TSLGlassChip::mousePressEvent(QMouseEvent *event)
{
    // Tested before showsLeftPress, so a Meta-click opens the menu even on a chip that handles
    // left clicks.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier)) {
        popUpContextMenu(event->globalPosition().toPoint());
        event->accept();
    } else if (event->button() == Qt::LeftButton && showsLeftPress()) {
        m_leftPressInProgress = true;
        setMouseDown(true);
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void TSLGlassChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_leftPressInProgress) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press is over before leftClickFinished runs, so the chip is already at rest whatever the
    // click does. A release outside the chip counts as no click.
    m_leftPressInProgress = false;
    setMouseDown(false);
    if (rect().contains(event->position().toPoint()))
        leftClickFinished();
    event->accept();
}

void TSLGlassChip::contextMenuEvent(QContextMenuEvent *event)
{
    popUpContextMenu(event->globalPos());
    event->accept();
}

void TSLGlassChip::leaveEvent(QEvent *event)
{
    m_leftPressInProgress = false;
    // The menu's opening takes the pointer away; the chip stays pressed until it closes.
    if (m_mouseDown && !m_menuOpen)
        setMouseDown(false);
    QWidget::leaveEvent(event);
}

void TSLGlassChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        appearanceChanged();
        update();
    }
    QWidget::changeEvent(event);
}
