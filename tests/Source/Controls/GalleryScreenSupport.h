#pragma once

#include "TSScreenshotPath.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QThread>

#include <functional>

// Runs a gallery program on this virtual screen until the screen shows it
// (at most 30 s), lets its first paints settle, keeps a screenshot under the
// name and stops the program. Answers the screen as last grabbed; null when
// the program did not start.
inline QImage galleryScreen(const QString &program, const std::function<bool(const QImage &)> &isShown,
                            const QString &screenshotName)
{
    QProcess gallery;
    gallery.start(program, {});
    if (!gallery.waitForStarted(10000))
        return {};
    QImage screen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (isShown(screen))
            break;
        QThread::msleep(200);
    }
    QThread::msleep(500);
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(screenshotPath(screenshotName));
    gallery.kill();
    gallery.waitForFinished(5000);
    return screen;
}
