#pragma once

#include "TSLWebContentViewModule.h"

// Makes a web content view. Qt WebEngine draws it: its libraries and its
// browser process are large, so they live in a module of their own that the
// first view made loads, never at start. Main thread only.
TSLWebContentView *TSLMakeWebContentView(QWidget *parent, TSLWebContentViewHandlers handlers);
