/*
 * Connects the text scope to the application at start-up: two view-controller classes are
 * registered under their names, each with a function that makes one for a given scope identifier,
 * and the support mail's providers are passed on to the scope's notices.
 */
#include "TSTextScopeClassRegistration.h"

#include "TSScopeViewControllerClassRegistry.h"
#include "TSTextScopeViewController.h"
#include "TSTextScopeViewerViewController.h"

void registerTextScopeViewControllerClass()
{
    // Nothing is created here; the function makes a controller when it is called with an
    // identifier.
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSTextScopeViewController"), [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSTextScopeViewController>(
                scopeIdentifier);
        });
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSTextScopeViewerViewController"),
        [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TSTextScopeViewerViewController>(
                scopeIdentifier);
        });
}

void setTextScopeSupportMailProviders(std::function<QString()> address, std::function<QString()> systemProfile)
{
    TSTextScopeNotices::setSupportMailProviders(std::move(address), std::move(systemProfile));
}
