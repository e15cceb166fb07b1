/*
 * Checks the About window against bundles, fonts and paths made in the test itself. It covers the
 * version and revision texts, the choice of a font size, the button frames, the opening of the
 * acknowledgements PDF and the window's own place on screen. The PDF is handed to a replaceable
 * opener, so a URL lands in a list instead of starting a viewer. The license window is a shared
 * controller, so its test leaves it closed and without a parent.
 */
#include "TSLAboutWindowController.h"
#include "TSLLicenseAgreementWindowController.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TSLMainBundle aboutTestBundle(const QString &version, const QString &build, const QString &revision)
{
    TSLMainBundle bundle;
    bundle.appName = QStringLiteral("Tessellarium");
    bundle.appVersion = version;
    bundle.buildNumber = build;
    bundle.revisionHash = revision;
    return bundle;
}

} // namespace

TEST(AboutWindowTest, VersionAndRevisionTextsComeFromTheBundle)
{
    // The version text needs both parts: with either the version or the build empty it is empty
    // too. The revision is cut to eight characters, so 0123456789abcdef0123 gives 01234567, while
    // abc12 is shorter and stays whole. An empty revision reads N/A.
    const struct
    {
        const char *version, *build, *revision, *versionText, *hashText;
    } rows[] = {
        {"1.0", "42", "0123456789abcdef0123", "Version 1.0 (42)", "01234567"},
        {"1.0", "42", "", "Version 1.0 (42)", "N/A"},
        {"1.0", "42", "abc12", "Version 1.0 (42)", "abc12"},
        {"", "42", "abc12", "", "abc12"},
        {"1.0", "", "abc12", "", "abc12"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.versionText);
        TSLAboutWindowController about(aboutTestBundle(row.version, row.build, row.revision));
        EXPECT_EQ(about.appName(), QStringLiteral("Tessellarium"));
        EXPECT_EQ(about.appVersion(), QString::fromUtf8(row.versionText));
        EXPECT_EQ(about.buildHash(), QString::fromUtf8(row.hashText));
    }
    TSLAboutWindowController about(aboutTestBundle("1.0", "42", ""));
    EXPECT_TRUE(about.copyrightAndTrademarkString().contains(QStringLiteral("reserved.\n\nTessellarium is")));
}

TEST(AboutWindowTest, TheVersionFontShrinksToTheFirstSizeThatFitsElseEight)
{
    const QString text = QStringLiteral("Version 4.0 (1234567)");
    QFont font;
    // Measures the text itself at a given size, so the limits below follow whatever font the
    // machine has instead of fixed pixel widths.
    auto widthAt = [&](int size) {
        QFont sized = font;
        sized.setPointSize(size);
        return QFontMetricsF(sized).horizontalAdvance(text);
    };
    // A width equal to the text's own counts as fitting, so the comparison must include equality.
    EXPECT_EQ(TSLAboutWindowController::versionFontSizeFitting(text, font, widthAt(13)), 13);
    EXPECT_EQ(TSLAboutWindowController::versionFontSizeFitting(text, font, widthAt(10) + 0.5), 10);
    // Room for 9 points still gives 8, because 9 is not among the sizes tried. 8 is also the floor
    // when nothing fits, even at width 0.
    EXPECT_EQ(TSLAboutWindowController::versionFontSizeFitting(text, font, widthAt(9)), 8);
    EXPECT_EQ(TSLAboutWindowController::versionFontSizeFitting(text, font, 0), 8);
}

TEST(AboutWindowTest, ButtonsSitAtTheBottomRightAndTheAcknowledgementsOnlyWhenInstalled)
{
    TSLAboutWindowController bare(aboutTestBundle("1.0", "42", ""));
    const int width = bare.width();
    const int height = bare.height();
    // Both frames hang from the right and bottom edges. The license button ends 184 - 175 = 9 from
    // the right and 39 - 32 = 7 from the bottom; the other ends at width - 186, which leaves a gap
    // of 2 between them.
    EXPECT_EQ(bare.grnl_licenseAgreementButtonFrame(), QRect(width - 184, height - 39, 175, 32));
    EXPECT_EQ(bare.grnl_acknowledgementsButtonFrame(), QRect(width - 361, height - 39, 175, 32));
    EXPECT_EQ(bare.licenseAgreementButton()->geometry(), bare.grnl_licenseAgreementButtonFrame());
    EXPECT_FALSE(bare.acknowledgementsButton()->isVisibleTo(&bare));
    EXPECT_TRUE(bare.licenseAgreementButton()->isVisibleTo(&bare));
    QList<QUrl> opened;
    // The comma operator records the URL and then returns true as the opener's result.
    bare.setDocumentOpener([&](const QUrl &url) { return opened.append(url), true; });
    bare.showAcknowledgements();
    EXPECT_TRUE(opened.isEmpty());

    // An installed PDF opens where it lies, never from a shared temporary copy.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Acknowledgments.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    TSLAboutWindowController about(aboutTestBundle("1.0", "42", ""), pdf);
    EXPECT_TRUE(about.acknowledgementsButton()->isVisibleTo(&about));
    EXPECT_EQ(about.acknowledgementsButton()->geometry(), about.grnl_acknowledgementsButtonFrame());
    about.setDocumentOpener([&](const QUrl &url) { return opened.append(url), true; });
    about.showAcknowledgements();
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(pdf)}));
}

TEST(AboutWindowTest, ShowingAVisibleWindowKeepsItsPlace)
{
    TSLAboutWindowController about(aboutTestBundle("1.0", "42", ""));
    about.showWindow();
    about.move(about.pos() + QPoint(37, 21));
    const QPoint moved = about.pos();
    about.showWindow();
    EXPECT_EQ(about.pos(), moved);
    about.close();
}

TEST(AboutWindowTest, TheLicenseSheetOpensAtTheTopAndClosesBackToTheAboutWindow)
{
    TSLAboutWindowController about(aboutTestBundle("1.0", "42", ""));
    about.showWindow();
    TSLLicenseAgreementWindowController *license = TSLLicenseAgreementWindowController::sharedWindowController();
    EXPECT_TRUE(license->licenseContentTextView()->toPlainText().contains(QStringLiteral("License Agreement")));
    // Selects the whole text first, so that the checks after the click can tell a reset cursor
    // from one that was at the top anyway.
    QTextCursor selection(license->licenseContentTextView()->document());
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    license->licenseContentTextView()->setTextCursor(selection);

    about.licenseAgreementButton()->click();
    EXPECT_TRUE(license->isSheet());
    EXPECT_TRUE(license->isVisible());
    EXPECT_EQ(license->parentWidget(), &about);
    EXPECT_FALSE(license->licenseContentTextView()->textCursor().hasSelection());
    EXPECT_EQ(license->licenseContentTextView()->textCursor().position(), 0);
    license->closeWindow();
    EXPECT_FALSE(license->isVisible());
    // The parent must be gone after closing: Qt deletes child widgets with their parent, and this
    // shared window has to outlive the About window on the stack.
    EXPECT_EQ(license->parentWidget(), nullptr);

    license->showWindow();
    EXPECT_FALSE(license->isSheet());
    EXPECT_TRUE(license->isVisible());
    license->closeWindow();
    EXPECT_FALSE(license->isVisible());
    about.close();
}
