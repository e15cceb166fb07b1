#pragma once

#include "TSApplicationController.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSMainWindowController.h"
#include "TSOrigin.h"
#include "TSResourceManager.h"

#include "../Data Model/DataModelTestSupport.h"
#include "TSScreenshotPath.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>

// The delegate with its alerts, beeps and stand-in windows recorded instead of shown.
class RecordingApplicationController : public TSApplicationController
{
public:
    QStringList events;

protected:
    void runApplicationModalAlert(const QString &messageText, const QString &informativeText) override
    {
        events << QStringLiteral("alert: ") + messageText + QStringLiteral(" / ") + informativeText;
    }
    void beep() override { events << QStringLiteral("beep"); }
    void showWelcomeWindow() override { events << QStringLiteral("welcome"); }
    void showGettingStartedWindow() override { events << QStringLiteral("getting started"); }
};

// Removes every open document and lets the deletions happen.
inline void closeAllDocuments()
{
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(controller.documents()))
        controller.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void writePNG(const QString &path, QRgb color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    image.save(path, "PNG");
}

inline void setModificationTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(time, QFileDevice::FileModificationTime);
}

// The shown names of the document's resources (files in temporary folders are read from copies), in order.
inline QStringList resourceNames(const TSDocument *document)
{
    QStringList names;
    for (const auto &resource : document->resources())
        names << resource->displayURL().fileName();
    return names;
}

// The window manager decorates a window only after it maps it: a frame read
// or set before then is off by the decorations. False when none came.
inline bool waitForWindowDecorations(const QWidget *window)
{
    return spinUntil([window] { return window->frameGeometry() != window->geometry(); });
}

// The window as the X server shows it, with whatever lies over it, saved under the name.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    // Lets the window finish drawing.
    spinFor(300);
    const QRect frame = window->frameGeometry();
    const QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = screenshotPath(name);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << std::endl;
}
