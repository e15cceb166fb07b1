/*
 * Registers a factory under the class's name, so that a text scope's view controller can be made
 * from a scope identifier alone.
 */
#include "TSTextScopeClassRegistration.h"

#include "TSScopeViewControllerClassRegistry.h"
#include "TSTextScopeViewController.h"

void registerTextScopeViewControllerClass()
{
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSTextScopeViewController"), [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSTextScopeViewController>(scopeIdentifier);
        });
}
