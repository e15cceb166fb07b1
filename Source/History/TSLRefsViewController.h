#pragma once

#include "TSLFadeMaskView.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QBoxLayout;
class QLabel;
class TSLGitCommit;
class TSLReferenceView;
class TSLWrappingFlowView;

// The references that point at one commit (branches, remote branches,
// tags, HEAD) as a row of reference chips in the order given, after an
// optional title: in one line (across or down), or flowing into as many
// rows as the width needs. A single line too long for its room is cut off,
// its end fading out (the trailing end; the leading one when the row is
// aligned to the trailing edge). Hosts embed it and fill it again for each
// commit. Main thread only.
class TSLRefsViewController : public TSLFadeMaskView
{
    Q_OBJECT

public:
    // A name is a remote branch's when it begins with this (no trailing slash).
    static inline const QString RemoteReferencesPrefix = QStringLiteral("refs/remotes");

    explicit TSLRefsViewController(QWidget *parent = nullptr);

    // Rebuilds the chips: one per name (remote ones only while remote
    // references are shown), each with the control size and maximum width;
    // remote branches lose the repository's remote prefix and link to their
    // web page. A null title hides the title label; an empty one shows it empty.
    void configureForCommit(const std::shared_ptr<TSLGitCommit> &commit, const QStringList &referenceNames,
                            const QString &title, int controlSize);

    bool wrapsRefs() const { return m_wrapsRefs; }
    // Set before the first configureForCommit(): chips shown stay where they were added.
    void setWrapsRefs(bool wraps);
    bool showRemoteRefs() const { return m_showRemoteRefs; }
    void setShowRemoteRefs(bool show) { m_showRemoteRefs = show; }
    double referenceMaximumWidth() const { return m_referenceMaximumWidth; }
    void setReferenceMaximumWidth(double width) { m_referenceMaximumWidth = width; }
    // Qt::AlignLeading or Qt::AlignTrailing pins the content to that edge.
    Qt::Alignment overallAlignment() const { return m_overallAlignment; }
    void setOverallAlignment(Qt::Alignment alignment);
    void setRefsOrientation(Qt::Orientation orientation);
    // Also the flow's item alignment.
    Qt::Alignment refsAlignment() const { return m_refsAlignment; }
    void setRefsAlignment(Qt::Alignment alignment);

    QLabel *titleLabel() const { return m_titleLabel; }
    // The chips' container now: the flow when wrapping, else the line.
    QWidget *activeRefsContainer();
    QList<TSLReferenceView *> referenceViews() const;

private:
    void ensureRefsFlowView();
    void updateRefsLayoutMode();
    void applyOverallAlignment();

    bool m_wrapsRefs = false;
    bool m_showRemoteRefs = true;
    double m_referenceMaximumWidth = 0;
    Qt::Alignment m_overallAlignment = Qt::AlignLeading;
    Qt::Alignment m_refsAlignment = Qt::AlignLeading;
    QBoxLayout *m_labelAndRefsStackView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_refsStack = nullptr;
    QBoxLayout *m_refsStackLayout = nullptr;
    QWidget *m_refsFlow = nullptr;
    TSLWrappingFlowView *m_refsFlowView = nullptr;
};
