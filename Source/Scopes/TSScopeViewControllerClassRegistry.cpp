/*
 * Maps class names to factories, so a scope controller can be made from a string without the
 * caller knowing its type.
 */
#include "TSScopeViewControllerClassRegistry.h"

#include "TSTextScopeViewController.h"

#include <QHash>

// Starts with the scope classes that the program contains.
static QHash<QString, TSScopeViewControllerFactory> &registeredClasses()
{
    // Built on first use, so a registration made during static initialization elsewhere already
    // finds the table filled.
    static QHash<QString, TSScopeViewControllerFactory> classes = {
        {QStringLiteral("TSTextScopeViewController"),
         [](const QString &scopeIdentifier) -> TSScopeViewControlling * {
             return TSScopeViewController::newViewControllerWithScopeIdentifier<TSTextScopeViewController>(scopeIdentifier);
         }},
    };
    return classes;
}

TSScopeViewControllerFactory TSScopeViewControllerClassRegistry::classNamed(const QString &name)
{
    // An unknown name yields a default-constructed factory, which must be tested before it is
    // called.
    return registeredClasses().value(name);
}

void TSScopeViewControllerClassRegistry::registerClass(const QString &name, TSScopeViewControllerFactory factory)
{
    // Replaces a factory already registered under the name.
    registeredClasses().insert(name, std::move(factory));
}

void TSScopeViewControllerClassRegistry::unregisterClass(const QString &name)
{
    registeredClasses().remove(name);
}
