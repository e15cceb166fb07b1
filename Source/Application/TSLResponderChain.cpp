#include "TSLResponderChain.h"

#include "VLWindowAdditions.h"

#include <QGuiApplication>

bool shouldRenderAsActive(const QWidget *window)
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive && isMainAndKeyWindow(window);
}
