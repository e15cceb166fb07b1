/*
 * Builds a tabbed tool window that previews files, and keeps one shared instance of it.
 * setPreviewItems() makes a page per URL: pageKindForFile() classifies the file and
 * makePageForFile() builds the matching widget, falling back to the icon page when an image or PDF
 * yields no picture. togglePanel() is separate from loading: it shows or hides whatever pages were
 * set last, so callers set the items themselves. Hiding keeps the panel and its pages alive for
 * the next toggle.
 */
#include "TSLPreviewPanel.h"

#include "TSCoreImageRep.h"
#include "TSImageSizeLimit.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Returned by reference so that the caller can store a new panel in it. The pointer turns null
// when the panel is destroyed, and the next request then makes another.
QPointer<TSLPreviewPanel> &previewPanelShared()
{
    static QPointer<TSLPreviewPanel> panel;
    return panel;
}

// Draws its image scaled to fit, never larger than the image itself.
class PreviewPanelImageView : public QLabel
{
public:
    explicit PreviewPanelImageView(const QImage &image)
        : m_pixmap(QPixmap::fromImage(image))
    {
        setAlignment(Qt::AlignCenter);
        // A label otherwise takes its pixmap's size as its minimum, and the window could not be
        // made smaller than the picture.
        setMinimumSize(1, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // A 2000 x 1000 image in a 640 x 480 label is bounded to 640 x 480 and drawn at 640 x 320;
        // a 300 x 200 one keeps its size. Scaling starts from the full pixmap each time, so
        // repeated resizing does not blur it.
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
    // A file that can't be opened leaves the bytes empty and gives a blank page.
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
    // A folder has no size to show; its empty entry is skipped below, so no blank line appears.
    const QStringList lines
        = {info.fileName(), info.isDir() ? QString() : QLocale().formattedDataSize(info.size()), type.comment()};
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

// The first page at most this many pixels a side: a preview, not a print.
constexpr int PreviewPanelPDFPagePixels = 1200;

QImage previewPanelFirstPDFPage(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    if (points.isEmpty())
        return {};
    // Scales up as well as down: a page of 595 x 842 points becomes 848 x 1200 pixels.
    const QSize size
        = points.scaled(PreviewPanelPDFPagePixels, PreviewPanelPDFPagePixels, Qt::KeepAspectRatio).toSize();
    // An extremely narrow page can round to a side of 0, which would make no valid image.
    if (size.isEmpty() || size.width() > TSMaximumImagePixelsPerSide || size.height() > TSMaximumImagePixelsPerSide)
        return {};
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    // A PDF page need not paint its own background, so the white stands in for the paper.
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, document.render(0, size));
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

TSLPreviewPanel::TSLPreviewPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Quick Look"));
    // A panel left open does not keep the application running after its last other window closes.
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
    // removeTab() takes the page out without deleting it, so each page is deleted by hand.
    while (m_pages->count() > 0) {
        QWidget *page = m_pages->widget(0);
        m_pages->removeTab(0);
        delete page;
    }
    for (qsizetype index = 0; index < urls.size(); ++index) {
        const QString path = urls.at(index).toLocalFile();
        // value() gives an empty string past the end, so a title list shorter than the URLs falls
        // back to file names.
        const QString title = titles.value(index);
        m_pages->addTab(makePageForFile(path), title.isEmpty() ? QFileInfo(path).fileName() : title);
    }
    m_pages->tabBar()->setVisible(urls.size() > 1);
}

void TSLPreviewPanel::togglePanel(const QRect &sourceFrame)
{
    if (isVisible()) {
        hide();
        return;
    }
    // Stored even when empty, so that sourceFrame() describes this opening and not an earlier one.
    m_sourceFrame = sourceFrame;
    if (!sourceFrame.isEmpty()) {
        // Just below and right of the icon, inside the screen that shows it.
        QPoint origin = sourceFrame.bottomRight() + QPoint(1, 1);
        if (const QScreen *screen = QGuiApplication::screenAt(sourceFrame.center())) {
            const QRect available = screen->availableGeometry();
            // On a screen spanning 0 to 1919, a panel 640 wide starts at 1279 at most. The inner
            // max keeps the upper bound from dropping below the lower one when the panel is larger
            // than the screen, which std::clamp does not allow; the panel then starts at the
            // screen's edge.
            origin.setX(
                std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - width())));
            origin.setY(
                std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - height())));
        }
        move(origin);
    }
    // Kept above the window it previews for, so that a click back into that
    // window's list, whose selection the preview follows, leaves it in sight.
    QWidget *owner = QApplication::activeWindow();
    // The active window has to be read before the panel is activated below, or it would be the
    // panel itself.
    if (owner && owner != this) {
        // Creates the native window; before the first showing, windowHandle() would be null
        // without it.
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

// The order of the tests decides. Folders and missing paths leave first. PDF comes before images,
// since an image plugin may read PDFs too. Images come before text because a format such as SVG
// also counts as text: it becomes an image where a reader supports it and a text page otherwise.
TSLPreviewPanel::PageKind TSLPreviewPanel::pageKindForFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return FilePage;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.inherits(QStringLiteral("application/pdf")))
        return PDFPage;
    if (!QImageReader::imageFormat(path).isEmpty())
        return ImagePage;
    return type.inherits(QStringLiteral("text/plain")) ? TextPage : FilePage;
}

// The widget has no parent yet, so the caller owns it until it is put into a tab widget or layout.
QWidget *TSLPreviewPanel::makePageForFile(const QString &path)
{
    switch (pageKindForFile(path)) {
    case TextPage:
        return previewPanelTextPage(path);
    case ImagePage: {
        // Recognising the format does not mean the file decodes; a damaged image ends up on the
        // icon page.
        const auto image = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(path), nullptr);
        if (image && !image->ciImage().isNull())
            return new PreviewPanelImageView(image->ciImage());
        return previewPanelFilePage(path);
    }
    case PDFPage: {
        const QImage page = previewPanelFirstPDFPage(path);
        if (!page.isNull())
            return new PreviewPanelImageView(page);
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
    // Space counts without modifiers, Escape with any; other keys go on to the default handling.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
