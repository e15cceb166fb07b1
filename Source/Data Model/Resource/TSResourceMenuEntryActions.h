#pragma once

#include <QList>

#include <memory>

class QAction;
class QObject;
class TSResource;

// Menu items, owned by the parent, for the entries the resource offers
// without a document (copy its path, copy its relative path), each acting on
// the resource while it lives. Main thread.
QList<QAction *> TSResourceMenuEntryActions(const std::shared_ptr<TSResource> &resource, QObject *parent);
