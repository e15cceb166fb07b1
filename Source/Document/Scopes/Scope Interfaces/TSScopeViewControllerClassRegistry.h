#pragma once

#include <QString>

#include <functional>

class TSScopeViewControlling;

// Makes one new scope view controller for a scope identifier; the caller owns it.
using TSScopeViewControllerFactory = std::function<TSScopeViewControlling *(const QString &scopeIdentifier)>;

// The scope view-controller classes that the program contains, by name: the
// scope table names a scope's comparison and viewer classes as strings and
// finds them here, so a scope whose class is not part of the program yet has
// none (its host then shows the placeholder). Each scope registers its class
// when the program starts. Main thread only.
class TSScopeViewControllerClassRegistry
{
public:
    TSScopeViewControllerClassRegistry() = delete;

    // An empty function when the program has no class of that name.
    static TSScopeViewControllerFactory classNamed(const QString &name);
    static void registerClass(const QString &name, TSScopeViewControllerFactory factory);
    static void unregisterClass(const QString &name);
};
