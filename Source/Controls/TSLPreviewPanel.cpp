#include "TSLPreviewPanel.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPointer<TSLPreviewPanel> &previewPanelShared()
{
    static QPointer<TSLPreviewPanel> panel;
    return panel;
}

// Draws its image scaled to fit, never larger than the image itself.
class PreviewPanelImageView : public QLabel
{
public:
    explicit PreviewPanelImageView(const QImage &image) : m_pixmap(QPixmap::fromImage(image))
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(1, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const QSize bounded = m_pixmap.size().boundedTo(size());
        setPixmap(m_pixmap.scaled(bounded, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap m_pixmap;
};

QWidget *previewPanelTextPage(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(TSLPreviewPanel::MaximumTextBytes);
    auto *text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(QString::fromUtf8(bytes));
    return text;
}

QWidget *previewPanelFilePage(const QString &path)
{
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    auto *icon = new QLabel;
    icon->setPixmap(QFileIconProvider().icon(info).pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    const QStringList lines = {info.fileName(),
                               info.isDir() ? QString() : QLocale().formattedDataSize(info.size()),
                               type.comment()};
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        auto *label = new QLabel(line);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    layout->addStretch();
    return page;
}

} // namespace

TSLPreviewPanel *TSLPreviewPanel::sharedPreviewPanel()
{
    QPointer<TSLPreviewPanel> &panel = previewPanelShared();
    if (!panel)
        panel = new TSLPreviewPanel;
    return panel;
}

bool TSLPreviewPanel::sharedPreviewPanelExists()
{
    return !previewPanelShared().isNull();
}

TSLPreviewPanel::TSLPreviewPanel(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Quick Look"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget;
    m_pages->setDocumentMode(true);
    layout->addWidget(m_pages);
    resize(640, 480);
}

void TSLPreviewPanel::setPreviewItems(const QList<QUrl> &urls, const QStringList &titles)
{
    m_previewItems = urls;
    while (m_pages->count() > 0) {
        QWidget *page = m_pages->widget(0);
        m_pages->removeTab(0);
        delete page;
    }
    for (qsizetype index = 0; index < urls.size(); ++index) {
        const QString path = urls.at(index).toLocalFile();
        const QString title = titles.value(index);
        m_pages->addTab(makePageForFile(path), title.isEmpty() ? QFileInfo(path).fileName() : title);
    }
    m_pages->tabBar()->setVisible(urls.size() > 1);
}

void TSLPreviewPanel::togglePanel()
{
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

TSLPreviewPanel::PageKind TSLPreviewPanel::pageKindForFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return FilePage;
    if (!QImageReader::imageFormat(path).isEmpty())
        return ImagePage;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.inherits(QStringLiteral("text/plain")) ? TextPage : FilePage;
}

QWidget *TSLPreviewPanel::makePageForFile(const QString &path)
{
    switch (pageKindForFile(path)) {
    case TextPage:
        return previewPanelTextPage(path);
    case ImagePage: {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (!image.isNull())
            return new PreviewPanelImageView(image);
        return previewPanelFilePage(path);
    }
    case FilePage:
        break;
    }
    return previewPanelFilePage(path);
}

// Space closes the panel as it opened it; Escape too.
void TSLPreviewPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
