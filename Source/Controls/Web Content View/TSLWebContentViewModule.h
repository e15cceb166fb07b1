#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web page inside a window, as the program drives it. Only https pages
// and the program's own resources (qrc) load; anything else is refused.
// The page gets no bridge to the program. The view follows its palette: the
// page's background is the window's, and the page's root element carries
// data-appearance="dark" or "light", which the program's own pages style
// themselves by. Main thread only.
class TSLWebContentView : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void load(const QUrl &url) = 0;
    // The address shown; empty before the first load.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // Added to every page the view shows from now on, once its document is read.
    virtual void addStyleSheet(const QString &styleSheet) = 0;
};

// What the view tells its owner.
struct TSLWebContentViewHandlers
{
    // A link the user clicked: whether the page follows it (false: the page
    // stays where it is). None follows every link the view may load.
    std::function<bool(const QUrl &url)> clickedLink;
    // Each load of the page that ended, loaded or not.
    std::function<void()> loadFinished;
};

// The web content view's module (TSWebContentView), the only code that links
// Qt WebEngine; TSLMakeWebContentView() loads it. Its one exported function
// makes the view.
inline constexpr char TSLWebContentViewMakerSymbol[] = "TSLMakeWebContentViewInModule";
using TSLWebContentViewMaker = TSLWebContentView *(*)(QWidget *parent, TSLWebContentViewHandlers handlers);
