#pragma once

#include "TSDataRep.h"
#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TSDeferredText;
class TSLSyntaxHighlightingInformation;

// The property names of a text rep, as bindings and observers name them.
inline const QString TSTextRepStringKey = QStringLiteral("text");
inline const QString TSTextRepTextKey = QStringLiteral("text");
inline const QString TSTextRepMergedStringKey = QStringLiteral("mergedText");
// The name of the change that textRepMergedDataDidChange() announces.
inline const QString TSTextRepMergedDataDidChangeNotification
    = QStringLiteral("TSTextRepMergedDataDidChangeNotification");
// The name of the change that syntaxHighlightingInformationDidBecomeAvailable() announces.
inline const QString TSLSyntaxHighlightingInformationDidBecomeAvailableNotification
    = QStringLiteral("TSLSyntaxHighlightingInformationDidBecomeAvailableNotification");

// One text of a comparison: the text as loaded, the merged text that the
// user builds by choosing changes, and the line break that the file ends
// with. The application's text views show every text with a line feed in
// front and the trailing line break appended (the mutated form); while
// returnsMutatedString() is set, text() and mergedText() answer that form and
// setMergedText() takes it back, so that view ranges and the markers'
// mutated ranges line up.
//
// Owned through std::shared_ptr. Used from one thread at a time: the mutated
// forms are cached without a lock.
class TSTextRep : public QObject, public TSDataRep
{
    Q_OBJECT

public:
    // The text is the string (empty for a null one); the merged text starts as the same text.
    explicit TSTextRep(const QString &string = QString());
    // A text made when first read; its length is known before. Shared with
    // the rep's copies, so that the text is made once for all of them.
    explicit TSTextRep(std::shared_ptr<TSDeferredText> deferredText);
    ~TSTextRep() override;

    // The stored text, or its mutated form while returnsMutatedString() is set.
    QString text() const;
    // The length of text(), without making the mutated form.
    qsizetype textLength() const;
    QString mergedText() const;
    const QString &rawText() const
    {
        takeDeferredText();
        return m_text;
    }
    const QString &rawMergedText() const
    {
        takeDeferredText();
        return m_mergedText;
    }

    // Announces nothing. Highlighting results of the old text are dropped,
    // so that the next request colours the new one.
    void setText(const QString &text);
    // While returnsMutatedString() is set the string must be in mutated form
    // (a line feed, the merged text, then the trailing line break); anything
    // else is refused: false, and the rep is left as it was. A stored merged
    // text is announced with textRepMergedDataDidChange(), before this returns.
    [[nodiscard]] bool setMergedText(const QString &mergedText);
    // Replaces length characters at position of mergedText() (in its
    // mutated form while returnsMutatedString() is set) in place, without
    // building the whole text anew; refused like setMergedText() when the
    // result would not be in mutated form. Announced the same way. While the
    // text is not made yet the replacement is only recorded, and made with it.
    [[nodiscard]] bool replaceMergedCharacters(qsizetype position, qsizetype length, const QString &string);
    // Whether the text is still to be made on its first read.
    bool isTextDeferred() const { return m_deferredText != nullptr; }
    // The merged text becomes the stored text again, announced like
    // setMergedText(); a text not yet made is not made for it.
    void resetMergedText();

    // Appended in the mutated form; null or empty for none.
    const QString &trailingLineBreakString() const { return m_trailingLineBreakString; }
    void setTrailingLineBreakString(const QString &trailingLineBreakString);

    bool returnsMutatedString() const { return m_returnsMutatedString; }
    void setReturnsMutatedString(bool returnsMutatedString) { m_returnsMutatedString = returnsMutatedString; }

    // The line table of the mutated form that adoptMutatedString() took,
    // counted on the calling thread (the importer's), so that the view that
    // shows the text does not count a large file's lines on the main thread.
    // Nothing without an adopted mutated form; dropped with it.
    void countLinesOfMutatedText();
    // The same, with the table counted elsewhere from the mutated form that
    // adoptMutatedString() took.
    void adoptLineRangesOfMutatedText(VLLineRangeTable lineRanges);
    // The table counted for exactly this string (the same memory, not merely
    // equal text), handed over once; empty otherwise.
    VLLineRangeTable takeLineRangesOfText(const QString &text);

    // The file name by which the highlighting language is chosen; null for none.
    const QString &logicalFilename() const { return m_logicalFilename; }
    void setLogicalFilename(const QString &logicalFilename) { m_logicalFilename = logicalFilename; }

    // Same object, or the same class with equal stored texts; the merged
    // text and the trailing line break do not count.
    virtual bool isEqual(const TSTextRep &other) const;
    bool isEqualToTextRep(const TSTextRep &other) const;
    // Of the stored text; in-process only (string hashes are seeded per run).
    virtual size_t hash() const;

    // A rep of the same class with the text, merged text, trailing line break
    // and mutated flag of this one; the logical file name is not copied.
    std::shared_ptr<TSTextRep> copy() const;

    // Syntax highlighting. Called on the main thread; the colouring itself
    // runs on HighlightSyntaxQueue() and results come back to the main thread.
    //
    // Large files wanting no highlighting and plain text have no canonical type.
    QString canonicalHighlightTypeIfWantingHighlighting(const QString &type) const;
    // Starts colouring the text unless its canonical type was already
    // requested since the text was set; whether work was started.
    bool requestHighlightingInformationForType(const QString &type);
    // Colours the merged text after the delay; a later trigger supersedes it.
    void triggerMergedHighlightingForType(const QString &type, double delaySeconds);
    // Files the result under its syntax type and announces it (asynchronously, even when nothing was filed).
    void addSyntaxHighlightingInformation(std::shared_ptr<TSLSyntaxHighlightingInformation> information);
    // The result for the type's canonical type, else a related one, else any; null when there is none.
    std::shared_ptr<TSLSyntaxHighlightingInformation>
    highlightingInformationForPreferredType(const QString &type) const;
    // Every result filed, by syntax type, in the order they were filed.
    const QList<std::pair<QString, std::shared_ptr<TSLSyntaxHighlightingInformation>>> &
    highlightingInformationByType() const
    {
        return m_highlightingInformationByType;
    }

    // Large texts are not highlighted unless the user asks; subclasses that know their size say so.
    virtual bool isLargeFile() const { return false; }
    virtual bool userWantsHighlightingExplicitly() const { return false; }

    // For logs: class, address, the text escaped and cut to 100 units, the
    // mutated flag and the length of the trailing line break.
    virtual QString description() const;

signals:
    // TSTextRepMergedDataDidChangeNotification, emitted on the thread that stored the merged text.
    void textRepMergedDataDidChange(TSTextRep *textRep);
    // TSLSyntaxHighlightingInformationDidBecomeAvailableNotification, always emitted on the main thread.
    void syntaxHighlightingInformationDidBecomeAvailable(TSTextRep *textRep);

protected:
    // Takes a text already in mutated form with a line feed at both ends
    // (a line feed, the text, the trailing line break "\n"): the stored and
    // merged texts share the string's memory and the mutated form is the
    // string itself, so that a large file is held once.
    void adoptMutatedString(const QString &mutated);

    // A fresh rep of the receiver's class, for copy().
    virtual std::shared_ptr<TSTextRep> makeEmptyCopy() const;
    // Gives the copy what copy() promises; a subclass adds its own fields.
    virtual void copyFieldsTo(TSTextRep &copy) const;
    // Text put in before the description's closing ">".
    virtual QString descriptionDetails() const;

private:
    QString mutatedForm(const QString &stored) const;
    bool isInMutatedForm(const QString &string) const;
    void dropCaches();
    void takeDeferredText() const
    {
        if (m_deferredText)
            adoptDeferredText();
    }
    void adoptDeferredText() const;

    // Both filled from m_deferredText on the first read, which may be a const one.
    mutable QString m_text;
    mutable QString m_mergedText;
    // Until the text is made, with the merged text's replacements made
    // meanwhile, in order (stored-text positions), and its length after them.
    struct PendingReplacement
    {
        qsizetype start;
        qsizetype length;
        QString string;
    };
    mutable std::shared_ptr<TSDeferredText> m_deferredText;
    mutable std::vector<PendingReplacement> m_pendingMergedReplacements;
    qsizetype m_pendingMergedLength = 0;
    QString m_trailingLineBreakString;
    bool m_returnsMutatedString = false;
    QString m_logicalFilename;
    mutable std::optional<QString> m_cachedMutatedText;
    mutable std::optional<QString> m_cachedMutatedMergedText;

    // From countLinesOfMutatedText(): the text counted and its table.
    std::optional<std::pair<QString, VLLineRangeTable>> m_countedLines;

    // Results by syntax type, in the order they were first filed.
    QList<std::pair<QString, std::shared_ptr<TSLSyntaxHighlightingInformation>>> m_highlightingInformationByType;
    QSet<QString> m_requestedHighlightTypes;
    quint64 m_mergedHighlightingVectorClock = 0;
    // Moves on with every setText(), so that a result for an older text is dropped.
    quint64 m_textHighlightingGeneration = 0;
};
