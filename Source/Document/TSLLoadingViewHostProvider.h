#pragma once

class QWidget;

// A view controller that offers a view in which loading badges are shown
// above its content; the image scopes look for the nearest one among their
// ancestors. Main thread only.
class TSLLoadingViewHostProvider
{
public:
    virtual ~TSLLoadingViewHostProvider() = default;
    // Null while there is no host view.
    virtual QWidget *loadingViewHost() const = 0;
};
