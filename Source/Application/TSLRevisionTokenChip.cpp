/*
 * Draws one Git revision token as a tinted, rounded label and derives the words shown for it and
 * read out for it. The static functions turn a token into title, accessible name and accessible
 * description; the constructor calls them once and stores the title, which sizing and painting
 * then use. After construction only the active state changes, and it decides how strong the
 * colours are.
 */
#include "TSLRevisionTokenChip.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString StagedOption = QStringLiteral("--staged");
// Short names of references: the namespace in front of a branch, tag or remote branch goes.
const QLatin1String ReferencePrefixes[] = {QLatin1String("refs/heads/"), QLatin1String("refs/tags/"),
                                           QLatin1String("refs/remotes/")};

bool isCommitToken(TSLGitRevisionToken::Type type)
{
    return type == TSLGitRevisionToken::Commit || type == TSLGitRevisionToken::ComplexRevisionWithCommit;
}

bool isReferenceToken(TSLGitRevisionToken::Type type)
{
    return type == TSLGitRevisionToken::Reference || type == TSLGitRevisionToken::ComplexRevisionWithReference;
}

// Turns "refs/heads/main" into "main" and "refs/remotes/origin/main" into "origin/main". A name
// that is nothing but a prefix stays whole, since cutting it would leave an empty title.
QString shortReferenceName(const QString &name)
{
    for (const QLatin1String prefix : ReferencePrefixes) {
        if (name.startsWith(prefix) && name.size() > prefix.size())
            return name.mid(prefix.size());
    }
    return name;
}

bool isPathLike(const QString &value)
{
    return value.startsWith(QLatin1String("~/")) || value.startsWith(QLatin1Char('/'));
}

} // namespace

TSLRevisionTokenChip::TSLRevisionTokenChip(const TSLGitRevisionToken &token, std::shared_ptr<TSLGitRepository> repository,
                                           QWidget *parent)
    : QWidget(parent)
    , m_token(token)
    , m_repository(std::move(repository))
    , m_title(titleForToken(token))
{
    QFont chipFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is not positive when the font was set in pixels; the fixed font then keeps its
    // own size. Otherwise the chip takes nine tenths of the widget's size, so 10 points become 9.
    chipFont.setPointSizeF(font().pointSizeF() > 0 ? font().pointSizeF() * 0.9 : chipFont.pointSizeF());
    setFont(chipFont);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A commit gets the tool tip even when its title equals the full text; other kinds get it only
    // when the title leaves something out or changes it.
    if (isCommitToken(token.type) || m_title != token.stringValue)
        setToolTip(token.stringValue);
    setAccessibleName(accessibilityLabelForToken(token));
    setAccessibleDescription(accessibilityValueForToken(token));
}

// Callers must be ready for null. A chip made without a parent belongs to the caller.
TSLRevisionTokenChip *TSLRevisionTokenChip::chipForToken(const TSLGitRevisionToken &token,
                                                         const std::shared_ptr<TSLGitRepository> &repository, QWidget *parent)
{
    if (token.type == TSLGitRevisionToken::RevisionSequenceOperator)
        return nullptr;
    if (token.type == TSLGitRevisionToken::Option && token.stringValue == StagedOption)
        return nullptr;
    return new TSLRevisionTokenChip(token, repository, parent);
}

QString TSLRevisionTokenChip::titleForToken(const TSLGitRevisionToken &token)
{
    switch (token.type) {
    case TSLGitRevisionToken::Commit:
    case TSLGitRevisionToken::ComplexRevisionWithCommit:
        // The cut applies to the hash alone: revision string "1234567890ab" with parameter string
        // "~2" shows as "12345678~2". A shorter hash is shown whole.
        return token.revisionString().left(ShortHashLength) + token.parameterString();
    case TSLGitRevisionToken::Reference:
    case TSLGitRevisionToken::ComplexRevisionWithReference:
        return shortReferenceName(token.revisionString()) + token.parameterString();
    case TSLGitRevisionToken::Option:
    case TSLGitRevisionToken::Unstaged:
    case TSLGitRevisionToken::Staged:
    case TSLGitRevisionToken::LiveWorkingCopy:
        return token.stringValue;
    // For the kinds not listed above, the full text stands in when the token has no revision
    // string, so the chip is not left blank for want of one.
    default: {
        const QString revision = token.revisionString();
        return revision.isEmpty() ? token.stringValue : revision + token.parameterString();
    }
    }
}

QString TSLRevisionTokenChip::accessibilityValueForToken(const TSLGitRevisionToken &token)
{
    const QString &value = token.stringValue;
    const bool bracketed = (value.startsWith(QLatin1Char('[')) && value.endsWith(QLatin1Char(']')))
        || (value.startsWith(QLatin1Char('<')) && value.endsWith(QLatin1Char('>')));
    // Takes off one matching pair when something is left inside: "[Staged]" gives "Staged", while
    // "[]" and the mismatched "[x>" stay as they are.
    if (value.size() >= 3 && bracketed)
        return value.mid(1, value.size() - 2);
    // A null string is replaced by an empty one that is not null.
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString TSLRevisionTokenChip::accessibilityLabelForToken(const TSLGitRevisionToken &token)
{
    // The path test looks at the text without its brackets, so "[/srv/tree]" counts as a path just
    // as "/srv/tree" does.
    const bool pathLike = isPathLike(accessibilityValueForToken(token));
    switch (token.type) {
    case TSLGitRevisionToken::Commit:
    case TSLGitRevisionToken::ComplexRevisionWithCommit:
        return tr("Commit");
    case TSLGitRevisionToken::Reference:
    case TSLGitRevisionToken::ComplexRevisionWithReference:
        // A reference written as a path is read out as a worktree, although baseColor() still
        // tints it as a reference.
        return pathLike ? tr("Worktree") : tr("Branch");
    case TSLGitRevisionToken::RevisionSequenceOperator:
        return tr("Revision Operator");
    case TSLGitRevisionToken::Unstaged:
        return tr("Working Copy");
    case TSLGitRevisionToken::Staged:
        return tr("Staged Changes");
    case TSLGitRevisionToken::Worktree:
        return tr("Worktree");
    default:
        return pathLike ? tr("Worktree") : tr("Revision");
    }
}

// Commits neutral, working-copy states blue, options pink, branches teal,
// worktrees purple, the live working copy green.
QColor TSLRevisionTokenChip::baseColor() const
{
    switch (m_token.type) {
    case TSLGitRevisionToken::Option:
        return QColor(0xff, 0x37, 0x5f);
    case TSLGitRevisionToken::Unstaged:
    case TSLGitRevisionToken::Staged:
        return QColor(0x5a, 0x7f, 0xc8);
    case TSLGitRevisionToken::Reference:
    case TSLGitRevisionToken::ComplexRevisionWithReference:
        return QColor(0x30, 0xa0, 0xa8);
    case TSLGitRevisionToken::Worktree:
        return QColor(0x9a, 0x5c, 0xd0);
    case TSLGitRevisionToken::LiveWorkingCopy:
        return QColor(0x34, 0xa8, 0x53);
    // Commits land here along with each kind that has no tint of its own, so a new token type
    // appears neutral until a case is added.
    default:
        return QColor(0x8e, 0x8e, 0x93);
    }
}

QSize TSLRevisionTokenChip::sizeHint() const
{
    // Measures with the font set in the constructor, the same one the painter uses. A title 60
    // pixels wide and 15 high gives a chip of 72 by 19, and the fixed size policy holds a layout
    // to it.
    const QFontMetrics metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title))) + ExtraWidth, metrics.height() + ExtraHeight);
}

void TSLRevisionTokenChip::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    // Window changes can repeat the same state; leaving early saves a repaint that would show no
    // difference.
    if (renderAsActive == m_renderAsActive)
        return;
    m_renderAsActive = renderAsActive;
    update();
}

void TSLRevisionTokenChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = baseColor();
    // An inactive chip halves the opacity of fill, rim and text, so it fades without changing its
    // hue.
    fill.setAlphaF(m_renderAsActive ? 0.28 : 0.14);
    QColor rim = baseColor();
    rim.setAlphaF(m_renderAsActive ? 0.6 : 0.3);
    QPainterPath body;
    // The pen is one pixel wide and centred on the path. Moving the path in by half a pixel keeps
    // the whole rim inside the widget: for a width of 72 it runs from 0.5 to 71.5 and covers full
    // pixels.
    body.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    painter.fillPath(body, fill);
    painter.setPen(QPen(rim, 1));
    painter.drawPath(body);
    // Taken from the palette, not from the tint, so the title follows a light or dark theme.
    QColor text = palette().color(QPalette::WindowText);
    if (!m_renderAsActive)
        text.setAlphaF(0.5);
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}
