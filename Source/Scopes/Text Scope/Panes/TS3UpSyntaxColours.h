#pragma once

#include "TSTextRep.h"

#include <QString>

#include <initializer_list>
#include <memory>

class TSLSyntaxHighlightingInformation;
class TSObjectController;
class TSTextViewController;
class VLTextStorage;

// Where a merge's panes take their syntax colours from. Panes A, B and the
// merged pane show their rep's text after one padding line feed, so each
// copies its rep's highlighting whole, one character on; the merged text's
// highlighting follows its edits, made again after they settle. Main thread
// only.
class TS3UpSyntaxColours
{
public:
    // The rep's highlighting for the content type, when it holds a highlighted text; else null.
    static std::shared_ptr<TSLSyntaxHighlightingInformation> highlightingOfRep(TSTextRep *rep,
                                                                               const QString &contentType);
    // The rep held by the controller (a side's text rep).
    static std::shared_ptr<TSTextRep> repOfController(const TSObjectController *controller);
    // Replaces the storage's style classes with the highlighting's, one character on.
    static void copyIntoPane(TSLSyntaxHighlightingInformation &highlighting, VLTextStorage &storage);
    // The merged pane in the colours of the merged text's highlighting, when there is one.
    static void colourMergedPane(TSTextViewController &pane, const TSObjectController *mergedRepController,
                                 const QString &contentType);
    // The receiver's handler hears each rep that announces its highlighting; connected once per rep.
    template <typename Receiver>
    static void observeHighlighting(std::initializer_list<TSTextRep *> reps, Receiver *receiver,
                                    void (Receiver::*handler)(TSTextRep *))
    {
        for (TSTextRep *rep : reps) {
            if (rep)
                QObject::connect(rep, &TSTextRep::syntaxHighlightingInformationDidBecomeAvailable, receiver, handler,
                                 Qt::UniqueConnection);
        }
    }
};
