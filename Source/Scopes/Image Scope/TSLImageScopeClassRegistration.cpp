#include "TSLImageScopeClassRegistration.h"

#include "TSLImageScopeViewController.h"
#include "TSScopeViewControllerClassRegistry.h"

void registerImageScopeViewControllerClass()
{
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSLImageScopeViewController"), [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSLImageScopeViewController>(scopeIdentifier);
        });
}
