#pragma once

#include <QPointer>
#include <QString>

#include "TSViewController.h"

#include <functional>

class QLabel;

// Stands in the folder outlines when the row filters hide every item: says
// how many items are hidden and offers a button that clears the filters.
// Main thread only.
class TSFolderFilterPlaceholderViewController : public TSViewController
{
    Q_OBJECT

public:
    explicit TSFolderFilterPlaceholderViewController(QObject *parent = nullptr);

    // Called by the reset button; nothing happens without one.
    void setResetFilters(std::function<void()> resetFilters) { m_resetFilters = std::move(resetFilters); }
    qint64 numberOfItems() const { return m_numberOfItems; }
    // An equal number leaves the label alone.
    void setNumberOfItems(qint64 numberOfItems);
    QLabel *label();
    void resetButtonAction();

protected:
    void loadView() override;

private:
    std::function<void()> m_resetFilters;
    qint64 m_numberOfItems = -1;
    QPointer<QLabel> m_label;
};
