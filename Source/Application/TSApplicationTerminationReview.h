#pragma once

#include <QList>
#include <QString>

#include <functional>

class TSDocument;

// The review of unsaved edits before the application quits: each edited
// document in turn is brought forward and the user chooses to save its edits,
// discard them or cancel the quit. The quit goes ahead only when every edited
// document was saved or its edits deliberately discarded; a cancel or a save
// that fails stops the review and keeps the application running, with every
// document as it was. Main thread only.
class TSApplicationTerminationReview
{
public:
    enum Answer { Save, DontSave, Cancel };

    static inline const QString MessageFormat = QStringLiteral("Do you want to save the changes you made in “%1”?");
    static inline const QString InformativeText = QStringLiteral("Your changes will be lost if you don't save them.");
    static inline const QString SaveButtonTitle = QStringLiteral("Save");
    static inline const QString DontSaveButtonTitle = QStringLiteral("Don't Save");
    static inline const QString CancelButtonTitle = QStringLiteral("Cancel");

    using Ask = std::function<Answer(TSDocument *document)>;
    using SaveDocument = std::function<bool(TSDocument *document)>;

    // True when the application may quit. Documents without edits are not asked about.
    static bool reviewEditedDocuments(const QList<TSDocument *> &documents, const Ask &ask, const SaveDocument &save);

    // The application-modal question for one document, on its window.
    static Answer askAboutDocument(TSDocument *document);
};
