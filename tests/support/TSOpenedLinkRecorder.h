#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Records which addresses the desktop was asked to open (file, http and
// https), in place of opening them, for as long as it lives. A test program
// that uses it lists this header among its sources, for its meta-object.
class OpenedLinkRecorder : public QObject
{
    Q_OBJECT

public:
    OpenedLinkRecorder()
    {
        for (const char *scheme : {"file", "https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedLinkRecorder() override
    {
        for (const char *scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
