#pragma once

#include "TSLGitRevisionToken.h"

#include <QLineEdit>
#include <QString>
#include <QUrl>

#include <memory>

class QStyleOptionFrame;
class QWidget;
class TSLCommitHashViewDelegate;
class TSLGitRepository;

// Turns one revision token into the chip that stands for it: a reference
// chip for references and worktrees, a commit hash chip for commits and
// everything else, nothing for operators and the "--staged" option; and
// names it to assistive technology by its kind and readable value. The
// repository may be null: its settings, display strings and worktrees are
// then missing. Main thread only.
class TSLRevisionTokenViewFactory
{
public:
    TSLRevisionTokenViewFactory() = delete;

    static inline const QString StagedOption = QStringLiteral("--staged");

    // A new chip of the small size, not yet in a parent; null for no chip.
    // The delegate is handed to commit hash chips.
    static QWidget *viewForToken(const TSLGitRevisionToken &token, const std::shared_ptr<TSLGitRepository> &repository,
                                 TSLCommitHashViewDelegate *delegate = nullptr);
    // "Commit", "Branch", "Worktree", "Revision", … : the kind word.
    static QString accessibilityLabelForToken(const TSLGitRevisionToken &token,
                                              const std::shared_ptr<TSLGitRepository> &repository);
    // The readable value: a display string without the brackets around it.
    static QString accessibilityValueForToken(const TSLGitRevisionToken &token,
                                              const std::shared_ptr<TSLGitRepository> &repository);
    // The first that is not empty: the token's worktree title, its path
    // with the home folder as "~", the repository's worktree of its
    // identifier, the short hash of its revision (else the revision), "HEAD".
    static QString worktreeTitleForToken(const TSLGitRevisionToken &token,
                                         const std::shared_ptr<TSLGitRepository> &repository);
    // The folder a worktree token stands for; empty when none is known.
    static QUrl representedFileURLForWorktreeToken(const TSLGitRevisionToken &token,
                                                   const std::shared_ptr<TSLGitRepository> &repository);
};

// The search field at the top of the references menu: focused while it
// holds one character (the one typed to open it), it puts the caret after
// that character instead of selecting it; its text keeps clear of the
// clear button; it shows no focus frame (the menu around it is what has
// the focus to the user). Main thread only.
class TSLRefsMenuSearchField : public QLineEdit
{
    Q_OBJECT

public:
    // The room kept free at the trailing end, the clear button included.
    static constexpr int TrailingRoom = 46;

    explicit TSLRefsMenuSearchField(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void initStyleOption(QStyleOptionFrame *option) const override;
};
