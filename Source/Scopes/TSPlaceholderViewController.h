#pragma once

#include "TSScopeViewController.h"

// Stands in for a scope where none can show the files: unsupported items,
// missing items, no selection and the like (the mode). Its identifier is its
// class name, so it never equals a scope's. Owned by its host; main thread only.
class TSPlaceholderViewController : public TSScopeViewController
{
    Q_OBJECT

public:
    enum Mode : int { UnsupportedItem = 1, DropFilesHere = 2, NeedsTwoItems = 3, ItemMissing = 4, NoSelection = 5, NoChanges = 6,
                      CleanWorkingCopy = 7 };

    static TSPlaceholderViewController *newViewController();

    int placeholderViewControllerMode() const { return m_mode; }
    void setPlaceholderViewControllerMode(int mode) { m_mode = mode; }

private:
    TSPlaceholderViewController();

    int m_mode = 0;
};
