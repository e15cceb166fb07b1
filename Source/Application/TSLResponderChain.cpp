#include "TSLResponderChain.h"

#include "TSMainWindow.h"
#include "VLWindowAdditions.h"

#include <QGuiApplication>

bool shouldRenderAsActive(const QWidget *window)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // A document window that is a tab is active only while it is the selected tab.
    if (const auto *documentWindow = qobject_cast<const TSMainWindow *>(window))
        return documentWindow->isKeyWindow();
    return isMainAndKeyWindow(window);
}
