#pragma once

#include <QMargins>
#include <QString>
#include <QUrl>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class TSLPathViewDelegate;

// The location of one file as a row of clickable components: the folders
// below the base URL (or, with a relative path, a root item followed by the
// relative path's components) and the file itself, joined by the path
// separator. Clicking a component opens the delegate's menu for it. Rebuilt
// whenever the file URL, the base URL or the relative path changes. Main thread only.
class TSLPathView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLPathView(QWidget *parent = nullptr);

    // Not owned; the delegate outlives the view or clears itself first.
    void setDelegate(TSLPathViewDelegate *delegate) { m_delegate = delegate; }
    void setEdgeInsets(const QMargins &insets);
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url);
    QUrl baseURL() const { return m_baseURL; }
    // The components start below the base URL.
    void setBaseURL(const QUrl &url);
    QString relativePath() const { return m_relativePath; }
    // Shows the relative path's components after a root item in place of the file's folders.
    void setRelativePath(const QString &relativePath);

    // The texts of the items in order, the root item's included (for tests and accessibility).
    QStringList componentTitles() const;
    // The URL each item stands for; a relative path's folders stand for the folders above the file.
    QList<QUrl> componentURLs() const;

private:
    struct Component
    {
        QString title;
        QUrl url;
        bool isRoot = false;
        bool isFile = false;
    };

    QList<Component> components() const;
    void rebuild();
    void showMenuForComponent(const Component &component, QToolButton *button);

    TSLPathViewDelegate *m_delegate = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QUrl m_fileURL;
    QUrl m_baseURL;
    QString m_relativePath;
};
