/*
 * Exercises a field that turns typed text into tokens, from cleaning and splitting the text to
 * removing tokens and building a token's menu. The tests set the inner line edit's text and emit
 * its signals by hand, then run queued events before reading a finished edit. tokens and
 * fieldTokens are checked separately because an outside change must not reach the visible tokens
 * during an edit.
 */
#include "TokenFieldRepresentable.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

void processQueued()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

TEST(TokenFieldRepresentableTest, ProposedTokensLoseTheirFullStops)
{
    // Full stops go from both ends but stay inside, as in "a.b". Entries with nothing left are
    // dropped, and duplicates are kept.
    EXPECT_EQ(TokenFieldRepresentable::filterProposedTokens({".txt", "txt.", "..", "", "a.b", "md", "md"}),
              (QStringList{"txt", "txt", "a.b", "md", "md"}));
}

TEST(TokenFieldRepresentableTest, TypingCommasAndBlanksMakesTokens)
{
    TokenFieldRepresentable field({}, QStringLiteral("Extensions"));
    QStringList written;
    QObject::connect(&field, &TokenFieldRepresentable::tokensChanged, [&](const QStringList &list) { written = list; });
    field.lineEdit()->setFocus();
    QLineEdit *edit = field.lineEdit();
    // Appending to the remaining text imitates typing. The "..." cleans down to nothing and gives
    // no token; "md" has no separator after it, so the edit is finished explicitly.
    for (const QString &typed : {QStringLiteral("txt,"), QStringLiteral(" .h "), QStringLiteral("...,md")}) {
        edit->setText(edit->text() + typed);
        emit edit->textEdited(edit->text());
    }
    emit edit->editingFinished();
    processQueued();
    EXPECT_EQ(written, (QStringList{"txt", "h", "md"}));
    EXPECT_EQ(field.tokens(), written);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST(TokenFieldRepresentableTest, RemovingATokenRemovesEveryCopyAndReportsOnce)
{
    QStringList removed;
    TokenFieldRepresentable field({"c", "h", "c"}, QString(), std::nullopt,
                                  [&](const QString &token) { removed.append(token); });
    // Both copies of "c" go, yet the callback runs once, because it reports the token and not each
    // copy.
    field.removeToken(QStringLiteral("c"));
    EXPECT_EQ(field.tokens(), QStringList{"h"});
    EXPECT_EQ(field.fieldTokens(), QStringList{"h"});
    EXPECT_EQ(removed, QStringList{"c"});
}

TEST(TokenFieldRepresentableTest, AnOutsideChangeWaitsWhileTheUserEdits)
{
    TokenFieldRepresentable field({"a"}, QString());
    emit field.lineEdit()->textEdited(QStringLiteral("b"));
    ASSERT_TRUE(field.isEditing());
    // Arrives during the edit and is not merged later: finishing gives "a" and "b", without "x" or
    // "y". The same call after the edit takes effect.
    field.setTokens({"x", "y"});
    EXPECT_EQ(field.fieldTokens(), QStringList{"a"});
    field.lineEdit()->setText(QStringLiteral("b"));
    emit field.lineEdit()->editingFinished();
    processQueued();
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(field.tokens(), (QStringList{"a", "b"}));
    field.setTokens({"x", "y"});
    EXPECT_EQ(field.fieldTokens(), (QStringList{"x", "y"}));
}

QStringList menuTexts(QMenu *menu)
{
    // A separator that carries text is a section heading and keeps its title; only a bare one
    // becomes "-".
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(TokenFieldRepresentableTest, TheMenuOfAnUnknownExtension)
{
    TokenFieldRepresentable field({}, QString());
    // The caller owns the returned menu, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(field.menuForToken(QStringLiteral("zzqqxx")));
    EXPECT_EQ(menu->title(), QStringLiteral("Token Options"));
    const QStringList texts = menuTexts(menu.get());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("Remove Override"));
    EXPECT_EQ(texts.last(), QStringLiteral("No system type found on this device"));
    EXPECT_FALSE(menu->actions().last()->isEnabled());
}

TEST(TokenFieldRepresentableTest, TheMenuOfAKnownExtensionDescribesItsType)
{
    TokenFieldRepresentable field({}, QString());
    std::unique_ptr<QMenu> menu(field.menuForToken(QStringLiteral("txt")));
    const QStringList texts = menuTexts(menu.get());
    EXPECT_TRUE(texts.contains(QStringLiteral("text/plain"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("System Defined Type")));
    // Splits each entry at ", " so that "txt" has to match a whole extension, not part of a longer
    // word.
    bool extensions = false;
    for (const QString &text : texts)
        extensions = extensions || text.split(QStringLiteral(", ")).contains(QStringLiteral("txt"));
    EXPECT_TRUE(extensions);
    EXPECT_EQ(menu->actions().last()->toolTip(), QStringLiteral("Copy to Clipboard"));
}

} // namespace
