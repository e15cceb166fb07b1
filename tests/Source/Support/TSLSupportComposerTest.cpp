/*
 * Pins the exact wording and layout of the support texts: subjects, bodies, mailto links,
 * clipboard text, version strings and the buttons of the final sheet. The tests call the
 * composer's functions with fixed input and compare whole strings, so a changed line feed already
 * fails. Some expectations are built with the composer itself, such as the body a link must decode
 * to; those check only the step on top, while the literal texts check the wording. The tests share
 * two constants and no changing state, so they can run in any order.
 */
#include "TSLSupportComposer.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The two names differ so that a test shows which one a text uses. Subjects and the App Name line
// take the first, the opening sentence of a support request takes the second.
const SupportConfiguration SupportTestConfiguration{QStringLiteral("Tessellarium"), QStringLiteral("Tess"),
                                                    QStringLiteral("support@example.org")};
const QString SupportTestPath = QStringLiteral("/opt/tessellarium/bin/Tessellarium");

} // namespace

TEST(SupportComposerTest, SubjectsNameTheFullProduct)
{
    EXPECT_EQ(SupportComposer::subject(SupportMessageKind::Feedback, SupportTestConfiguration),
              QStringLiteral("Tessellarium Feedback"));
    EXPECT_EQ(SupportComposer::subject(SupportMessageKind::SupportRequest, SupportTestConfiguration),
              QStringLiteral("Tessellarium Support Request"));
}

TEST(SupportComposerTest, FeedbackBodyWithoutVersionOrProfile)
{
    // With neither a version nor a profile, the App Version line is left out and nothing follows
    // the path but the closing blank line.
    const SupportMessageContext context{QString(), std::nullopt};
    EXPECT_EQ(SupportComposer::body(SupportMessageKind::Feedback, SupportTestConfiguration, context, SupportTestPath),
              QStringLiteral("Thanks for helping us make Tessellarium better.\n\n## Feedback\n\n\nProviding the "
                             "following system information is optional, but it may be helpful to us.\n\n"
                             "### System Information\n\nApp Name: Tessellarium\nPath: /opt/tessellarium/bin/"
                             "Tessellarium\n\n"));
}

TEST(SupportComposerTest, SupportBodyEndsWithABlankLineWhateverTheProfileEndsWith)
{
    struct Case
    {
        QString profile;
        QString ending;
    };
    // A profile that ends in a line feed gains one more, so one becomes two and two become three.
    // A profile without any gains three. The expected endings start with a line feed to show that
    // the profile begins on a line of its own.
    const Case cases[] = {
        {QStringLiteral("OS: X\n"), QStringLiteral("\nOS: X\n\n")},
        // One line feed from the section, two from the body.
        {QStringLiteral("OS: X"), QStringLiteral("\nOS: X\n\n\n")},
        {QStringLiteral("OS: X\n\n"), QStringLiteral("\nOS: X\n\n\n")},
    };
    for (const Case &item : cases) {
        const QString body = SupportComposer::body(SupportMessageKind::SupportRequest, SupportTestConfiguration,
                                                   {QStringLiteral("4.2 (1234)"), item.profile}, SupportTestPath);
        // The comparison stops after "Path: " because the rest of the body depends on the profile,
        // which the ending below covers.
        EXPECT_TRUE(body.startsWith(QStringLiteral(
            "Please describe the problem you're experiencing with Tess:\n\n## Support Request\n\n\n\n### System "
            "Information\n\nApp Name: Tessellarium\nApp Version: 4.2 (1234)\nPath: ")));
        EXPECT_TRUE(body.endsWith(item.ending)) << qPrintable(body);
    }
}

TEST(SupportComposerTest, MailtoURLRoundTripsItsTexts)
{
    SupportConfiguration configuration = SupportTestConfiguration;
    // The characters &, = and + have a meaning in a query, and the last letters take several bytes
    // in UTF-8. Any of them left unencoded or encoded twice would change the decoded text.
    configuration.productName = QStringLiteral("Tess & Co = 1+1 ünïcödé 表");
    // The literal %20 must come back as these three characters. It would turn into a space if its
    // percent sign were not encoded as %25.
    const SupportMessageContext context{QStringLiteral("a&b=c+d"), QStringLiteral("line one\nline two %20")};
    const QUrl url = SupportComposer::mailtoURL(SupportMessageKind::Feedback, configuration, context, SupportTestPath);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@example.org"));
    const QString encoded = url.toString(QUrl::FullyEncoded);
    // In a mailto link a plus sign is an ordinary character and does not mean a space, so spaces
    // have to be %20 and a real plus %2B.
    EXPECT_TRUE(
        encoded.startsWith(QStringLiteral("mailto:support@example.org?subject=Tess%20%26%20Co%20%3D%201%2B1%20")))
        << qPrintable(encoded);
    EXPECT_TRUE(encoded.contains(QStringLiteral("&body=Thanks%20")));
    EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));

    const QUrlQuery query(url);
    // Two items prove that the & in the product name and in the version did not split a field. The
    // check is fatal because the next one reads the first item by index.
    ASSERT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItems().at(0).first, QStringLiteral("subject"));
    // The expected value comes from the composer, so this checks the encoding alone and stays
    // valid when the wording changes.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              SupportComposer::subject(SupportMessageKind::Feedback, configuration));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              SupportComposer::body(SupportMessageKind::Feedback, configuration, context, SupportTestPath));
}

TEST(SupportComposerTest, NoTextOfAMailAddsFieldsToIt)
{
    // Left as they are, the & characters would start cc or bcc fields and the # would start a
    // fragment. The bare percent sign at the end of the body is no valid escape and must be
    // encoded as well.
    const QString subject = QStringLiteral("Timed Out & more?cc=evil@example.org#x");
    const QString body = QStringLiteral("line 1\nline 2 &bcc=evil@example.org 100%");
    const QUrl url = SupportComposer::mailtoURL(QStringLiteral("help@example.org"), subject, body);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@example.org"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("cc")));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("bcc")));
    // A # that got through would end the query there, and the body after it would be lost to the
    // fragment.
    EXPECT_FALSE(url.hasFragment());
}

TEST(SupportComposerTest, PreparedMessageNotesMissingAttachments)
{
    const SupportMessageContext context;
    const SupportMailAttachment log{"entry", SupportTexts::LogAttachmentMimeType, SupportTexts::LogAttachmentFileName};
    const auto plain
        = SupportComposer::body(SupportMessageKind::SupportRequest, SupportTestConfiguration, context, SupportTestPath);

    // Attachments are wanted here but the list is empty, which counts as a failure to collect
    // them. The note is appended to the body, which otherwise stays the same.
    const auto missing = SupportComposer::prepareMessage(SupportMessageKind::SupportRequest, SupportTestConfiguration,
                                                         context, SupportTestPath, true, {});
    EXPECT_EQ(missing.body, plain + QStringLiteral("\nNote: Failed to add attachments.\n\n\n\n"));
    EXPECT_TRUE(missing.attachments.isEmpty());

    const auto included = SupportComposer::prepareMessage(SupportMessageKind::SupportRequest, SupportTestConfiguration,
                                                          context, SupportTestPath, true, {log});
    EXPECT_EQ(included.body, plain);
    ASSERT_EQ(included.attachments.size(), 1);
    EXPECT_EQ(included.attachments.front().fileName, QStringLiteral("tessellarium.txt"));

    // When attachments are not wanted, a log that is passed anyway is dropped, and no note is
    // added because nothing failed.
    const auto excluded = SupportComposer::prepareMessage(SupportMessageKind::SupportRequest, SupportTestConfiguration,
                                                          context, SupportTestPath, false, {log});
    EXPECT_EQ(excluded.body, plain);
    EXPECT_TRUE(excluded.attachments.isEmpty());
    EXPECT_EQ(excluded.subject, QStringLiteral("Tessellarium Support Request"));
}

TEST(SupportComposerTest, VersionDescriptions)
{
    // The 40 digits of the commit are cut to the first eight. A shorter value, such as the abc
    // below, is kept whole.
    EXPECT_EQ(SupportComposer::versionDescription(QStringLiteral("4.2"), QStringLiteral("1234"),
                                                  QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567")),
              QStringLiteral("4.2 (1234) [0a1b2c3d]"));
    EXPECT_EQ(SupportComposer::versionDescription(QStringLiteral("4.2"), QStringLiteral("1234"), QStringLiteral("abc")),
              QStringLiteral("4.2 (1234) [abc]"));
    // A missing version and a missing build each become a question mark, while a missing commit
    // takes its brackets with it. A text like N/A is not missing and is shown as it is.
    EXPECT_EQ(SupportComposer::versionDescription({}, {}, {}), QStringLiteral("? (?)"));
    EXPECT_EQ(SupportComposer::versionDescription({}, {}, QStringLiteral("N/A")), QStringLiteral("? (?) [N/A]"));
}

TEST(SupportComposerTest, EmailAddressFormat)
{
    // The part after the last dot needs 2 to 64 characters, so "c" and 65 letters fail while 64
    // pass. The whole text has to match, which rules out a leading space, a second address and a
    // final line feed. The line feed needs its own case because in Perl-style patterns a plain $
    // also matches just before it.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("support@example.org"), true},
        {QStringLiteral("First.Last+tag@Mail.Example.COM"), true},
        {QStringLiteral("a@b.c"), false},
        {QStringLiteral("a@b.") + QString(65, QLatin1Char('x')), false},
        {QStringLiteral("a@b.") + QString(64, QLatin1Char('x')), true},
        {QStringLiteral(" a@example.org"), false},
        {QStringLiteral("a@example.org b@example.org"), false},
        {QStringLiteral("a@example.org\n"), false},
        {QStringLiteral("no-at-sign.org"), false},
        {QString(), false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(SupportComposer::isValidEmailAddressFormat(text), valid) << qPrintable(text);
}

TEST(SupportComposerTest, SheetActionsTable)
{
    using Choice = SupportReadyChoice;
    // In the tables below the first flag is set on the leading action and the second on Cancel
    // alone.
    const SupportSheetAction cancel{QStringLiteral("Cancel"), Choice::Cancel, false, true};
    const SupportSheetAction email{QStringLiteral("Email Support"), Choice::OpenInMail, true, false};
    // The first argument decides whether the mail action leads the list. The second chooses
    // between saving the log and copying the text, which never appear together. Without mail the
    // remaining action moves up and takes over the leading flag, so (false, true) gives Save Log
    // File, then Cancel.
    EXPECT_EQ(SupportComposer::sheetActions(true, true),
              (QList<SupportSheetAction>{
                  email, {QStringLiteral("Save Log File…"), Choice::ExportLog, false, false}, cancel}));
    EXPECT_EQ(SupportComposer::sheetActions(true, false),
              (QList<SupportSheetAction>{
                  email, {QStringLiteral("Copy to Clipboard"), Choice::CopyDetails, false, false}, cancel}));
    EXPECT_EQ(SupportComposer::sheetActions(false, true),
              (QList<SupportSheetAction>{{QStringLiteral("Save Log File…"), Choice::ExportLog, true, false}, cancel}));
    EXPECT_EQ(
        SupportComposer::sheetActions(false, false),
        (QList<SupportSheetAction>{{QStringLiteral("Copy to Clipboard"), Choice::CopyDetails, true, false}, cancel}));
    EXPECT_EQ(SupportComposer::readyMessage(false, true, true), SupportTexts::ReadyMessageNoMail);
}

// Without a support address no text speaks of one, with or without a mail program.
TEST(SupportComposerTest, TextsWithoutAnAddressClaimNone)
{
    // The last argument of both functions tells whether there is an address. The first one varies,
    // so that neither the mail program nor the way the report was kept brings the address back
    // into the text.
    const QStringList texts{SupportComposer::readyMessage(true, true, false),
                            SupportComposer::readyMessage(false, false, false),
                            SupportComposer::finalMessage(true, false), SupportComposer::finalMessage(false, false)};
    for (const QString &text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("address at the top"))) << qPrintable(text);
        // The search is for a space and two letters, so it also hits words such as "use". A new
        // text for this case has to avoid those too.
        EXPECT_FALSE(text.contains(QStringLiteral(" us"))) << qPrintable(text);
    }
    // A mail program is present in this case, yet the missing address decides the text.
    EXPECT_EQ(texts[0], SupportTexts::ReadyMessageNoAddress);
    EXPECT_EQ(SupportComposer::finalMessage(true, true), SupportTexts::FinalMessageSaved);
    EXPECT_EQ(SupportComposer::finalMessage(false, true), SupportTexts::FinalMessageCopied);
}

TEST(SupportComposerTest, ClipboardText)
{
    // The headers end with one blank line, and the body follows unchanged with its own line feeds.
    // Without an address the To line disappears as a whole instead of staying empty.
    EXPECT_EQ(SupportComposer::clipboardText(QStringLiteral("s@example.org"), QStringLiteral("Subj"),
                                             QStringLiteral("Body\n\n")),
              QStringLiteral("To: s@example.org\nSubject: Subj\n\nBody\n\n"));
    EXPECT_EQ(SupportComposer::clipboardText(QString(), QStringLiteral("Subj"), QStringLiteral("Body\n\n")),
              QStringLiteral("Subject: Subj\n\nBody\n\n"));
}

TEST(SupportComposerTest, DefaultPromptTexts)
{
    const auto &prompt = SupportComposer::defaultAttachmentPromptContent();
    EXPECT_EQ(prompt.excludeButtonTitle, QStringLiteral("Don't Include"));
    // The title ends in the single ellipsis character, so three periods would not match.
    EXPECT_EQ(prompt.preparingTitle, QString::fromUtf8("Preparing Data\u2026"));
    EXPECT_EQ(prompt.title, QStringLiteral("Include Log File?"));
}
