#pragma once

#include "TSChangesetFileNavigation.h"
#include "TSChangesetFileStepperDelegate.h"
#include "TSLJumpToLineViewControllerDelegate.h"
#include "TSScopeViewController.h"
#include "TSTextScopeViewerScope.h"
#include "TSTextToolbarViewControllerDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QAction;
class TSChangesetFileStepperToolbarItem;
class TSChangesetFileStepperViewController;
class TSLJumpToLineViewController;
class TSTextFindBar;
class TSTextScopeContainerView;
class TSTextScopeViewerContainerViewController;
class TSTextScopeViewerDataController;
class TSTextSearchViewController;
class TSTextToolbarViewController;

// The text scope's viewer of one text file with no comparison: the file's
// text read-only with its own view options (line wrapping, line numbers,
// invisible characters, syntax colouring, taken from the text settings
// when it opens, true where none is stored, then changed here alone until a
// setting of the same key changes), its own text size, find with the search
// bar, jump to line, the window state, and, in a changeset, next and
// previous change stepping to the neighbouring files (with the file stepper
// in its bottom toolbar, the text scope's strip). The viewer host makes it
// by its class name. Main thread only.
class TSTextScopeViewerViewController : public TSScopeViewController,
                                        public TSTextScopeViewerScope,
                                        public TSLJumpToLineViewControllerDelegate,
                                        public TSTextToolbarViewControllerDelegate,
                                        public TSChangesetFileStepperDelegate
{
    Q_OBJECT

public:
    static inline const QString LineWrapsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
    static inline const QString HideAllInvisiblesKey = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
    static inline const QString HighlightSyntaxKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
    static inline const QString HighlightThemeKey = QStringLiteral("highlightTheme");

    explicit TSTextScopeViewerViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSTextScopeViewerViewController() override;

    // The four options as the user defaults hold them, true where they hold none.
    static QVariantMap initialScopeDefaults();

    TSTextScopeViewerDataController &dataController() { return *m_dataController; }
    TSTextScopeViewerContainerViewController *detailViewController() const;
    TSTextSearchViewController *searchViewController() const;
    TSLJumpToLineViewController *jumpToLineViewController() const;
    TSTextToolbarViewController *bottomToolbarController() const;
    bool isSearchViewVisible() const;

    void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) override;
    bool answersSetContentLoadingDeferred() const override { return true; }
    void setContentLoadingDeferred(bool deferred) override;
    QWidget *initialFirstResponder() override;
    bool shouldHighlightSyntax() const override;
    void setShouldHighlightSyntax(bool highlight) override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;

    // The text settings changed these keys: they override the viewer's own options, key by key.
    void globalTextScopeUserDefaultsDidChange(const QStringList &keys);

    // Text size: this viewer's own, one point a step within 8 to 36.
    QFont currentFont() const;
    double currentTextSize() const;
    void setFontSizeOfTextViews(double points);
    void changeTextSizeByPointAmount(double points);
    Q_INVOKABLE void increaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(1); }
    Q_INVOKABLE void decreaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(-1); }
    Q_INVOKABLE void resetTextSizeAction(QObject * = nullptr);

    // The pane's view options, for menu items sent from outside the pane.
    Q_INVOKABLE void toggleLineWrapAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleShowLineNumbersAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleHideAllInvisiblesAction(QObject *sender = nullptr);

    // Find: the sender's tag says which command; other senders than menu items are ignored.
    Q_INVOKABLE void performFindPanelAction(QObject *sender);
    Q_INVOKABLE void hideFindPanelAction(QObject *sender = nullptr);
    Q_INVOKABLE void jumpToLineAction(QObject *sender = nullptr);
    // In a changeset, next and previous change step between its files.
    Q_INVOKABLE void navigateSelectNextAction(QObject * = nullptr) { navigateToAdjacentChangesetFileForward(true); }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject * = nullptr)
    {
        navigateToAdjacentChangesetFileForward(false);
    }
    bool canNavigateToAdjacentChangesetFileForward(bool forward) const;
    void navigateToAdjacentChangesetFileForward(bool forward);
    // Inside a changeset with stepping across its files on.
    bool changesetFileNavigationAvailable() const;
    // The file stepper of the strip, made on first use; null while stepping across files is not available.
    TSChangesetFileStepperToolbarItem *currentChangesetFileStepperToolbarItem();
    // TSChangesetFileStepperDelegate
    bool changesetFileStepperCanNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        return canNavigateToAdjacentChangesetFileForward(forward);
    }
    void changesetFileStepperNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        navigateToAdjacentChangesetFileForward(forward);
    }

    // TSTextToolbarViewControllerDelegate: the pane's items, then the file stepper at the trailing end.
    QList<QWidget *> leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    QList<QWidget *> centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    QList<QWidget *> trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    void validateBottomToolbar();

    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);

    // TSTextScopeViewerScope
    QVariantMap viewerScopeDefaults() const override { return m_scopeDefaults; }
    void setViewerScopeDefaultsValue(const QString &key, const QVariant &value) override
    {
        m_scopeDefaults.insert(key, value);
    }
    TSDocument *viewerDocument() const override { return document(); }
    QString viewerPreferredContentType() const override;
    void popUpSyntaxHighlightingMenu(QWidget *view, QPoint point) override;

    // TSLJumpToLineViewControllerDelegate
    void jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination) override;
    void jumpToLineViewControllerDismissed() override;

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void applyScopeDefault(const QString &key);
    // Reader mode hides the strip, as in a comparison.
    void _readerModeDidChange();
    // Stepping across files or wrapping around was switched: the strip offers the stepper or not.
    void crossFileNavigationDefaultsDidChange();

    std::unique_ptr<TSTextScopeViewerDataController> m_dataController;
    TSChangesetFileNavigation m_fileNavigation;
    QVariantMap m_scopeDefaults;
    QPointer<TSTextScopeContainerView> m_containerView;
    QPointer<TSTextFindBar> m_findBar;
    QPointer<TSTextScopeViewerContainerViewController> m_detailViewController;
    QPointer<TSTextSearchViewController> m_searchViewController;
    QPointer<TSLJumpToLineViewController> m_jumpToLineViewController;
    QPointer<TSTextToolbarViewController> m_bottomToolbarController;
};
