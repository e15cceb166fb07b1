#pragma once

#include <QObject>
#include <QString>

#include <memory>

class TSLSyntaxHighlightingInformation;
class TSTextABViewController;
class TSTextRep;

// Where a layout whose panes do not colour their own texts (the one-pane and
// merge layouts) takes its syntax colours from: the highlighting of each
// side's text rep and, in a merge, of the merged text, followed as it
// arrives. Owned by such a layout; main thread only.
class TSTextLayoutSyntaxColours final : public QObject
{
    Q_OBJECT

public:
    explicit TSTextLayoutSyntaxColours(TSTextABViewController &layout);

    // The syntax highlighting of side "A" or "B" for the document's content
    // type, when the side has been coloured.
    std::shared_ptr<TSLSyntaxHighlightingInformation> highlightingOfSide(const QString &comparisonIndex) const;
    // A merge layout's syntax colours now (the sides' through the layout's
    // applyHighlightingIfPossible(), the merged text's on the merged pane),
    // and again whenever the highlighting of a side or of the merged text arrives.
    void colourMergeAndFollowItsHighlighting();

private:
    // The document's content type that selects the syntax highlighting; empty without a scope.
    QString preferredContentTypeOfScope() const;
    void mergeHighlightingDidBecomeAvailable(TSTextRep *rep);

    TSTextABViewController &m_layout;
};
