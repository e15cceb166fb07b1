/*
 * Maps a revision token to a chip widget and to the texts that describe it. viewForToken() picks
 * and fills the chip by token type, then applies size, tool tip and accessibility texts in one
 * shared tail. The worktree title feeds both the chip and the accessible value, and the accessible
 * value in turn helps decide the kind word. Each text is found through a chain of fallbacks, so a
 * null repository just shortens the chain. The menu search field at the end stands apart and only
 * adjusts standard line edit behaviour.
 */
#include "TSLRevisionTokenViewFactory.h"

#include "TSLCommitHashView.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLReferenceView.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"
#include "VLStringAdditions.h"

#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

using Token = TSLGitRevisionToken;

// The two-argument arg() fills both markers in one pass, so a folder name that itself contains
// "%1" is left as it is.
const QString ReferenceTokenWorktreeFormat = QStringLiteral("%1%2");

std::shared_ptr<TSLGitRepositoryUserSettings> tokenSettings(const std::shared_ptr<TSLGitRepository> &repository)
{
    return repository ? repository->userSettings() : nullptr;
}

QString tokenDisplayString(const Token &token, const std::shared_ptr<TSLGitRepository> &repository)
{
    // Empty without a repository; callers treat that as a sign to try the token's own strings.
    return repository ? repository->references().displayStringForToken(token) : QString();
}

TSLCommitHashView *tokenHashChip(const QString &customTitle, const QColor &baseColor = QColor())
{
    auto *chip = new TSLCommitHashView;
    // An invalid colour, the default argument, leaves the chip with its own base colour.
    if (baseColor.isValid())
        chip->setBaseColor(baseColor);
    chip->setCustomTitle(customTitle);
    return chip;
}

std::optional<TGIWorktreeDescriptor> tokenWorktreeDescriptor(const Token &token,
                                                             const std::shared_ptr<TSLGitRepository> &repository)
{
    // A token without an identifier stops here, so it cannot match a descriptor whose identifier
    // is empty too.
    if (!repository || token.worktreeID.isEmpty())
        return std::nullopt;
    for (const TGIWorktreeDescriptor &descriptor : repository->worktreeDescriptors()) {
        if (descriptor.worktreeID == token.worktreeID)
            return descriptor;
    }
    return std::nullopt;
}

} // namespace

QWidget *TSLRevisionTokenViewFactory::viewForToken(const Token &token,
                                                   const std::shared_ptr<TSLGitRepository> &repository,
                                                   TSLCommitHashViewDelegate *delegate)
{
    const std::shared_ptr<TSLGitRepositoryUserSettings> settings = tokenSettings(repository);
    // Empty when there are no settings; it names the link target on both kinds of chip.
    const QString hostName = settings ? settings->accountName() : QString();
    QWidget *view = nullptr;
    bool argumentAsToolTip = false;
    switch (token.type) {
    case Token::Commit:
    case Token::ComplexRevisionWithCommit: {
        auto *chip = new TSLCommitHashView;
        chip->setCommitHash(token.revisionString());
        chip->setCustomParameter(token.parameterString());
        chip->setDelegate(delegate);
        chip->setLinkName(hostName);
        view = chip;
        argumentAsToolTip = true;
        break;
    }
    case Token::Reference:
    case Token::ComplexRevisionWithReference: {
        auto *chip = new TSLReferenceView;
        if (settings)
            chip->setRemotePrefix(settings->refRemotePrefix());
        chip->setRefName(token.revisionString());
        chip->setCustomParameter(token.parameterString());
        if (settings) {
            const QUrl link = settings->urlForRefName(token.revisionString());
            // An empty address is not passed on, so such a reference gets no link from here.
            if (!link.isEmpty())
                chip->setLink(link, hostName);
        }
        view = chip;
        argumentAsToolTip = true;
        break;
    }
    case Token::RevisionSequenceOperator:
        // Returns at once, because the code after the switch uses the view without a null check. A
        // new case must either set the view or return as well.
        return nullptr;
    case Token::Option:
        // Other options get a pink chip showing their full text.
        if (token.stringValue == StagedOption)
            return nullptr;
        view = tokenHashChip(token.stringValue, systemColor(TSSystemColor::Pink));
        break;
    case Token::Unstaged:
    case Token::Staged:
        // Both working copy states share one tint, mixed from the usual chip colour and the system
        // blue, and differ by their text.
        view = tokenHashChip(token.stringValue,
                             blendedColor(assetColorNamed(QStringLiteral("General/HashViewBase")), 0.33,
                                          systemColor(TSSystemColor::Blue)));
        break;
    case Token::Worktree: {
        auto *chip = new TSLReferenceView;
        // The title is passed as a reference name with the worktree prefix in front, which lets a
        // reference chip stand for a worktree.
        chip->setRefName(ReferenceTokenWorktreeFormat.arg(TSLReferenceView::WorktreePrefix,
                                                          worktreeTitleForToken(token, repository)));
        chip->setCustomParameter(token.parameterString());
        chip->setRepresentedFileURL(representedFileURLForWorktreeToken(token, repository));
        view = chip;
        argumentAsToolTip = true;
        break;
    }
    case Token::LiveWorkingCopy: {
        QColor base = assetColorNamed(QStringLiteral("General/LiveWorkingCopyBase"));
        // Green steps in when the named colour cannot be found and comes back invalid.
        auto *chip = tokenHashChip(token.stringValue, base.isValid() ? base : systemColor(TSSystemColor::Green));
        chip->setTitleIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("dot.radiowaves.right")));
        view = chip;
        break;
    }
    // Any other type shows the first text that is not empty: the repository's display string, the
    // revision, then the token's raw string.
    default: {
        QString title = tokenDisplayString(token, repository);
        if (title.isEmpty())
            title = token.revisionString();
        if (title.isEmpty())
            title = token.stringValue;
        auto *chip = tokenHashChip(title);
        chip->setCustomParameter(token.parameterString());
        view = chip;
        argumentAsToolTip = true;
        break;
    }
    }
    // The size is set through the concrete type, as the two chip classes each have their own
    // setter and the view is held as a plain QWidget.
    if (auto *chip = qobject_cast<TSLCommitHashView *>(view))
        chip->setControlSize(TSLControlSizeSmall);
    else if (auto *reference = qobject_cast<TSLReferenceView *>(view))
        reference->setControlSize(TSLControlSizeSmall);
    // Only cases that raised the flag show the argument. A commit token with the argument
    // "HEAD~2", for example, shows that text on hover, while an option or staged chip gets no tool
    // tip.
    if (argumentAsToolTip && !token.userArgument.isEmpty())
        view->setToolTip(token.userArgument);
    view->setAccessibleName(accessibilityLabelForToken(token, repository));
    view->setAccessibleDescription(accessibilityValueForToken(token, repository));
    return view;
}

QString TSLRevisionTokenViewFactory::worktreeTitleForToken(const Token &token,
                                                           const std::shared_ptr<TSLGitRepository> &repository)
{
    if (!token.worktreeTitle.isEmpty())
        return token.worktreeTitle;
    if (!token.userArgument.isEmpty())
        return stringByAbbreviatingWithTildeInPath(token.userArgument);
    if (const auto descriptor = tokenWorktreeDescriptor(token, repository)) {
        const QString path = descriptor->workingCopyURL.toLocalFile();
        // A worktree without a local working copy path is named after the last part of its git
        // folder: "/repo/.git/worktrees/fix" gives "fix". A path ending in a slash has no last
        // part, so the search goes on below.
        const QString title = !path.isEmpty() ? stringByAbbreviatingWithTildeInPath(path)
                                              : QFileInfo(descriptor->gitDirURL.toLocalFile()).fileName();
        if (!title.isEmpty())
            return title;
    }
    const QString revision = token.revisionString();
    if (repository && !revision.isEmpty()) {
        // A revision the repository does not know falls through and is shown in full.
        if (const auto commit = repository->references().commitForHash(revision))
            return commit->shortHash();
    }
    if (!revision.isEmpty())
        return revision;
    return QStringLiteral("HEAD");
}

QUrl TSLRevisionTokenViewFactory::representedFileURLForWorktreeToken(
    const Token &token, const std::shared_ptr<TSLGitRepository> &repository)
{
    // The argument wins over the repository's record and is taken as a local path, without
    // checking that the folder exists. Dot segments are resolved: "/work/a/../b" becomes
    // "/work/b".
    if (!token.userArgument.isEmpty())
        return QUrl::fromLocalFile(token.userArgument).adjusted(QUrl::NormalizePathSegments);
    if (const auto descriptor = tokenWorktreeDescriptor(token, repository)) {
        if (!descriptor->workingCopyURL.path().isEmpty())
            return descriptor->workingCopyURL.adjusted(QUrl::NormalizePathSegments);
    }
    return {};
}

QString TSLRevisionTokenViewFactory::accessibilityValueForToken(const Token &token,
                                                                const std::shared_ptr<TSLGitRepository> &repository)
{
    // Worktrees use the same title as their chip, so what is read out matches what is shown.
    if (token.type == Token::Worktree)
        return worktreeTitleForToken(token, repository);
    QString value = tokenDisplayString(token, repository);
    if (value.isEmpty())
        value = token.stringValue;
    // The brackets must be a matching pair, so "[a>" is left alone.
    const bool bracketed = (value.startsWith(QLatin1Char('[')) && value.endsWith(QLatin1Char(']')))
        || (value.startsWith(QLatin1Char('<')) && value.endsWith(QLatin1Char('>')));
    // The minimum of three characters keeps at least one after stripping: "[Staged]" has 8 and
    // yields the middle 6, "Staged", while "[]" stays whole. Only one pair is removed.
    if (value.size() >= 3 && bracketed)
        value = value.mid(1, value.size() - 2);
    if (!value.isEmpty())
        return value;
    // Reached only when both the display string and the token's string are empty, as stripping
    // never empties a value. A null string is replaced by one that is not null.
    return token.stringValue.isNull() ? QString(QLatin1String("")) : token.stringValue;
}

QString TSLRevisionTokenViewFactory::accessibilityLabelForToken(const Token &token,
                                                                const std::shared_ptr<TSLGitRepository> &repository)
{
    const QString value = accessibilityValueForToken(token, repository);
    // An absolute path in the argument counts even if the readable value is no path. A reference
    // token with the argument "/work/app" is therefore called "Worktree", not "Branch". Commits,
    // operators and the working copy kinds ignore this.
    const bool pathLike = value.startsWith(QLatin1String("~/")) || value.startsWith(QLatin1Char('/'))
        || (!token.userArgument.isEmpty() && token.userArgument.startsWith(QLatin1Char('/')));
    switch (token.type) {
    case Token::Commit:
    case Token::ComplexRevisionWithCommit:
        return QStringLiteral("Commit");
    case Token::Reference:
    case Token::ComplexRevisionWithReference:
        return pathLike ? QStringLiteral("Worktree") : QStringLiteral("Branch");
    case Token::RevisionSequenceOperator:
        return QStringLiteral("Revision Operator");
    case Token::Unstaged:
        return QStringLiteral("Working Copy");
    case Token::Staged:
        return QStringLiteral("Staged Changes");
    case Token::Worktree:
        return QStringLiteral("Worktree");
    default:
        return pathLike ? QStringLiteral("Worktree") : QStringLiteral("Revision");
    }
}

TSLRefsMenuSearchField::TSLRefsMenuSearchField(QWidget *parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    // The margin is what remains of the trailing room after the button: with a 16 pixel icon, 46 -
    // (16 + 4) = 26. A style with icons of 42 pixels or more gets 0 instead of a negative margin.
    const int clearButtonWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 4;
    setTextMargins(0, 0, std::max(0, TrailingRoom - clearButtonWidth), 0);
}

void TSLRefsMenuSearchField::focusInEvent(QFocusEvent *event)
{
    // The base class goes first because it may select the whole text on focus. Left selected, the
    // single character would be overwritten by the next key; with the caret behind it, "m"
    // followed by "a" gives "ma". Longer or empty text keeps the standard behaviour.
    QLineEdit::focusInEvent(event);
    if (text().size() == 1) {
        deselect();
        setCursorPosition(1);
    }
}

void TSLRefsMenuSearchField::initStyleOption(QStyleOptionFrame *option) const
{
    QLineEdit::initStyleOption(option);
    // Cleared after the base class has filled in the state. It affects only how the frame is
    // drawn; the field still has the focus and receives keys.
    option->state &= ~QStyle::State_HasFocus;
}
