#pragma once

class QThreadPool;

// The process's pool for syntax colouring ("SyntaxHighlightQueue"), apart
// from every other pool so that waiting colourings block nothing else. Made
// on first use; any thread.
QThreadPool *HighlightSyntaxQueue();
