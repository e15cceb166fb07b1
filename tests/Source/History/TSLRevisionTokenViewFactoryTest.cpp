/*
 * Checks how parsed revision tokens become small widgets and accessible texts, and how the search
 * field of the references menu treats focus. A table passes each token through the factory's
 * widget, label and value functions, then compares the finished widget with the same expected
 * texts. Separate tests cover a worktree known only by its path, the caret after a focus change,
 * and the field's frame compared pixel by pixel.
 */
#include "TSLRevisionTokenViewFactory.h"
#include "TSLCommitHashView.h"
#include "TSLReferenceView.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Token = TSLGitRevisionToken;

// Forty digits, of which the chip shows eight; the accessible value keeps them all.
const QString FullHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// The fields not set here keep their defaults, so a row states only what matters to it. The last
// argument carries a path the user typed, and stays null for other tokens.
Token tokenOf(Token::Type type, const QString &value, const QString &userArgument = QString())
{
    Token token;
    token.type = type;
    token.stringValue = value;
    token.userArgument = userArgument;
    return token;
}

// What a chip shows: its title and parameter, or nothing for no chip.
QString shownText(const QWidget *view)
{
    // A hash chip can hold a parameter without showing it, so that is asked first. A reference
    // chip's parameter is simply appended, as an empty one adds nothing.
    if (const auto *chip = qobject_cast<const TSLCommitHashView *>(view))
        return chip->presentedTitle() + (chip->showsParameter() ? chip->customParameter() : QString());
    if (const auto *reference = qobject_cast<const TSLReferenceView *>(view))
        return reference->refTitle() + reference->customParameter();
    return QString();
}

TEST(TSLRevisionTokenViewFactory, TokensBecomeChipsOrNothing)
{
    // Taken from the running user, so that the path shortened to "~/wt" comes out the same on any
    // machine.
    const QString home = QDir::homePath();
    enum Chip { None, Hash, Reference };
    const struct
    {
        const char *name;
        Token token;
        // None stands for a token that gets no widget. Operators and "--staged" are such tokens,
        // while "--cached" gets a hash chip like a custom revision.
        Chip chip;
        QString shown;
        // An invalid colour means that the row does not check it.
        QColor color;
        // A path typed for a branch changes only the label, from "Branch" to "Worktree"; title,
        // colour and value stay those of the branch.
        QString label;
        // The value is the text in full, not as shortened on the chip, but without the brackets
        // around a custom revision: "[main~2]" is shown as typed and has the value "main~2". "[]"
        // has nothing inside and stays as it is.
        QString value;
    } rows[] = {
        {"an operator", tokenOf(Token::RevisionSequenceOperator, ".."), None, {}, {}, "Revision Operator", ".."},
        {"the staged option", tokenOf(Token::Option, "--staged"), None, {}, {}, "Revision", "--staged"},
        {"another option", tokenOf(Token::Option, "--cached"), Hash, "--cached", systemColor(TSSystemColor::Pink),
         "Revision", "--cached"},
        {"a commit", tokenOf(Token::Commit, FullHash), Hash, "01234567", {}, "Commit", FullHash},
        {"a commit with a suffix",
         tokenOf(Token::ComplexRevisionWithCommit, FullHash + "~2"),
         Hash,
         "01234567~2",
         {},
         "Commit",
         FullHash + "~2"},
        {"a branch", tokenOf(Token::Reference, "refs/heads/main"), Reference, "main", systemColor(TSSystemColor::Mint),
         "Branch", "refs/heads/main"},
        {"a branch with a suffix", tokenOf(Token::ComplexRevisionWithReference, "refs/heads/topic~2"), Reference,
         "topic~2", systemColor(TSSystemColor::Mint), "Branch", "refs/heads/topic~2"},
        {"a path typed as a branch", tokenOf(Token::Reference, "refs/heads/wt", "/srv/wt"), Reference, "wt",
         systemColor(TSSystemColor::Mint), "Worktree", "refs/heads/wt"},
        {"the working copy",
         tokenOf(Token::Unstaged, "Working Copy"),
         Hash,
         "Working Copy",
         {},
         "Working Copy",
         "Working Copy"},
        {"the index", tokenOf(Token::Staged, "Staged"), Hash, "Staged", {}, "Staged Changes", "Staged"},
        {"a worktree by its path", tokenOf(Token::Worktree, "", home + "/wt"), Reference, "~/wt",
         systemColor(TSSystemColor::Purple), "Worktree", "~/wt"},
        {"a worktree with nothing known", tokenOf(Token::Worktree, ""), Reference, "HEAD",
         systemColor(TSSystemColor::Purple), "Worktree", "HEAD"},
        {"a bracketed custom revision", tokenOf(Token::Custom, "[main~2]"), Hash, "[main~2]", {}, "Revision", "main~2"},
        {"two brackets stay", tokenOf(Token::Custom, "[]"), Hash, "[]", {}, "Revision", "[]"},
        {"an angled custom revision", tokenOf(Token::Custom, "<x>"), Hash, "<x>", {}, "Revision", "x"},
        {"the live working copy", tokenOf(Token::LiveWorkingCopy, "Working Copy Changes"), Hash, "Working Copy Changes",
         assetColorNamed(QStringLiteral("General/LiveWorkingCopyBase")), "Revision", "Working Copy Changes"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> view(TSLRevisionTokenViewFactory::viewForToken(row.token, nullptr));
        // Label and value are checked before the branch for a missing widget, because tokens
        // without a chip still need both.
        EXPECT_EQ(TSLRevisionTokenViewFactory::accessibilityLabelForToken(row.token, nullptr), row.label);
        EXPECT_EQ(TSLRevisionTokenViewFactory::accessibilityValueForToken(row.token, nullptr), row.value);
        if (row.chip == None) {
            EXPECT_EQ(view, nullptr);
            continue;
        }
        ASSERT_NE(view, nullptr);
        // One comparison covers both kinds: the cast must succeed for a hash chip and fail for a
        // reference. That the other widget really is a reference view follows from shownText(),
        // which gives an empty string for an unknown type.
        EXPECT_EQ(row.chip == Hash, qobject_cast<TSLCommitHashView *>(view.get()) != nullptr);
        EXPECT_EQ(shownText(view.get()), row.shown);
        EXPECT_EQ(view->accessibleName(), row.label);
        EXPECT_EQ(view->accessibleDescription(), row.value);
        if (row.color.isValid()) {
            // The two chip types name their colour differently, so the result of the cast selects
            // which one to ask.
            const auto *chip = qobject_cast<TSLCommitHashView *>(view.get());
            const QColor color
                = chip ? chip->baseColor() : qobject_cast<TSLReferenceView *>(view.get())->backgroundColor();
            EXPECT_EQ(color, row.color);
        }
    }
}

TEST(TSLRevisionTokenViewFactory, AWorktreeByItsPathStandsForThatFolder)
{
    const QString folder = QDir::homePath() + QStringLiteral("/wt");
    const Token token = tokenOf(Token::Worktree, "", folder);
    std::unique_ptr<QWidget> view(TSLRevisionTokenViewFactory::viewForToken(token, nullptr));
    auto *chip = qobject_cast<TSLReferenceView *>(view.get());
    ASSERT_NE(chip, nullptr);
    // The name is made from the shortened path behind the worktree prefix, and that prefix gives
    // the chip its kind. The full path survives in the folder URL and in the tooltip, which here
    // does not repeat the reference name.
    EXPECT_EQ(chip->refName(), QStringLiteral("ts/worktrees/~/wt"));
    EXPECT_EQ(chip->kind(), TSLReferenceView::Worktree);
    EXPECT_EQ(chip->representedFileURL(), QUrl::fromLocalFile(folder));
    EXPECT_EQ(chip->toolTip(), folder);
    EXPECT_EQ(chip->controlSize(), TSLControlSizeSmall);
    // Without a path or a known worktree the token stands for no folder.
    EXPECT_TRUE(TSLRevisionTokenViewFactory::representedFileURLForWorktreeToken(tokenOf(Token::Worktree, ""), nullptr)
                    .isEmpty());
    // A title the token carries comes first.
    Token titled = token;
    // The copy still carries the path, so this shows that the title wins over it.
    titled.worktreeTitle = QStringLiteral("feature");
    EXPECT_EQ(TSLRevisionTokenViewFactory::worktreeTitleForToken(titled, nullptr), QStringLiteral("feature"));
}

TEST(TSLRefsMenuSearchField, OneCharacterGetsTheCaretAfterIt)
{
    const struct
    {
        const char *name;
        QString text;
        bool selectedAll;
    } rows[] = {
        {"one character", QStringLiteral("m"), false},
        {"two characters keep the selection", QStringLiteral("ma"), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLRefsMenuSearchField field;
        field.setText(row.text);
        // setText() leaves the caret at the end, which is already position 1 for one character.
        // Moving it to 0 first means that a caret at 1 afterwards was put there by the focus
        // event.
        field.setCursorPosition(0);
        // QLineEdit selects its whole text when focus arrives by Tab, so the next key typed would
        // replace it. With a single character the field drops that selection, and typing carries
        // on after it. The event is sent directly, so no window has to be shown.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&field, &focusIn);
        EXPECT_EQ(field.hasSelectedText(), row.selectedAll);
        if (!row.selectedAll) {
            EXPECT_EQ(field.cursorPosition(), 1);
        }
    }
}

// The field's frame looks the same focused or not: no focus frame.
TEST(TSLRefsMenuSearchField, DrawsNoFocusFrame)
{
    // Both fields have the same size and belong to the window, which deletes them. The plain line
    // edit takes the focus away from the tested field and serves as the comparison.
    QWidget window;
    auto *field = new TSLRefsMenuSearchField(&window);
    auto *other = new QLineEdit(&window);
    field->setGeometry(0, 0, 160, 24);
    other->setGeometry(0, 40, 160, 24);
    window.show();
    const auto frameOf = [](QLineEdit *edit) {
        QImage image = edit->grab().toImage();
        // The caret blinks inside; the frame is what the focus would change.
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x)
                image.setPixel(x, y, 0);
        }
        return image;
    };
    QApplication::setActiveWindow(&window);
    field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Without real focus both pictures would show the unfocused frame and the comparison would
    // pass for no reason, so the test stops here instead.
    ASSERT_TRUE(field->hasFocus());
    // Both pictures are taken before the focus moves, so each field is seen once with focus and
    // once without.
    const QImage fieldFocused = frameOf(field);
    const QImage otherUnfocused = frameOf(other);
    other->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(fieldFocused, frameOf(field));
    // A plain field does show its focus, so the check can see a frame change.
    EXPECT_NE(frameOf(other), otherUnfocused);
}

} // namespace
