#pragma once

#include "TSViewController.h"

#include <QIcon>
#include <QPointer>
#include <QString>

class QLabel;
class TSFolderScopeStagingProgressIndicator;

// The panel shown while copies between the sides of a folder comparison run:
// a bar from 0 to 100, the current file's icon and name, and what is being
// done to it. Escape anywhere in its window asks for the copy to stop. The folder scope
// view controller presents and updates it. Main thread only.
class TSFolderScopeStagingProgressViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSFolderScopeStagingProgressViewController(QObject *parent = nullptr);
    ~TSFolderScopeStagingProgressViewController() override;

    // Clamped to 0..100.
    double progressValue();
    void setProgressValue(double value);
    const QString &fileNameString() const { return m_fileNameString; }
    void setFileNameString(const QString &fileName);
    const QString &actionString() const { return m_actionString; }
    void setActionString(const QString &action);
    const QIcon &fileIconImage() const { return m_fileIconImage; }
    void setFileIconImage(const QIcon &icon);

    TSFolderScopeStagingProgressIndicator *progressIndicator();
    QLabel *actionTextField();
    QLabel *fileNameTextField();

signals:
    // Escape was pressed while the panel shows.
    void cancelRequested();

protected:
    void loadView() override;

private:
    QPointer<TSFolderScopeStagingProgressIndicator> m_progressIndicator;
    QPointer<QLabel> m_actionTextField;
    QPointer<QLabel> m_fileIconImageView;
    QPointer<QLabel> m_fileNameTextField;
    QString m_fileNameString;
    QString m_actionString;
    QIcon m_fileIconImage;
};
