#pragma once

#include <QList>
#include <QRect>
#include <QUrl>
#include <QWidget>

class QTabWidget;

// A small window that previews files without opening them for comparison:
// one page per file, a text read-only (its first part for a large file), an
// image scaled to the page (none beyond the image size limit), a PDF's first
// page, any other file by its icon, name, size and type.
// The file lists of the changeset and folder windows toggle the one shared
// panel with the space bar or their "Quick Look" command. Main thread.
class TSLPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    enum PageKind : int { TextPage, ImagePage, PDFPage, FilePage };
    // Texts longer than this are shown up to it.
    static constexpr qint64 MaximumTextBytes = 512 * 1024;

    static TSLPreviewPanel *sharedPreviewPanel();
    static bool sharedPreviewPanelExists();
    explicit TSLPreviewPanel(QWidget *parent = nullptr);

    // Replaces the pages; the first page shows. A page is titled by its
    // title when one is given (files in temporary folders have made-up names), else by its file name.
    void setPreviewItems(const QList<QUrl> &urls, const QStringList &titles = {});
    const QList<QUrl> &previewItems() const { return m_previewItems; }
    QTabWidget *pages() const { return m_pages; }
    // Shows the panel when hidden (and makes it active), hides it when shown.
    // It opens beside the source frame (the previewed row's icon on screen) when one is given.
    void togglePanel(const QRect &sourceFrame = {});
    // The frame the panel opened from last; empty when it opened without one.
    QRect sourceFrame() const { return m_sourceFrame; }

    static PageKind pageKindForFile(const QString &path);
    static QWidget *makePageForFile(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTabWidget *m_pages = nullptr;
    QList<QUrl> m_previewItems;
    QRect m_sourceFrame;
};
