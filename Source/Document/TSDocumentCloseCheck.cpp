/*
 * Decides, through callbacks, whether a document may close, and removes it when its window asked
 * for that. The check runs in stages: the active scope may refuse, a running text save is waited
 * for, and then an edited document gets its prompt. The same completion is handed from stage to
 * stage, so the answer can come at once or long after the call has returned. Callbacks that wait
 * hold a QPointer, since the check or the document may be gone by then. An open refusal is shared
 * state: either its alert's button or saveErrorHasBeenResolved settles it.
 */
#include "TSDocumentCloseCheck.h"

#include "TSDocumentController.h"
#include "TSDocumentPromptTexts.h"
#include "TSDocumentSaver.h"
#include "TSScopeCloseError.h"
#include "TSScopeViewControlling.h"

TSDocumentCloseCheck::TSDocumentCloseCheck(TSDocument &document)
    : QObject(&document)
    , m_document(document)
{
}

void TSDocumentCloseCheck::closeAfterCheck()
{
    QPointer<TSDocument> document(&m_document);
    const auto check = [this](std::function<void(bool)> completion) {
        if (m_editsDiscardedForQuit)
            completion(true);
        else
            m_document.canCloseDocument(std::move(completion));
    };
    check([document](bool shouldClose) {
        TSDocumentController &controller = TSDocumentController::sharedDocumentController();
        // A removed document lives on until its deferred deletion, so the pointer alone does not
        // show that another close got there first; the list does.
        if (!document || !shouldClose || !controller.documents().contains(document.data()))
            return;
        controller.removeDocument(document);
    });
}

void TSDocumentCloseCheck::runCloseCheck(std::function<void(bool)> completion)
{
    if (m_document.isDocumentEdited())
        TSDocumentController::sharedDocumentController().selectDocument(&m_document);
    TSScopeViewControlling *scope = m_document.windows().activeScopeViewController();
    TSScopeCloseError refusal;
    if (!scope || scope->canCloseWithError(&refusal)) {
        continueCloseCheck(std::move(completion));
        return;
    }
    // The scope's first option lets it go on (the close waits); the
    // other lets it stop, after which the close goes on.
    QPointer<TSDocumentCloseCheck> self(this);
    // Set before the alert shows, this also marks the refusal as still open; whoever empties it
    // first gives the answer.
    m_closeRefusalResolved = [self, completion] {
        if (self)
            self->continueCloseCheck(completion);
    };
    const QStringList options = refusal.recoveryOptions;
    // The buttons carry the options in reverse, so button 0 stands for option 1 and button 1 for
    // option 0.
    const TSDocument::AlertTexts texts{
        refusal.description, refusal.recoverySuggestion, {options.value(1), options.value(0)}};
    const auto attempt = refusal.attemptRecovery;
    m_closeRefusalAlert = m_document.runAlert(QMessageBox::Critical, texts, [self, attempt, completion](int button) {
        if (!self || !self->m_closeRefusalResolved)
            return;
        if (button == 0) {
            // Emptied before the attempt, so a report the attempt sets off cannot answer the
            // completion again.
            self->m_closeRefusalResolved = nullptr;
            completion(false);
            if (attempt)
                attempt(1);
            return;
        }
        if (attempt)
            attempt(0);
        // A scope that stopped at once lets the close go on now; else its
        // report that the reason went away does.
        TSScopeViewControlling *scope = self->m_document.windows().activeScopeViewController();
        if (!scope || scope->canCloseWithError(nullptr))
            self->saveErrorHasBeenResolved();
    });
}

void TSDocumentCloseCheck::saveErrorHasBeenResolved()
{
    // Taken out before the alert closes, so the alert's own answer finds nothing to do, and a
    // second report does nothing.
    const std::function<void()> resolved = std::exchange(m_closeRefusalResolved, nullptr);
    if (!resolved)
        return;
    if (m_closeRefusalAlert)
        m_closeRefusalAlert->close();
    resolved();
}

void TSDocumentCloseCheck::continueCloseCheck(std::function<void(bool)> completion)
{
    if (m_document.saver().isSavingText()) {
        // The running save decides whether anything is left unsaved to ask about.
        QPointer<TSDocumentCloseCheck> self(this);
        // Starts over after the save instead of going on, so that the edited state is read afresh.
        m_document.saver().afterTextSave([self, completion] {
            if (self)
                self->continueCloseCheck(completion);
            else
                completion(true);
        });
        return;
    }
    if (!m_document.isDocumentEdited()) {
        completion(true);
        return;
    }
    QPointer<TSDocumentCloseCheck> self(this);
    // Button 0 saves, and the save's result is the answer: a save that reports false keeps the
    // document open. Button 1 closes without saving; button 2 or a negative index refuses.
    m_document.runAlert(QMessageBox::Warning, TSDocumentPromptTexts(m_document).closeAlertTexts(),
                        [self, completion](int button) {
                            if (!self || button == 2 || button < 0) {
                                completion(false);
                                return;
                            }
                            if (button == 1) {
                                completion(true);
                                return;
                            }
                            self->m_document.saveDocument([completion](bool saved) { completion(saved); });
                        });
}
