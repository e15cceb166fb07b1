#pragma once

#include <QList>
#include <QString>

class QAction;

// A window controller that supplies its own items for the main menu's View,
// Navigate and Merge menus (a window without a document, such as the welcome
// window). Items without a parent become the main menu's. Main thread only.
class TSMenuUpdating
{
public:
    virtual ~TSMenuUpdating() = default;
    virtual QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) = 0;
};
