#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QTextBrowser;

// A plain window showing a debug picture of an alignment above its
// description. Each command opens a new one, which deletes itself on close.
// Main thread only.
class TSLImageViewDebugPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TSLImageViewDebugPanel(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    // Shown scaled down to fit the window's picture area.
    void setImage(const QImage &image);
    QString text() const { return m_text; }
    // Rich text (HTML).
    void setText(const QString &text);
    void showWindow();

private:
    QImage m_image;
    QString m_text;
    QLabel *m_imageView;
    QTextBrowser *m_textView;
};
