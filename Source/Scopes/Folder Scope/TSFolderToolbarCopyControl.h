#pragma once

#include "TSToolbarSegmentedControl.h"

// The copy button of a folder comparison's bottom toolbar: a momentary
// segmented control of one segment that sends copyFolderScopeFiles and looks
// filled while there is something to copy (active). Owned by the toolbar's
// copy item; main thread only.
class TSFolderToolbarCopyControl : public TSToolbarSegmentedControl
{
    Q_OBJECT

public:
    explicit TSFolderToolbarCopyControl(QWidget *parent = nullptr);

    bool active() const { return m_active; }
    // Passes a changed value to every segment.
    void setActive(bool active);

private:
    bool m_active = false;
};
