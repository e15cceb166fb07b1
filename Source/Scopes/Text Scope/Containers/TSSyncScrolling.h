#pragma once

class TSSyncScrollController;

// A scroll view that takes part in synchronised scrolling: it knows the
// controller that moves it with its siblings (held weakly). Main thread only.
class TSSyncScrolling
{
public:
    virtual ~TSSyncScrolling() = default;

    virtual TSSyncScrollController *syncScrollController() const = 0;
    virtual void setSyncScrollController(TSSyncScrollController *controller) = 0;
};
