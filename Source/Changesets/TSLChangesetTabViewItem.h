#pragma once

#include "QKViewController.h"
#include "TSChangesetItem.h"

#include <QPointer>

#include <memory>

// One tab of a changeset window: the scope host that shows one changeset
// item (the identifier; none for a placeholder tab) and whether the tab is
// dropped as soon as another tab is selected (placeholders and image
// comparisons). The host is owned by whoever made the tab. Main thread only.
class TSLChangesetTabViewItem
{
public:
    using Pointer = std::shared_ptr<TSLChangesetTabViewItem>;

    static Pointer tabViewItemWithViewController(QKViewController *viewController)
    {
        auto item = std::make_shared<TSLChangesetTabViewItem>();
        item->m_viewController = viewController;
        return item;
    }

    QKViewController *viewController() const { return m_viewController; }
    const TSChangesetItem::Pointer &identifier() const { return m_identifier; }
    void setIdentifier(const TSChangesetItem::Pointer &identifier) { m_identifier = identifier; }
    bool hasDiscardMark() const { return m_discardMark; }
    void setDiscardMark(bool discard) { m_discardMark = discard; }

private:
    QPointer<QKViewController> m_viewController;
    TSChangesetItem::Pointer m_identifier;
    bool m_discardMark = false;
};
