#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// The web content view's module (TSWebContentView), the only code that links
// Qt WebEngine; TSLMakeWebContentView() loads it. A link the user clicks is
// handed to the view's TSLWebContentClickedLink, which answers whether the
// page follows it (false: the page stays where it is).
using TSLWebContentClickedLink = std::function<bool(const QUrl &url)>;

// The module's one exported function; it makes the view.
inline constexpr char TSLWebContentViewMakerSymbol[] = "TSLMakeWebContentViewInModule";
using TSLWebContentViewMaker = QWidget *(*)(QWidget *parent, TSLWebContentClickedLink clickedLink);
