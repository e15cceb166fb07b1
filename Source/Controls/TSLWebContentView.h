#pragma once

#include "TSLWebContentViewModule.h"

// A view that shows a web page inside a window. Qt WebEngine draws it: its
// libraries and its browser process are large, so they live in a module of
// their own that the first view made loads, never at start. The view loads
// what its "url" property is set to; only https pages and the program's own
// resources (qrc) load, anything else is refused. A clicked link is handed
// to `clickedLink` first. The page gets no bridge to the program. Main
// thread only.
QWidget *TSLMakeWebContentView(QWidget *parent, TSLWebContentClickedLink clickedLink);
