/*
 * Registers a factory for each of two image scope controllers, so that one can be created from a
 * class name and a scope identifier.
 */
#include "TSLImageScopeClassRegistration.h"

#include "TSLImageScopeViewController.h"
#include "TSLImageScopeViewerViewController.h"
#include "TSScopeViewControllerClassRegistry.h"

void registerImageScopeViewControllerClass()
{
    // The string is the lookup key and is not tied to the template argument, so renaming the class
    // alone still compiles but leaves the old name registered.
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSLImageScopeViewController"), [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSLImageScopeViewController>(
                scopeIdentifier);
        });
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSLImageScopeViewerViewController"),
        [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSLImageScopeViewerViewController>(
                scopeIdentifier);
        });
}
