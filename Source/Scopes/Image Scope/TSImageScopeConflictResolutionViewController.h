#pragma once

#include "TSViewController.h"

#include <QPointer>

class QAction;
class QButtonGroup;
class QPushButton;
class TSMergeDocument;

// The strip of an image merge: a choice between image A, no choice and image
// B, and a Complete button that saves the chosen image as the merge's
// result. It follows the merge document's choice from the moment its view
// loads. Made by the image comparison scope, which owns it; main thread only.
class TSImageScopeConflictResolutionViewController : public TSViewController
{
    Q_OBJECT

public:
    enum State { None = 0, Undecided = 1, Chosen = 2, Saving = 3, Resolved = 4 };
    // The choice's tags.
    enum Tag { NoTag = 0, ImageATag = 1, ImageBTag = 2, NoChoiceTag = 3 };
    static constexpr int PreferredHeight = 30;
    static constexpr const char *ChooseATitle = "Choose A";
    static constexpr const char *NoChoiceTitle = "No Choice";
    static constexpr const char *ChooseBTitle = "Choose B";
    static constexpr const char *CompleteTitle = "Complete";

    explicit TSImageScopeConflictResolutionViewController(QObject *parent = nullptr);
    ~TSImageScopeConflictResolutionViewController() override;

    static TSImageScopeConflictResolutionViewController *newViewController();
    static int preferredHeight() { return PreferredHeight; }

    int state() const { return m_state; }
    // The tag of the selected choice; 0 when none is selected.
    int selectedConflictResolutionTag() const;
    void setSelectedConflictResolutionTag(int tag);
    // The window's merge document, else the parent scope's; null for any other document.
    TSMergeDocument *document() const;

    QButtonGroup *choiceSegmentedControl() const { return m_choiceSegmentedControl; }
    QPushButton *completeButton() const { return m_completeButton; }

    Q_INVOKABLE void resolveConflictSegmentedControlAction(QObject *sender = nullptr);
    Q_INVOKABLE void completeConflictResolutionAction(QObject *sender = nullptr);
    // The File menu's resolve command.
    Q_INVOKABLE void resolveConflictForCurrentDocument(QObject *sender = nullptr)
    {
        completeConflictResolutionAction(sender);
    }
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;
    Q_INVOKABLE bool validateMenuItem(QAction *item) const { return validateUserInterfaceItem(item); }

    void conflictResolutionSelectionDidChange(qint64 selection);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void setState(int state);
    void validateSegmentedControlsAndUpdateUI();

    QButtonGroup *m_choiceSegmentedControl = nullptr;
    QPushButton *m_completeButton = nullptr;
    int m_state = Undecided;
    int m_selectedTag = NoChoiceTag;
    QPointer<TSMergeDocument> m_observedDocument;
    QMetaObject::Connection m_documentConnection;
};
