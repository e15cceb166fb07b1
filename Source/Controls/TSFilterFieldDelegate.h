#pragma once

class TSFilterField;

// What a filter field tells its delegate: a toggle was clicked, the search
// button was clicked, or the user started searching. Main thread.
class TSFilterFieldDelegate
{
public:
    virtual ~TSFilterFieldDelegate() = default;
    virtual void filterFieldButtonAction(TSFilterField *) { }
    virtual void filterExtensionButtonAction(TSFilterField *) { }
    virtual void searchFieldDidStartSearching(TSFilterField *) { }
};
