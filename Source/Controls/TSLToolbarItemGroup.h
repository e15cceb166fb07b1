#pragma once

#include "TSLWindowToolbarItem.h"

#include <QList>

// Several toolbar items shown side by side as one item: a row of buttons,
// one per subitem, each validated on its own. Owns its subitems; main thread only.
class TSLToolbarItemGroup : public TSLWindowToolbarItem
{
    Q_OBJECT

public:
    TSLToolbarItemGroup(const QString &itemIdentifier, const QList<TSLWindowToolbarItem *> &subitems, QObject *parent = nullptr);

    QList<TSLWindowToolbarItem *> subitems() const { return m_subitems; }
    void validate() override;

private:
    QList<TSLWindowToolbarItem *> m_subitems;
};
