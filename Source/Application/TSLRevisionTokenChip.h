#pragma once

#include "TSLGitRevisionToken.h"
#include "TSWindowStateChange.h"

#include <QWidget>

#include <memory>

class TSLGitRepository;

// A revision token drawn as a small rounded chip: a commit's short hash, a
// branch's short name, or a titled revision such as "Working Copy Changes",
// tinted by kind, with the full text as tool tip. It stands for a revision in
// a window's title. Owned by its parent widget. Main thread only.
class TSLRevisionTokenChip : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    // How many characters of a commit hash a chip shows.
    static constexpr qsizetype ShortHashLength = 8;
    // Room around the title, across and down.
    static constexpr int ExtraWidth = 12;
    static constexpr int ExtraHeight = 4;
    static constexpr qreal CornerRadius = 5;

    // The chip for the token, or none for a revision sequence operator and
    // for the "--staged" option, which have no chip.
    static TSLRevisionTokenChip *chipForToken(const TSLGitRevisionToken &token,
                                              const std::shared_ptr<TSLGitRepository> &repository,
                                              QWidget *parent = nullptr);
    // The kind word that names the token to assistive technology ("Commit", "Branch", …).
    static QString accessibilityLabelForToken(const TSLGitRevisionToken &token);
    // The token's text without the brackets that enclose a display string.
    static QString accessibilityValueForToken(const TSLGitRevisionToken &token);
    // What a chip shows for the token.
    static QString titleForToken(const TSLGitRevisionToken &token);

    const TSLGitRevisionToken &token() const { return m_token; }
    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QString &title() const { return m_title; }
    bool rendersAsActive() const { return m_renderAsActive; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TSLRevisionTokenChip(const TSLGitRevisionToken &token, std::shared_ptr<TSLGitRepository> repository, QWidget *parent);
    QColor baseColor() const;

    TSLGitRevisionToken m_token;
    std::shared_ptr<TSLGitRepository> m_repository;
    QString m_title;
    bool m_renderAsActive = true;
};
