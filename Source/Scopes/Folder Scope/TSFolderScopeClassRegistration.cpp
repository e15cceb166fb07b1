/*
 * Registers a factory under the folder scope's class name, so that its controller can be created
 * from a scope identifier by looking up that name.
 */
#include "TSFolderScopeClassRegistration.h"

#include "TSFolderScopeViewController.h"
#include "TSScopeViewControllerClassRegistry.h"

void registerFolderScopeViewControllerClass()
{
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSFolderScopeViewController"), [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSFolderScopeViewController>(
                scopeIdentifier);
        });
}
