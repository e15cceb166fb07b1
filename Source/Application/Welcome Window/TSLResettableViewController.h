#pragma once

// A welcome page that goes back to its start when its sidebar row is chosen
// again (the blog's home page, the repositories' list). Main thread only.
class TSLResettableViewController
{
public:
    virtual ~TSLResettableViewController() = default;
    virtual void resetContent() = 0;
};
