/*
 * Builds the debug window as a picture label stacked over a rich-text browser, keeps the image and
 * text as given, and shows derived forms of them.
 */
#include "TSLImageViewDebugPanel.h"

#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QVBoxLayout>

static constexpr int DebugPanelPictureSide = 600;

TSLImageViewDebugPanel::TSLImageViewDebugPanel(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_imageView(new QLabel(this))
    , m_textView(new QTextBrowser(this))
{
    // Closing deletes the panel, so it must live on the heap and a plain pointer to it dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Content Rect Visualization"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setMinimumSize(DebugPanelPictureSide, DebugPanelPictureSide * 3 / 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_imageView, 3);
    layout->addWidget(m_textView, 2);
}

void TSLImageViewDebugPanel::setImage(const QImage &image)
{
    m_image = image;
    // The aspect ratio is kept within 600 by 450: 1200 by 1200 becomes 450 by 450, and a small 300
    // by 100 grows to 600 by 200.
    m_imageView->setPixmap(image.isNull()
                               ? QPixmap()
                               : QPixmap::fromImage(image.scaled(DebugPanelPictureSide, DebugPanelPictureSide * 3 / 4,
                                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TSLImageViewDebugPanel::setText(const QString &text)
{
    m_text = text;
    m_textView->setHtml(text);
}

void TSLImageViewDebugPanel::showWindow()
{
    show();
    raise();
    activateWindow();
}
