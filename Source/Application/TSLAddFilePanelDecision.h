#pragma once

// What the add-file command samples when it runs, and how it then shows its
// panel and where the chosen files go. A plain request is neither sent with
// Alt held nor from a toolbar item. Values; any thread.
struct TSLAddFileRequest
{
    bool alternateHeld = false;
    bool fromToolbarItem = false;
    bool welcomeWindowInFront = false;
    // The main window's controller has a document that is not empty.
    bool frontDocumentHasContent = false;
    bool hasMainWindow = false;
};

struct TSLAddFilePanelDecision
{
    // The "new comparison" checkbox is shown, cleared, and decides where the files go.
    bool showsNewDocumentCheckbox = false;
    // Without the checkbox: the files go into a new comparison, else into
    // the most recently used one (or a new one when there is none).
    bool newDocument = false;
    // Application-modal; otherwise modal for the main window only.
    bool applicationModal = true;
};

TSLAddFilePanelDecision TSLAddFilePanelDecisionForRequest(const TSLAddFileRequest &request);
