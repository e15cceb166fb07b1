#pragma once

#include "TSTextSearchSummaries.h"
#include "TSViewController.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;
class QGraphicsOpacityEffect;
class TSArrayController;
class TSTextSearchController;
class TSTextSearchField;

// The find bar, 30 points high, that slides in above a text layout: the
// search field, the control that chooses the text searched (A/B in a
// two-text comparison, A/Merged/B in a merge, Unified/Merged in the unified
// merge layout; none over one text), previous and next, and the summaries
// (which result of how many is current; how many the other texts hold,
// clickable to search there). It follows its search controller's results
// lists and source and sends it every request; it draws no results. Its
// host gives it the controller and the mode (1 one pane, 2 two, 3 a merge),
// shows and hides it and hears endSearchRequested. Main thread only.
class TSTextSearchViewController : public TSViewController
{
    Q_OBJECT
    Q_PROPERTY(QString primarySummaryString READ primarySummaryString NOTIFY summariesChanged)
    Q_PROPERTY(QString secondarySummaryString READ secondarySummaryString NOTIFY summariesChanged)

public:
    static constexpr int textSearchPaneHeight = 30;

    explicit TSTextSearchViewController(QObject *parent = nullptr);
    ~TSTextSearchViewController() override;

    TSTextSearchController *textSearchController() const;
    void setTextSearchController(TSTextSearchController *controller);
    qulonglong mode() const { return m_mode; }
    void setMode(qulonglong mode);

    TSTextSearchField *searchField() const { return m_searchField; }
    QString primarySummaryString() const;
    QString secondarySummaryString() const;
    TSTextSearchSourceControls visibleSourceControls() const;
    bool navigationControlEnabled() const;

    // Height 0 ↔ 30 with the opacity, animated or at once; the handler hears
    // whether the change finished (a later call retargets an unfinished one).
    void setHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler = {});
    bool isShown() const;
    void makeSearchFieldFirstResponderSelectingText(bool selectText);
    // What the bar does each time it appears: the shared find string in the field, searched.
    void prepareForAppearance();

    // The bar's commands (also the field's keys).
    void searchFieldAction(bool isFieldAction);
    void selectNextSearchResult();
    void selectPreviousSearchResult();
    void searchA();
    void searchB();
    void searchMerged();
    void searchUnified();
    void searchLeft();
    void searchRight();
    void secondarySummaryButtonAction();
    void tertiarySummaryButtonAction();
    void endSearch();
    // A command by name ("searchA", "searchUp", "endSearch", …); false for an unknown one.
    bool performCommand(const QByteArray &command);

    void removeObservations() override;

signals:
    void summariesChanged();
    // The bar asks its host to hide it and end the search.
    void endSearchRequested();

protected:
    void loadView() override;
    void viewDidLoad() override;
    virtual void beep();

private:
    TSTextSearchSummaryState summaryState() const;
    void observeTextSearchController();
    void searchStateDidChange();
    void setSearchSource(qulonglong source);
    void sourceButtonClicked(int source);
    void updateSubviews();

    QPointer<TSTextSearchController> m_textSearchController;
    QList<QMetaObject::Connection> m_controllerConnections;
    qulonglong m_mode = 0;
    QPointer<TSTextSearchField> m_searchField;
    QPointer<QWidget> m_normalSourceControl;
    QPointer<QWidget> m_mergeSourceControl;
    QPointer<QWidget> m_unifiedSourceControl;
    QList<QPointer<QToolButton>> m_sourceButtons;
    QPointer<QToolButton> m_previousButton;
    QPointer<QToolButton> m_nextButton;
    QPointer<QLabel> m_primarySummaryLabel;
    QPointer<QPushButton> m_secondarySummaryButton;
    QPointer<QPushButton> m_tertiarySummaryButton;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
    QPointer<QVariantAnimation> m_animation;
    std::function<void(bool)> m_pendingCompletionHandler;
    bool m_targetHidden = true;
};
