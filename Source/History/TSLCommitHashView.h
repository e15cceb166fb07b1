#pragma once

#include "TSLGlassChip.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

#include <memory>

class TSLGitCommit;
class TSLCommitHashView;

// What a commit hash chip asks of its owner. The chip offers only what the
// delegate says it answers (answeredHashViewMethods()).
class TSLCommitHashViewDelegate
{
public:
    enum Method {
        CommitForHash = 1,
        ShowDetailsForCommit = 2,
        OpenChangesetForCommitHashes = 4,
        OpenLinkForCommit = 8,
    };

    virtual ~TSLCommitHashViewDelegate() = default;
    // The methods below that this delegate answers, as a mask of Method values.
    virtual int answeredHashViewMethods() const = 0;
    // The commit of a chip that knows only its hash; none when unknown.
    virtual std::shared_ptr<TSLGitCommit> hashViewCommitForHash(TSLCommitHashView &, const QString &)
    {
        return nullptr;
    }
    virtual void hashViewShowDetailsForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) { }
    // The parent's full hash, then the commit's.
    virtual void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &, const QStringList &) { }
    // The commit is null when the chip has none.
    virtual void hashViewOpenLinkForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) { }
};

// The small rounded chip that stands for one commit: its short hash (or a
// custom title such as "Working Copy") in a condensed font whose digits
// share one width, on a tinted glass body, with an optional parameter and
// icon, and the full hash as tool tip. Hidden when it has nothing to show.
// Its menu shows the commit's details, opens a changeset against each
// parent, copies the full or short hash and opens the commit on its web
// host; all of that goes through its delegate. Main thread only.
class TSLCommitHashView : public TSLGlassChip
{
    Q_OBJECT

public:
    static inline const QString MenuTitle = QStringLiteral("Commit Hash");
    static inline const QString DetailsTitle = QStringLiteral("Commit Details…");
    static inline const QString OpenChangesetTitle = QStringLiteral("Open Changeset");
    static inline const QString OpenChangesetWithParentFormat = QStringLiteral("Open Changeset with Parent [%@]");
    static inline const QString CopyCommitHashTitle = QStringLiteral("Copy Commit Hash");
    static inline const QString CopyShortHashTitle = QStringLiteral("Copy Short Hash");
    static inline const QString OpenInFormat = QStringLiteral("Open in %@");
    // The title's sizing text until a title is set.
    static inline const QString SizingTitle = QStringLiteral("12345678");

    explicit TSLCommitHashView(QWidget *parent = nullptr);

    TSLCommitHashViewDelegate *delegate() const { return m_delegate; }
    // Not owned; the owner outlives the chip or clears it.
    void setDelegate(TSLCommitHashViewDelegate *delegate) { m_delegate = delegate; }
    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    // Refreshes unless it is the same commit; null always refreshes.
    void setCommit(const std::shared_ptr<TSLGitCommit> &commit);
    const QString &commitHash() const { return m_commitHash; }
    // Only stored: shown at the next refresh.
    void setCommitHash(const QString &hash) { m_commitHash = hash; }
    const QString &customParameter() const { return m_customParameter; }
    void setCustomParameter(const QString &parameter);
    const QString &customTitle() const { return m_customTitle; }
    void setCustomTitle(const QString &title);
    const QIcon &titleIcon() const { return m_titleIcon; }
    void setTitleIcon(const QIcon &icon);
    const QColor &baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &color);
    const QString &linkName() const { return m_linkName; }
    // The repository's web host ("Open in %@"); only stored.
    void setLinkName(const QString &linkName) { m_linkName = linkName; }
    bool allowsDirectClick() const { return m_allowDirectClick; }
    // A plain click shows the commit's details.
    void setAllowDirectClick(bool allow) { m_allowDirectClick = allow; }
    int controlSize() const { return m_controlSize; }
    void setControlSize(int controlSize);

    // What the chip shows and copies now.
    const QString &fullHash() const { return m_fullHash; }
    const QString &shortHash() const { return m_shortHash; }
    const QString &presentedTitle() const { return m_presentedTitle; }
    bool showsParameter() const { return m_showsParameter; }
    double cornerRadius() const { return m_cornerRadius; }
    // The base colour at alpha 0.45 (dark) or 0.15 × the size's factor (light).
    QColor backgroundColor() const;
    // The glass fill: the background colour, saturation halved and alpha
    // × 0.6 when inactive, alpha doubled (at most 1) when pressed.
    QColor fillColor() const;
    // The label colour at 0.9 (dark) or 0.65 (light), × 0.55 when inactive.
    QColor textColor() const;

    QMenu *contextMenu() override;
    // A flat picture of the chip for drag images.
    QPixmap flatSnapshotImage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool showsLeftPress() const override { return m_allowDirectClick; }
    void leftClickFinished() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateView();
    bool delegateAnswers(TSLCommitHashViewDelegate::Method method) const;
    std::shared_ptr<TSLGitCommit> commitAskingDelegate();
    void paintContent(QPainter &painter, const QRectF &rect) const;
    double titleWidth() const;

    TSLCommitHashViewDelegate *m_delegate = nullptr;
    std::shared_ptr<TSLGitCommit> m_commit;
    QString m_commitHash;
    QString m_customParameter;
    QString m_customTitle;
    QIcon m_titleIcon;
    QColor m_baseColor;
    QString m_linkName;
    bool m_allowDirectClick = false;
    int m_controlSize = TSLControlSizeSmall;

    QString m_fullHash;
    QString m_shortHash;
    QString m_presentedTitle = SizingTitle;
    bool m_showsParameter = false;
    double m_cornerRadius = 5;
    double m_extraWidth = 6;
    double m_extraHeight = 4;
    double m_backgroundAlphaFactor = 1.0;
    QFont m_titleFont;
    QFont m_parameterFont;
};
