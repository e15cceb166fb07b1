#pragma once

#include "VLSearchOperation.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class TSArrayController;
class TSTextSearchControllerResultsPresenter;
class VLOperationQueue;

// Keys of the user info of a find request (every key optional).
// Boolean: a new search shows its results when they arrive; the same string
// again steps to the next result (the previous one while Shift is held).
inline const QString TSTextSearchControllerShowSearchResultsOnCompletionKey
    = QStringLiteral("TSTextSearchControllerShowSearchResultsOnCompletionKey");
// Boolean: Return or Enter in the search field; beeps when text A or B is current and has no match.
inline const QString TSTextSearchFieldActionKey = QStringLiteral("TSTextSearchFieldActionKey");
// VLRange value: the result to select after a new search instead of the presenter's proposal.
inline const QString TSTextSearchControllerInitialSelectionRangeKey
    = QStringLiteral("TSTextSearchControllerInitialSelectionRangeKey");

// The texts' keys in a delivery of results.
inline const QString TSTextSearchResultsA = QStringLiteral("TSTextSearchResultsA");
inline const QString TSTextSearchResultsB = QStringLiteral("TSTextSearchResultsB");
inline const QString TSTextSearchResultsMerged = QStringLiteral("TSTextSearchResultsMerged");
inline const QString TSTextSearchResultsUnified = QStringLiteral("TSTextSearchResultsUnified");

inline const QString TSTextSearchControllerSearchQueueName
    = QStringLiteral("app.tessellarium.text-scope.textSearchController.searchQueue");
// Context entry of the results' replacement: true when the panes should not
// scroll to the selection that the replacement makes.
inline const QString TSTextSearchIgnoreSelectionChangeContextKey = QStringLiteral("ignoreSelectionChange");

// The text whose results are told beside the current text's: B beside A
// (the merged text in a merge), A beside B and the merged text, the merged
// text beside the unified text and the unified text beside the merged one.
qulonglong TSTextSearchSourceNamedBeside(qulonglong searchSource, qulonglong searchMode);

// The find engine of a text scope or viewer: it keeps a copy of each text
// (A, B, the unified and the merged text, each padded with a leading line
// feed and its trailing line break, which never match), searches the texts
// that the current layout shows for one literal string, ignoring case and
// diacritics, and keeps one results list per text. The search source says
// which text and list are current: 0 A, 1 B, 2 the merged text of a
// three-pane merge, 3 the unified text, 4 the merged text beside the unified
// text. The search mode says which texts exist: 0 none, 1 the unified text,
// 2 A and B, 3 those of a merge plus the merged text.
//
// Searches run one at a time on the controller's own serial queue, a newer
// one cancelling the older; the texts of one search are searched side by
// side. Only the last search started applies its results, on the main
// thread. Steps through the results queue behind any running search and
// never block the main thread. Main thread only.
class TSTextSearchController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qulonglong searchSource READ searchSource WRITE setSearchSource NOTIFY searchSourceChanged)
    Q_PROPERTY(bool searchingIsEnabled READ searchingIsEnabled NOTIFY searchingIsEnabledChanged)
    Q_PROPERTY(QObject *resultsControllerA READ resultsControllerA CONSTANT)
    Q_PROPERTY(QObject *resultsControllerB READ resultsControllerB CONSTANT)
    Q_PROPERTY(QObject *resultsControllerUnified READ resultsControllerUnified CONSTANT)
    Q_PROPERTY(QObject *resultsControllerMerged READ resultsControllerMerged CONSTANT)

public:
    explicit TSTextSearchController(QObject *parent = nullptr);
    // Cancels the searches and waits for them.
    ~TSTextSearchController() override;

    TSArrayController *resultsControllerA() const { return m_resultsControllerA; }
    TSArrayController *resultsControllerB() const { return m_resultsControllerB; }
    TSArrayController *resultsControllerUnified() const { return m_resultsControllerUnified; }
    TSArrayController *resultsControllerMerged() const { return m_resultsControllerMerged; }
    // The list of the current source; null until a source or presenter is set, and for a source above 4.
    TSArrayController *currentResultsController() const { return m_currentResultsController; }

    // Null (none) or a text. Handing a setter the string it holds does
    // nothing; another one refreshes the search in the next event-loop turn
    // when results are applied and the current search covers that text.
    const QString &stringA() const { return m_stringA; }
    void setStringA(const QString &string);
    const QString &stringB() const { return m_stringB; }
    void setStringB(const QString &string);
    const QString &mergedString() const { return m_mergedString; }
    void setMergedString(const QString &string);
    const QString &unifiedString() const { return m_unifiedString; }
    void setUnifiedString(const QString &string);
    void setTrailingLineBreakStringA(const QString &string) { m_trailingLineBreakStringA = string; }
    void setTrailingLineBreakStringB(const QString &string) { m_trailingLineBreakStringB = string; }
    void setTrailingLineBreakStringMerged(const QString &string) { m_trailingLineBreakStringMerged = string; }
    void setTrailingLineBreakStringUnified(const QString &string) { m_trailingLineBreakStringUnified = string; }

    qulonglong searchMode() const { return m_searchMode; }
    void setSearchMode(qulonglong mode);
    bool searchingIsEnabled() const;

    qulonglong searchSource() const { return m_searchSource; }
    // Notifies only a change.
    void setSearchSource(qulonglong source);
    // "A" 0, "B" 1, "Merged" 2, "Unified" 3, any other key 0; a null key changes nothing.
    void setSearchSourceWithComparisonIndex(const QString &comparisonIndex);

    TSTextSearchControllerResultsPresenter *searchResultsPresenter() const { return m_presenter; }
    // Not owned: the layout clears itself before it goes.
    void setSearchResultsPresenter(TSTextSearchControllerResultsPresenter *presenter);

    // The string of the last applied search; null before the first and after a cancel.
    const QString &searchString() const { return m_searchString; }
    const QString &initiatedSearchString() const { return m_initiatedSearchString; }

    // A find request: the string of the applied search again steps (with
    // the show key) instead of searching; any other string starts a search.
    void performSearchWithString(const QString &string, const QVariantMap &userInfo = {});
    // Starts a search of the current source's texts; a null string does nothing.
    void actuallyPerformSearchWithString(const QString &string, const QVariantMap &userInfo = {});
    void refreshSearch();
    // One refreshSearch in the next event-loop turn, however often called before it.
    void coalescedRefreshSearch();

    // One text's search: from after its leading line feed up to its trailing
    // line break (nothing for a text shorter than both); none for a null text.
    static std::shared_ptr<VLSearchOperation>
    searchOperationWithString(const QString &text, const QString &trailingLineBreakString, const QString &searchString);
    std::shared_ptr<VLSearchOperation> unifiedSearchOperationWithSearchString(const QString &searchString) const;
    std::shared_ptr<VLSearchOperation> mergedSearchOperationWithSearchString(const QString &searchString) const;

    // Step the current list once every search queued before has applied.
    // When the current text has no result, the step goes to the text the
    // summary names beside it ("No results in A. 1 in B."), which becomes
    // current.
    void selectNext();
    void selectPrevious();
    // Beeps when the list is current, belongs to source A or B, and is
    // empty, as is the list of the text named beside it.
    void beepIfNoMatchesForController(TSArrayController *resultsController);
    // Drops every search and its results, empties the lists and hides them.
    void cancelCurrentSearchAndWaitForOperationsToFinish();

signals:
    void searchSourceChanged();
    void searchingIsEnabledChanged();

protected:
    virtual void beep();
    virtual bool shiftKeyIsDown() const;

private:
    // A text's results and the list that takes them, for each text searched.
    struct Delivery
    {
        QHash<QString, QVariantList> results;
        QHash<QString, TSArrayController *> resultsControllers;
    };

    TSArrayController *newArrayController();
    void configureCurrentResultsController();
    TSArrayController *resultsControllerOfSource(qulonglong source) const;
    void updateSearchingIsEnabled();
    void queueStep(int direction);
    void updateSearchResults(const Delivery &delivery, const QString &string, const QVariantMap &userInfo,
                             quint64 cancelGeneration);

    std::unique_ptr<VLOperationQueue> m_searchQueue;
    QTimer m_refreshTimer;
    TSArrayController *m_resultsControllerA = nullptr;
    TSArrayController *m_resultsControllerB = nullptr;
    TSArrayController *m_resultsControllerUnified = nullptr;
    TSArrayController *m_resultsControllerMerged = nullptr;
    TSArrayController *m_currentResultsController = nullptr;
    TSTextSearchControllerResultsPresenter *m_presenter = nullptr;
    qulonglong m_searchSource = 0;
    qulonglong m_searchMode = 0;
    bool m_searchingIsEnabled = false;
    QString m_stringA;
    QString m_stringB;
    QString m_unifiedString;
    QString m_mergedString;
    QString m_trailingLineBreakStringA;
    QString m_trailingLineBreakStringB;
    QString m_trailingLineBreakStringUnified;
    QString m_trailingLineBreakStringMerged;
    QString m_searchString;
    QString m_initiatedSearchString;
    // Counts the cancels, so that results already on their way to the main
    // thread when a cancel ran are dropped when they arrive.
    quint64 m_cancelGeneration = 0;
};
