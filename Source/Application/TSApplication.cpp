/*
 * Names the application as it is built, then lets the delegate refuse each quit event.
 */
#include "TSApplication.h"

#include "TSApplicationController.h"
#include "TSApplicationStyle.h"

#include <QEvent>
#include <QFileInfo>

TSApplication::TSApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(OrganizationName);
    setApplicationName(ApplicationName);
    TSApplicationStyle::install(QString());
}

bool TSApplication::isApplicationSandboxed()
{
    // Flatpak puts this file at the root of every sandbox it starts.
    static const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info"));
    return sandboxed;
}

bool TSApplication::event(QEvent *event)
{
    // Without a delegate, or with another answer than TerminateCancel, QApplication handles the
    // quit.
    if (event->type() == QEvent::Quit && m_delegate
        && m_delegate->applicationShouldTerminate() == TSApplicationController::TerminateCancel) {
        // Ignoring the event reports the quit as refused; returning true keeps it from the base
        // class.
        event->ignore();
        return true;
    }
    return QApplication::event(event);
}
