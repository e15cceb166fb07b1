/*
 * Shows a tool button's picture through a child label in its layout, which callers can swap for
 * another.
 */
#include "TSLSoftwareUpdateSettingsButton.h"

#include <QHBoxLayout>
#include <QLabel>

TSLSoftwareUpdateSettingsButton::TSLSoftwareUpdateSettingsButton(QWidget *parent)
    : QToolButton(parent)
    , m_imageView(new QLabel(this))
{
    setAutoRaise(true);
    setText(QString());
    m_imageView->setScaledContents(true);
    // Clicks on the picture pass through to the button beneath.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_imageView);
}

void TSLSoftwareUpdateSettingsButton::setImageView(QLabel *imageView)
{
    // Without this check, passing the current label would delete the very one being kept.
    if (imageView == m_imageView)
        return;
    layout()->replaceWidget(m_imageView, imageView);
    delete m_imageView;
    m_imageView = imageView;
}
