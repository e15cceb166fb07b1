#pragma once

class TSLWelcomeWindowContext;

// A controller of the welcome window that wants the window's context; the
// window, its controller, split view and tab view hand it over whenever they
// meet such a controller. The context is not owned. Main thread only.
class TSLWelcomeContext
{
public:
    virtual ~TSLWelcomeContext() = default;
    virtual void setWelcomeContext(TSLWelcomeWindowContext *context) = 0;
};
