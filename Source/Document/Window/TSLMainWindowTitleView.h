#pragma once

#include "TSLCommitHashView.h"
#include "TSLWindowTitleDescriptor.h"
#include "TSWindowStateChange.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QMenu;
class TSLGitCommitDetailViewController;
class TSLGitRepository;
class TSLGlassChip;

// The structured title of a document window: one row of labels (file names,
// a repository name, the separator) and revision-token chips, with the
// subtitle in a smaller, dimmer line below. Shows the descriptor last
// applied, wants the size that fits it (within fixed bounds) and gives the
// whole title one accessible text. A right click or Meta-click anywhere
// over a chip opens the chip's menu, caught for the whole window while the
// view shows in it (other windows are left alone). The view answers its
// commit hash chips: the commit's details in a popover at the chip, its
// changeset, its page on the repository's web host. Owned by its window.
// Main thread only.
class TSLMainWindowTitleView : public QWidget, public TSWindowStateChange, public TSLCommitHashViewDelegate
{
    Q_OBJECT

public:
    static constexpr QSize InitialSize{220, 30};
    static constexpr int MinimumWidth = 100;
    static constexpr int RowSpacing = 4;
    // The bounds of idealContentSize().
    static constexpr int MinimumIdealWidth = 180;
    static constexpr int MaximumIdealWidth = 900;
    static constexpr int MinimumIdealHeight = 30;

    explicit TSLMainWindowTitleView(QWidget *parent = nullptr);
    ~TSLMainWindowTitleView() override;

    // None until the first applyDescriptor().
    const std::optional<TSLWindowTitleDescriptor> &descriptor() const { return m_descriptor; }
    // Rebuilds the row from the descriptor's segments, shows its subtitle and
    // sets the accessible text; chips take the window's current look.
    void applyDescriptor(const TSLWindowTitleDescriptor &descriptor);
    // The size that fits the row and the subtitle, at least 180 × 30 and at most 900 wide.
    QSize idealContentSize() const;
    // A new label for a text segment, in the title font.
    QLabel *textViewForSegment(const TSLWindowTitleSegment &segment) const;
    // Names the parts in order ("name | name", each chip as its kind and
    // value), then ". subtitle" when there is one.
    void updateAccessibilityForDescriptor(const TSLWindowTitleDescriptor &descriptor);

    QWidget *titleRow() const { return m_titleRow; }
    QLabel *subtitleField() const { return m_subtitleField; }
    bool lastRenderAsActive() const { return m_lastRenderAsActive; }

    // The chip of the row (a reference or commit hash chip) under the point
    // of the window's coordinates; labels never match.
    TSLGlassChip *tokenViewContainingWindowPoint(const QPoint &windowPoint) const;
    // A new menu (the caller's) of the chip under the point; null without a
    // chip or when its menu would be empty.
    QMenu *tokenMenuAtWindowPoint(const QPoint &windowPoint) const;
    // The chip whose menu the window's clicks opened last, in this view's
    // coordinates: where the commit details show.
    const QRect &lastTokenViewRect() const { return m_lastTokenViewRect; }
    // Whether the view is catching the window's clicks now.
    bool monitorsWindowClicks() const { return m_monitorsWindowClicks; }
    // The repository of a hash chip: that of the commit segment of the
    // chip's hash, else the first segment's that has one.
    std::shared_ptr<TSLGitRepository> repositoryForHashView(const TSLCommitHashView &view) const;
    // The controller of the commit details popover, made when first shown.
    TSLGitCommitDetailViewController *detailViewController() const;

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    QSize sizeHint() const override { return idealContentSize(); }
    QSize minimumSizeHint() const override;

    // TSLCommitHashViewDelegate
    int answeredHashViewMethods() const override;
    std::shared_ptr<TSLGitCommit> hashViewCommitForHash(TSLCommitHashView &view, const QString &hash) override;
    void hashViewShowDetailsForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setMonitorsWindowClicks(bool monitors);
    // A click of the view's window that opens a chip's menu; true when it did.
    bool openTokenMenuForClick(QWidget *target, const QPoint &targetPosition, const QPoint &globalPosition);

    std::optional<TSLWindowTitleDescriptor> m_descriptor;
    QWidget *m_titleRow = nullptr;
    QHBoxLayout *m_titleRowLayout = nullptr;
    QLabel *m_subtitleField = nullptr;
    bool m_lastRenderAsActive = true;
    bool m_monitorsWindowClicks = false;
    QRect m_lastTokenViewRect;
    QPointer<TSLGitCommitDetailViewController> m_detailViewController;
};
