#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class TSTextSearchController;
class TSTextSearchViewController;
class QWidget;
class VLTextView;

// The find bar of a scope that shows texts (a comparison, a merge or the
// single-file viewer): whether the bar shows (true once it has finished
// appearing, false once it has finished hiding), the find commands by the
// tags of their menu items, ending a search, and the application's one find
// string, which an open bar takes when its window becomes the active one.
// The scope owns it beside the bar's controller; main thread only.
class TSTextFindBar : public QObject
{
    Q_OBJECT

public:
    // The find commands' tags; 4 to 6 do nothing.
    enum FindPanelAction { ShowFindPanel = 1, FindNext = 2, FindPrevious = 3, SetFindString = 7 };

    // The bar's controller must have its search controller.
    explicit TSTextFindBar(TSTextSearchViewController *searchViewController, QObject *parent = nullptr);

    TSTextSearchViewController *searchViewController() const;
    bool isSearchViewVisible() const { return m_searchViewVisible; }
    void showSearchView(bool animated);
    void hideSearchView(bool animated);

    // The command of the tag. The focused text view (null when the keyboard
    // is elsewhere) gives its selection; the search source of its text (none
    // when it is no text of the scope) becomes the text searched.
    void performFindPanelAction(int tag, VLTextView *focusedTextView, std::optional<qulonglong> searchSource);
    // Hides the bar and ends the search, waiting for it; the scope then hides the results.
    void endSearch();
    // An open bar shows the application's find string and searches it; a
    // string already searched keeps its results and the current one.
    void windowDidBecomeActive();
    // Calls windowDidBecomeActive() whenever the view's window becomes the active one.
    void followWindowActivationOf(QWidget *view);
    // An open bar searches its field's string again (a new comparison came in).
    void updateSearchIfNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSTextSearchController *textSearchController() const;

    QPointer<TSTextSearchViewController> m_searchViewController;
    bool m_searchViewVisible = false;
};
