#pragma once

#include <QList>
#include <QString>

#include <functional>

class TSDocument;
class TSMainWindow;

// The review of unsaved edits before the application quits or a window of
// tabs closes: each edited document in turn is brought forward and the user
// chooses to save its edits, discard them or cancel. The quit (or the close)
// goes ahead only when every edited document was saved or its edits
// deliberately discarded; a cancel or a save that fails stops the review and
// keeps every document open as it was. Main thread only.
class TSApplicationTerminationReview
{
public:
    enum Answer { Save, DontSave, Cancel };

    using Ask = std::function<Answer(TSDocument *document)>;
    using SaveDocument = std::function<bool(TSDocument *document)>;

    // True when the application may quit; then each document whose edits
    // were discarded closes without asking again. Documents without edits
    // are not asked about.
    static bool reviewEditedDocuments(const QList<TSDocument *> &documents, const Ask &ask, const SaveDocument &save);

    // The review of the documents the tabs show, asked on screen, before a
    // window of tabs closes; true when every tab may close.
    static bool reviewTabsBeforeClose(const QList<TSMainWindow *> &tabs);

    // Saves the document (a changeset: every edited file of its items) and
    // waits for the save's answer, which may come from a panel; false when
    // it was not saved.
    static bool saveDocumentAndWait(TSDocument *document);

    // The application-modal question for one document, on its window: the
    // document's own close prompt, which names the edited files.
    static Answer askAboutDocument(TSDocument *document);
};
