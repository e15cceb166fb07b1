#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;
class QHBoxLayout;
class QIcon;
class QLabel;
class TSArrayController;
class TSToolbarSegmentedControl;
class TSToolbarSegmentedControlSegment;

// The change stepper at the trailing end of the text scope's bottom toolbar:
// a summary ("Change 2 of 5", "Conflict 1 of 3", "No Changes") with a green
// or yellow badge while a conflict is selected, and previous/next buttons.
// It follows the change selection controller it is handed; the buttons send
// the scope's navigation actions along the responder chain (the alternate
// ones with Alt held) and never move the selection themselves. Main thread only.
class TSTextToolbarChangeStepperViewController : public TSViewController, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr int PreviousSegmentIndex = 0;
    static constexpr int NextSegmentIndex = 1;
    static constexpr int SegmentMinimumWidth = 36;
    static constexpr int BadgeWidth = 18;

    explicit TSTextToolbarChangeStepperViewController(QObject *parent = nullptr);
    ~TSTextToolbarChangeStepperViewController() override;

    // Conflict wording is allowed (three-way merges); set before the view loads.
    bool allowsConflictMode() const { return m_allowsConflictMode; }
    void setAllowsConflictMode(bool allows) { m_allowsConflictMode = allows; }
    // The scope's data controller, kept for whoever needs the scope's data
    // (not owned). In a merge the summary reads "Comparing…" while the data
    // controller has not counted the conflicts (its unresolvedConflictCount is no value).
    QObject *dataController() const { return m_dataController; }
    void setDataController(QObject *dataController);

    TSArrayController *changeSelectionController() const;
    // Follows the controller's selection and arranged changes; null lets go.
    void setChangeSelectionController(TSArrayController *controller);

    // The summary of the selection among the arranged changes (NoSelection when none is selected).
    static QString summaryTextForChanges(const QList<TSTextLayoutMarkerPair::Pointer> &changes,
                                         qsizetype selectionIndex);
    const QString &changeSelectionSummaryText() const { return m_changeSelectionSummaryText; }
    Q_INVOKABLE void refreshSelectionSummaryText();
    void setChangeSelectionSummaryText(const QString &text);
    void updateChangeSelectionSegmentedControl();

    // The items that stand for the stepper when the strip has no room for it (new, the caller owns them).
    QList<QAction *> currentOverflowMenuItems();

    // The conflict badge: a green check mark when resolved, else a yellow warning.
    static QIcon conflictImageForActive(bool active, bool resolved);
    // The badge shown now; null while no conflict is selected.
    QLabel *conflictImageView() const;
    QLabel *summaryTextField() const;
    TSToolbarSegmentedControl *changeSelectionSegmentedControl() const;

    // Sends the plain or, with Alt, the alternate navigation action into the responder chain.
    Q_INVOKABLE void changeNavigationSelectPrevious(QObject *sender = nullptr);
    Q_INVOKABLE void changeNavigationSelectNext(QObject *sender = nullptr);
    // The buttons' action: the control's selected index tells which.
    Q_INVOKABLE void changeNavigationSegmentedControlAction(QObject *sender);

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // The count's colour follows a change of appearance and of its window's activation.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<TSTextLayoutMarkerPair::Pointer> selectedPair() const;
    QList<TSTextLayoutMarkerPair::Pointer> arrangedPairs() const;
    bool anyArrangedPairWasConflicted() const;
    bool conflictIsSelected() const;
    bool selectedConflictIsResolved() const;
    void configureSegment(TSToolbarSegmentedControlSegment *segment, bool previous, bool conflictMode);
    void reconfigureSegmentedControlForConflictMode(bool conflictMode);
    void updateTextFieldContentsForActive(bool active);
    void updateConflictImageViewForActive(bool active);
    void updateLayout();
    bool windowRendersActive() const;
    void sendNavigation(bool next, QObject *sender);

    QPointer<TSArrayController> m_changeSelectionController;
    QList<QMetaObject::Connection> m_changeSelectionConnections;
    QPointer<QObject> m_dataController;
    QMetaObject::Connection m_conflictCountConnection;
    bool m_allowsConflictMode = false;
    QString m_changeSelectionSummaryText;
    QPointer<QHBoxLayout> m_imageAndTextFieldContainer;
    QPointer<QLabel> m_changeSelectionSummaryTextField;
    QPointer<TSToolbarSegmentedControl> m_changeSelectionSegmentedControl;
    QPointer<QLabel> m_conflictImageView;
};
