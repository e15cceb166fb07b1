#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <utility>

class QAction;
class QWidget;
class TSChangeStepperToolbarItem;
class TSTextABViewController;
class TSTextToolbarChangeStepperViewController;
class TSToolbarSegmentedControl;
class TSToolbarView;

// The view options of a text layout: the controls it puts into the text
// scope's bottom toolbar (view options, file processing, change stepper), the
// options behind them, applied to every pane and kept in the scope's
// defaults, and their validation. The controls send their actions here.
// Owned by its layout; main thread only.
class TSTextLayoutViewOptions final : public QObject
{
    Q_OBJECT

public:
    // Segments of the view options control.
    enum ViewOptionSegment : int {
        SyntaxColoringSegment = 0,
        WrapLinesSegment = 1,
        LineNumbersSegment = 2,
        InvisiblesSegment = 3,
        FoldingSegment = 4
    };

    explicit TSTextLayoutViewOptions(TSTextABViewController &layout);
    // The strip holds the controls until its next reload hands them back; they go after that.
    ~TSTextLayoutViewOptions() override;

    // The view options buttons (syntax colouring, wrapping, line numbers,
    // invisibles and, when asked, collapsing unchanged lines), each sending
    // its own action to the target; the single-file viewer has them too.
    static TSToolbarSegmentedControl *newViewOptionsControl(QObject *target, bool withFolding);
    // Builds the controls once: view options always, ignore whitespace and
    // file processing only for a two-file comparison.
    void setupToolbarControls();
    TSToolbarSegmentedControl *viewOptionsControl() const;
    TSChangeStepperToolbarItem *changeStepperToolbarItem() const;
    TSTextToolbarChangeStepperViewController *changeStepperViewController() const;
    // The strip's groups as the scope hands them on: the view options, then
    // ignore whitespace and file processing where they apply; the change
    // stepper alone at the trailing end.
    QList<QWidget *> leadingItemsForToolbar(TSToolbarView *toolbar);
    QList<QWidget *> trailingItemsForToolbar(TSToolbarView *toolbar);
    // The strip is taking the item out (the file processing button keeps its popover for later).
    void toolbarWillRemoveItem(QWidget *item);

    // Each option goes to every pane and into the scope's defaults.
    bool currentShowLineNumbersState() const;
    void setShowLineNumbers(bool show);
    bool currentHideAllInvisiblesState() const;
    void setHideAllInvisibles(bool hide);
    void setShowInvisiblesInChangesOnly(bool changesOnly);
    bool currentLineWrapState() const;
    // Relays the panes out only when the wrapping changes, but always stores the value.
    void wrapLines(bool wraps);
    // Colouring is on and the document's language is more than plain text.
    bool highlightsSyntax() const;
    void setShouldHighlightSyntax(bool highlight);
    // The scope's colouring setting changed: segment 0 shows it.
    void syntaxHighlightChanged();
    // The fold segment's picture, tool tip and state.
    void updateFoldingIcon();
    // The settings of the keys changed: each reaches the panes.
    void applyScopeDefaultsKeys(const QStringList &keys);

    Q_INVOKABLE void viewOptionsSegmentedControlAction(QObject * = nullptr) { }
    Q_INVOKABLE void syntaxColoringAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleLineWrapAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleShowLineNumbersAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleHideAllInvisiblesAction(QObject *sender = nullptr);
    // Turns folding on or off; with Alt, folds again the places the user opened and keeps the setting.
    Q_INVOKABLE void toggleFoldedAction(QObject *sender = nullptr);
    // The file processing buttons' actions.
    Q_INVOKABLE void toggleIgnoreWhitespaceAction(QObject *sender = nullptr);
    // Opens the representations popover under the File Processing button.
    Q_INVOKABLE void representationsAction(QObject *sender = nullptr);
    // Enables and sets the state of a menu item or toolbar segment by its action.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);

private:
    // Enabled and state of an action, as the validation table gives them.
    std::pair<bool, bool> validationForAction(const QByteArray &action) const;

    TSTextABViewController &m_layout;
    QPointer<TSToolbarSegmentedControl> m_viewOptionsControl;
    QPointer<TSChangeStepperToolbarItem> m_changeStepperToolbarItem;
    QPointer<TSTextToolbarChangeStepperViewController> m_changeStepperViewController;
};
