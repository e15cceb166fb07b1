/*
 * Keeps one table of factories by name for the whole process.
 */
#include "TSScopeViewControllerClassRegistry.h"

#include <QHash>

// Empty until the scopes register their classes at start-up.
static QHash<QString, TSScopeViewControllerFactory> &registeredClasses()
{
    // Built on the first call, so registering from another file's static initialiser works in
    // whatever order those run.
    static QHash<QString, TSScopeViewControllerFactory> classes;
    return classes;
}

TSScopeViewControllerFactory TSScopeViewControllerClassRegistry::classNamed(const QString &name)
{
    return registeredClasses().value(name);
}

void TSScopeViewControllerClassRegistry::registerClass(const QString &name, TSScopeViewControllerFactory factory)
{
    // A second registration under the same name replaces the first.
    registeredClasses().insert(name, std::move(factory));
}

void TSScopeViewControllerClassRegistry::unregisterClass(const QString &name)
{
    registeredClasses().remove(name);
}
