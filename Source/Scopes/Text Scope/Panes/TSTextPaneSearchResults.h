#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

class TSArrayController;
class TSTextSearchResultsViewController;
class TSTextViewController;

// One text pane's share of a text search: it follows one results list of
// the search, lays the results overlay over the pane's text while a layout
// shows the search, and scrolls to the current result. A child of its pane,
// which it serves; main thread only.
class TSTextPaneSearchResults : public QObject
{
    Q_OBJECT

public:
    explicit TSTextPaneSearchResults(TSTextViewController &pane);

    // The results list of the text search that the pane follows (null for
    // none): its results and current result become the pane's.
    void followSearchResultsList(TSArrayController *list);
    // The overlay that dims the text and marks the results while a layout shows a search; null otherwise.
    TSTextSearchResultsViewController *overlayViewController() const;
    // Lays the overlay over the text, or only changes whether it shows the
    // results (true) or dims the whole pane (false).
    void showOverlay(bool showsResults);
    void hideOverlay();
    void scrollToCurrentResult();
    // Scrolls the result into view without selecting it; nothing for an index outside the results.
    void scrollToResultAtIndex(qsizetype index);
    // The first of the results that is not before the pane's first visible
    // character (a VLRange value); invalid when there is none.
    QVariant proposedSelection(const QVariantList &results) const;

    // From the pane's view loading on, the overlay follows the pane's results
    // and current result; a step that went round the end and moved the text
    // asks for the looped overlay.
    void followPaneResults();
    // A click in the text, which hides the search results.
    void textWasClicked();
    // Takes the overlay down and follows nothing more.
    void removeObservations();

signals:
    // The interaction overlay of the type (1 looped to the first result, 3 to the last).
    void interactionOverlayRequested(int type);
    void hideSearchResultsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOverlay();
    void currentResultDidChange();

    TSTextViewController &m_pane;
    QPointer<TSTextSearchResultsViewController> m_overlayViewController;
    QPointer<TSArrayController> m_searchResultsList;
    QList<QMetaObject::Connection> m_searchResultsListConnections;
    QList<QMetaObject::Connection> m_paneResultsConnections;
};
