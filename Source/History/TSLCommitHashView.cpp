#include "TSLCommitHashView.h"

#include "TSLGitCommit.h"
#include "TSLHexUtils.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>

TSLCommitHashView::TSLCommitHashView(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu menu;
        menu.addActions(menuActions(&menu));
        menu.exec(mapToGlobal(position));
    });
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_delegate && m_commit)
            m_delegate->hashViewShowDetailsForCommit(*this, m_commit);
    });
    hide();
}

void TSLCommitHashView::setCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    m_commit = commit;
    setText(commit ? commit->shortHash() : QString());
    setToolTip(commit ? commit->commitHash() : QString());
    setVisible(bool(commit));
}

void TSLCommitHashView::setControlSize(int controlSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const qreal base = QFont().pointSizeF();
    font.setPointSizeF(controlSize == 2 ? base * 0.8 : controlSize == 1 ? base * 0.9 : base);
    setFont(font);
}

QList<QAction *> TSLCommitHashView::menuActions(QObject *parent)
{
    QList<QAction *> actions;
    if (!m_commit)
        return actions;
    auto add = [&](const QString &title, std::function<void()> run) {
        auto *action = new QAction(title, parent);
        connect(action, &QAction::triggered, this, std::move(run));
        actions.append(action);
    };
    const std::shared_ptr<TSLGitCommit> commit = m_commit;
    add(DetailsTitle, [this, commit] {
        if (m_delegate)
            m_delegate->hashViewShowDetailsForCommit(*this, commit);
    });
    if (!commit->firstParentHash().isEmpty()) {
        add(OpenChangesetTitle, [this, commit] {
            if (m_delegate)
                m_delegate->hashViewOpenChangesetForCommitHashes(*this, {commit->firstParentHash(), commit->commitHash()});
        });
    }
    add(CopyCommitHashTitle, [commit] { TS_writeToPasteboard(commit->commitHash()); });
    add(CopyShortHashTitle, [commit] { TS_writeToPasteboard(commit->shortHash()); });
    if (!m_linkName.isEmpty()) {
        add(QString(OpenInFormat).replace(QLatin1String("%@"), m_linkName), [this, commit] {
            if (m_delegate)
                m_delegate->hashViewOpenLinkForCommit(*this, commit);
        });
    }
    return actions;
}
