/*
 * Swaps a tool button's icon between two images as the pointer enters and leaves, and restores the
 * button's own image once a click has been handled.
 */
#include "HoverButton.h"

#include <QTimer>

HoverButton::HoverButton(const QIcon &icon, const QIcon &alternateIcon, QWidget *parent)
    : QToolButton(parent)
    , m_originalImage(icon)
    , m_alternateImage(alternateIcon)
{
    setIcon(icon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void HoverButton::setImages(const QIcon &icon, const QIcon &alternateIcon)
{
    m_originalImage = icon;
    m_alternateImage = alternateIcon;
    // Without an alternate image the original stays, even under the pointer.
    setIcon(underMouse() && !m_alternateImage.isNull() ? m_alternateImage : m_originalImage);
}

void HoverButton::enterEvent(QEnterEvent *event)
{
    if (!m_alternateImage.isNull())
        setIcon(m_alternateImage);
    QToolButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent *event)
{
    if (!m_originalImage.isNull())
        setIcon(m_originalImage);
    QToolButton::leaveEvent(event);
}

void HoverButton::nextCheckState()
{
    QToolButton::nextCheckState();
    // After the click's action has run.
    QTimer::singleShot(0, this, [this] {
        // The button is the timer's context, so this is dropped if the click's action deletes it.
        if (!m_originalImage.isNull())
            setIcon(m_originalImage);
    });
}
