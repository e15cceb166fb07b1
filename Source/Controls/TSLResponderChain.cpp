#include "TSLResponderChain.h"

#include "TSWindow.h"
#include "VLWindowAdditions.h"

#include <QGuiApplication>

bool shouldRenderAsActive(const QWidget *window)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // A document window that is a tab is active only while it is the selected tab.
    if (const auto *applicationWindow = qobject_cast<const TSWindow *>(window))
        return applicationWindow->isKeyWindow();
    return isMainAndKeyWindow(window);
}
