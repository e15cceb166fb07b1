#pragma once

#include "TSLiveResizeScrollInfo.h"
#include "TSLiveResizeViewDelegate.h"
#include "TSTextSearchControllerResultsPresenter.h"
#include "TSViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <optional>

class QAction;
class TSObjectController;
class TSPlaceholderViewController;
class TSTextScopeViewerScope;
class TSTextScopeViewerTextViewController;
class TSTextSearchController;
class TSToolbarSegmentedControl;
class TSToolbarView;

// The single-file viewer's pane: the text pane or, for a missing file, the
// "Item Missing" placeholder; the file's text put into the text view and
// coloured by syntax (after the padding line feed); the four view-option
// buttons (syntax colouring, wrap long lines, line numbers, invisible
// characters) with the menu items that mirror them; the reading position
// kept over a live resize; and the viewer's search results. The viewer's
// data controller drives it. Main thread only.
class TSTextScopeViewerContainerViewController : public TSViewController,
                                                 public TSLiveResizeViewDelegate,
                                                 public TSTextSearchControllerResultsPresenter
{
    Q_OBJECT

public:
    enum ViewOptionSegment {
        SyntaxColoringSegment = 0,
        WrapLinesSegment = 1,
        LineNumbersSegment = 2,
        InvisiblesSegment = 3
    };

    explicit TSTextScopeViewerContainerViewController(QObject *parent = nullptr);
    ~TSTextScopeViewerContainerViewController() override;

    TSTextScopeViewerScope *scope() const { return m_scope; }
    void setScope(TSTextScopeViewerScope *scope) { m_scope = scope; }
    TSTextScopeViewerTextViewController *textViewController() const;
    QList<TSTextScopeViewerTextViewController *> textViewControllers() const;
    QWidget *initialFirstResponder() override;

    // The data controller's controllers (null to disconnect).
    void setPlainTextRepController(TSObjectController *controller) { m_plainTextRepController = controller; }
    void setFontController(TSObjectController *controller);
    void setThemeController(TSObjectController *controller);
    TSTextSearchController *textSearchController() const;
    void setTextSearchController(TSTextSearchController *controller);

    // Presentation, as the data controller asks for it.
    virtual void presentFileDeletedPlaceholder();
    virtual void presentLoadingPlaceholder() { }
    virtual void presentViewsForData();
    virtual void presentData();
    void applyHighlightingIfPossible();

    // View options.
    bool currentLineWrapState() const;
    void wrapLines(bool wraps);
    bool currentShowLineNumbersState() const;
    void setShowLineNumbers(bool shows);
    bool isCurrentlyShowingAllInvisibles() const;
    bool currentHideAllInvisiblesState() const { return !isCurrentlyShowingAllInvisibles(); }
    void setHideAllInvisibles(bool hide);
    void setShouldHighlightSyntax(bool highlight);
    // Colouring is on and the file's language is not plain text.
    bool highlightsSyntax() const;
    Q_INVOKABLE void syntaxColoringAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleLineWrapAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleShowLineNumbersAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleHideAllInvisiblesAction(QObject *sender = nullptr);
    Q_INVOKABLE void viewOptionsSegmentedControlAction(QObject * = nullptr) { }
    // A toggle item or a view-option segment gets its state; every item stays enabled.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    Q_INVOKABLE bool validateMenuItem(QAction *item) { return validateUserInterfaceItem(item); }
    // The view-option buttons, made once with their states.
    void setupToolbarControls();
    TSToolbarSegmentedControl *viewOptionsControl();
    // The viewer's strip: the view-option buttons at the leading end, nothing else.
    QList<QWidget *> leadingItemsForToolbar(TSToolbarView *toolbar);
    QList<QWidget *> centerItemsForToolbar(TSToolbarView *) { return {}; }
    QList<QWidget *> trailingItemsForToolbar(TSToolbarView *) { return {}; }

    // Scrolls the file's line into view (line 1 is the first) and takes the keyboard.
    void jumpToLine(qulonglong lineNumber);

    // TSTextSearchControllerResultsPresenter
    QVariant proposedSelectionForSearchResults(const QVariantList &results) override;
    QVariant proposedSelectionForSearchResults(const QVariantList &results,
                                               TSTextViewController *textViewController) override;
    void showSearchResults() override;
    void hideSearchResults() override;

    // TSLiveResizeViewDelegate
    void viewWillStartLiveResize(TSLiveResizeView *view) override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void updateViewOptionStates();
    void fontDidChange();
    void themeDidChange();
    void followSearchResults();
    void stopFollowingSearchResults();

    TSTextScopeViewerScope *m_scope = nullptr;
    QPointer<TSTextScopeViewerTextViewController> m_textViewController;
    QPointer<TSPlaceholderViewController> m_placeholderViewController;
    QPointer<TSObjectController> m_plainTextRepController;
    QPointer<TSObjectController> m_fontController;
    QPointer<TSObjectController> m_themeController;
    QPointer<TSTextSearchController> m_textSearchController;
    QList<QMetaObject::Connection> m_fontConnections;
    QList<QMetaObject::Connection> m_themeConnections;
    QList<QMetaObject::Connection> m_searchConnections;
    QMetaObject::Connection m_highlightingConnection;
    QPointer<TSToolbarSegmentedControl> m_viewOptionsControl;
    std::optional<TSLiveResizeScrollInfo> m_scrollInfo;
};
