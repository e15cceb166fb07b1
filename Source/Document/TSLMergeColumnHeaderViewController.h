#pragma once

#include "TSLMergeColumnHeaderText.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QPointer>

class QFont;
class QLabel;
class TSLCommitHashView;
class TSLGitMergeInformation;

// The middle column of the merge shelf, over the merged pane: the title that
// names the Git operation stopped on a conflict ("Conflict during Rebase"),
// in the conflict stroke colour while the window is active, and the sentence
// that says what is combined with what. Both are built again whenever the
// shelf hands it the merge information, also the same object after a
// refresh. The merge-base row with its hash chip stays hidden (hashes show
// as text in the sentence).
// It stores the unresolved-conflict count and shows nothing of it. Owned by
// the merge shelf; main thread only.
class TSLMergeColumnHeaderViewController : public TSViewController, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr int MaximumSentenceLines = 2;

    using TSViewController::TSViewController;
    ~TSLMergeColumnHeaderViewController() override;

    TSLGitMergeInformation *mergeInformation() const;
    void setMergeInformation(TSLGitMergeInformation *information);
    quint64 numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    void setNumberOfUnresolvedConflicts(quint64 count);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    QLabel *titleLabel();
    QLabel *mergeLabel();
    QWidget *baseStackView();
    // The merge base's commit hash chip, in the mini size.
    TSLCommitHashView *baseHashView();

    // The height of one line of the sentence in the label's font, its bold
    // names and fixed-width hashes included.
    static int sentenceLineHeight(const QFont &font);

    // The texts now shown.
    const TSLMergeColumnHeaderText &text() const { return m_text; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

signals:
    void numberOfUnresolvedConflictsChanged();

protected:
    void loadView() override;

private:
    void rebuildTexts();

    QPointer<TSLGitMergeInformation> m_mergeInformation;
    quint64 m_numberOfUnresolvedConflicts = 0;
    QColor m_backgroundColor;
    TSLMergeColumnHeaderText m_text;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_mergeLabel;
    QPointer<QWidget> m_baseStackView;
    QPointer<TSLCommitHashView> m_baseHashView;
};
