#pragma once

#include <QString>

#include <functional>
#include <memory>

class TSProcessingTask;

// Makes one new task of a plug-in's principal class.
using TSProcessingTaskFactory = std::function<std::shared_ptr<TSProcessingTask>()>;

// The task classes that the program contains, by name: the plug-in table
// names each row's principal class as a string and finds it here, so a row
// whose class is not part of the program has no principal class. The
// built-in classes are listed in the .cpp. Any thread.
class TSPluginClassRegistry
{
public:
    TSPluginClassRegistry() = delete;

    // An empty function when the program has no class of that name.
    static TSProcessingTaskFactory classNamed(const QString &name);
    // Adds or replaces a class; a test uses it to stand in for a class of a row.
    static void registerClass(const QString &name, TSProcessingTaskFactory factory);
    static void unregisterClass(const QString &name);
};
