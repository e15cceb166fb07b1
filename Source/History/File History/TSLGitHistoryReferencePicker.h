#pragma once

#include "TSLGitReferencePopUpButtonController.h"

#include <QObject>
#include <QPointer>

class QBoxLayout;
class QToolButton;
class TSLGitHistoryViewController;
class TSLPopUpButton;

// The file history footer's branch button: its menu lists the repository's
// references with the panel's reference chosen, and picking one shows that
// reference's history. Owned by its panel; main thread only.
class TSLGitHistoryReferencePicker : public QObject, public TSLGitReferencePopUpButtonControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString SelectBranchTitle = QStringLiteral("Select Branch");

    explicit TSLGitHistoryReferencePicker(TSLGitHistoryViewController &panel);

    // Adds the button to the footer's toolbar, and to the footer the pop-up button whose menu it shows.
    void addToToolbar(QBoxLayout &toolbar);
    QToolButton *button() const { return m_button; }
    TSLPopUpButton *popUpButton() const { return m_popUpButton; }
    TSLGitReferencePopUpButtonController *popUpButtonController() const { return m_popUpButtonController; }
    // Builds the menu anew for the shown file's repository.
    void updateMenu();
    void popUpMenu();

    void refPopUpButtonDidPickReference(TSLPopUpButton &button, const TSLGitReference &reference) override;

private:
    TSLGitHistoryViewController &m_panel;
    QToolButton *m_button = nullptr;
    // Never shown: only its menu is used.
    TSLPopUpButton *m_popUpButton = nullptr;
    QPointer<TSLGitReferencePopUpButtonController> m_popUpButtonController;
};
