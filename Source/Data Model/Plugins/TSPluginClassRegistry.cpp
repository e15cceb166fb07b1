/*
 * Maps class names to factories, so that the plug-in table can name a task class as a string and
 * still get objects of it. The map starts with the built-in classes on first use and can be
 * changed while the program runs. The three public methods reach it through registry() and hold
 * its mutex for the whole access.
 */
#include "TSPluginClassRegistry.h"

#include "TSCoreImageDifferenceMaskGenerator.h"
#include "TSFolderDifferenceGenerator.h"
#include "TSFolderImporter.h"
#include "TSImageExporter.h"
#include "TSImageImporter.h"
#include "TSPDFImageImporter.h"
#include "TSTextDifferenceTask.h"
#include "TSTextHTMLExporter.h"
#include "TSTextImporter.h"
#include "TSTextUniDiffExporter.h"

#include <QHash>

#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    QHash<QString, TSProcessingTaskFactory> classes;
};

// Task must be default-constructible and convertible to TSProcessingTask. The lambda holds no
// state, so each call gives a separate task.
template <class Task> TSProcessingTaskFactory factoryOf()
{
    return [] { return std::make_shared<Task>(); };
}

// The task classes of the table's rows that the program contains.
Registry &registry()
{
    // A local static is initialized once even when several threads arrive together, so the map is
    // filled before the first caller can lock it.
    static Registry shared{
        {},
        {
            {QStringLiteral("TSImageImporter"), factoryOf<TSImageImporter>()},
            {QStringLiteral("TSFolderDifferenceGenerator"), factoryOf<TSFolderDifferenceGenerator>()},
            {QStringLiteral("TSTextDifferenceTask"), factoryOf<TSTextDifferenceTask>()},
            {QStringLiteral("TSCoreImageDifferenceMaskGenerator"), factoryOf<TSCoreImageDifferenceMaskGenerator>()},
            {QStringLiteral("TSTextImporter"), factoryOf<TSTextImporter>()},
            {QStringLiteral("TSPDFImageImporter"), factoryOf<TSPDFImageImporter>()},
            {QStringLiteral("TSFolderImporter"), factoryOf<TSFolderImporter>()},
            {QStringLiteral("TSTextUniDiffExporter"), factoryOf<TSTextUniDiffExporter>()},
            {QStringLiteral("TSTextHTMLExporter"), factoryOf<TSTextHTMLExporter>()},
            {QStringLiteral("TSImageExporter"), factoryOf<TSImageExporter>()},
        }};
    return shared;
}

} // namespace

TSProcessingTaskFactory TSPluginClassRegistry::classNamed(const QString &name)
{
    Registry &shared = registry();
    std::lock_guard lock(shared.mutex);
    // Returns a copy made under the lock; the caller runs the factory after the lock is released,
    // so a task's constructor may itself use the registry without deadlock.
    return shared.classes.value(name);
}

void TSPluginClassRegistry::registerClass(const QString &name, TSProcessingTaskFactory factory)
{
    Registry &shared = registry();
    std::lock_guard lock(shared.mutex);
    // Overwrites an existing factory without keeping it. After standing in for a built-in class,
    // unregisterClass() leaves the name empty; to get the built-in back, fetch it with
    // classNamed() first and register it again.
    shared.classes.insert(name, std::move(factory));
}

void TSPluginClassRegistry::unregisterClass(const QString &name)
{
    Registry &shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.classes.remove(name);
}
