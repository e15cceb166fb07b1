#pragma once

#include <QString>
#include <QWidget>

// One row of the ignored-files window: the file's icon, its display name in
// bold and its parent folder below it, truncated at the head, over a divider
// line at the bottom. Main thread only.
class TSIgnoredFileView : public QWidget
{
    Q_OBJECT

public:
    explicit TSIgnoredFileView(const QString &filePath, QWidget *parent = nullptr);

    const QString &representedFilePath() const { return m_representedFilePath; }
    // The file manager's name of the file, else the path's last component.
    QString displayName() const;
    QString parentFolderPath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_representedFilePath;
};
