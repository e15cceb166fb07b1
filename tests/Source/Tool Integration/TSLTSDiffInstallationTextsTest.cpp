/*
 * Pins the wording shown when the tsdiff command line link is installed, updated, repaired or
 * removed. An input of state, paths and dependent tools goes in, and the title, button and
 * explanation that come out are compared literally, so a change of wording has to be made here
 * too. The last test covers the Markdown helpers that keep a path readable inside such an
 * explanation.
 */
#include "TSLTSDiffInstallationTexts.h"

#include <gtest/gtest.h>

namespace {

using Texts = TSLTSDiffInstallationTexts;

// Fills in what the rows share: the place of our link and the tool inside the application. Leaving
// out tsdiffPath stands for no known tsdiff in the PATH, and leaving out target for no known link
// target. The remaining fields keep their defaults, so a row that needs them sets them afterwards.
Texts::Input installationTextsInput(quint64 state, const QString &tsdiffPath = {}, const QString &target = {})
{
    Texts::Input input;
    input.state = state;
    input.tsdiffPath = tsdiffPath;
    input.tsdiffTarget = target;
    input.linkPath = QStringLiteral("/home/ada/.local/bin/tsdiff");
    input.applicationToolPath = QStringLiteral("/opt/ts/bin/tsdiff");
    return input;
}

TEST(TSDiffInstallationTexts, EachStateHasItsTitleButtonAndExplanation)
{
    struct Row
    {
        const char *name;
        Texts::Input input;
        QString title;
        QString button;
        QString explanation;
    };
    // These four inputs need fields that the builder has no parameters for, so they are prepared
    // ahead of the table.
    Texts::Input required = installationTextsInput(Texts::ToolRequired);
    required.dependentToolName = QStringLiteral("Git");
    Texts::Input notOnPath = installationTextsInput(Texts::Install);
    notOnPath.linkFolderOnLoginPath = false;
    Texts::Input oneDependent = installationTextsInput(Texts::Remove);
    oneDependent.dependentTools = {QStringLiteral("Git")};
    Texts::Input twoDependents = installationTextsInput(Texts::Remove);
    twoDependents.dependentTools = {QStringLiteral("BBEdit"), QStringLiteral("Git")};
    // For Update and Repair the path decides between two texts. If tsdiffPath equals linkPath, the
    // link is ours and the button offers to act; with another path, such as /usr/bin/tsdiff, the
    // button is only OK and the explanation shows the paths for the user to sort out. CannotRemove
    // splits on whether a path is known at all. Explanations are Markdown: two blanks before a
    // newline force a line break, and ts_diff outside a code span appears as ts\\_diff. NoState
    // gives three empty strings.
    const Row rows[] = {
        {"required", required, "Command Line Tool Required", "Install Now",
         "The Git integration requires the tsdiff command line tool. To make it available to the system, Tessellarium "
         "needs "
         "to install a link to the tsdiff tool in ~/.local/bin/."},
        {"install", installationTextsInput(Texts::Install), "Install Command Line Tool", "Install Now",
         "To make it available to the system, Tessellarium needs to install a link to the tsdiff tool in "
         "~/.local/bin."},
        {"install, not on the login path", notOnPath, "Install Command Line Tool", "Install Now",
         "To make it available to the system, Tessellarium needs to install a link to the tsdiff tool in "
         "~/.local/bin.\n\n"
         "~/.local/bin is not in the PATH of your login shell: add it there so that Git and other tools find tsdiff."},
        {"update our link", installationTextsInput(Texts::Update, "/home/ada/.local/bin/tsdiff"),
         "Update Command Line Tool", "Update Now",
         "The tsdiff tool no longer points to this copy of Tessellarium. Tessellarium can update it automatically."},
        {"update another", installationTextsInput(Texts::Update, "/usr/bin/tsdiff"), "Update Command Line Tool", "OK",
         "The tsdiff tool in your PATH does not point to this copy of Tessellarium.\n\nIn your PATH:  "
         "\n`/usr/bin/tsdiff`\n\n"
         "This app:  \n`/opt/ts/bin/tsdiff`\n\nChange the PATH entry or link shown above to point to tsdiff in this "
         "app."},
        {"repair our link", installationTextsInput(Texts::Repair, "/home/ada/.local/bin/tsdiff"),
         "Repair Command Line Tool", "Repair Now",
         "Looks like the Tessellarium app has moved. The link to tsdiff no longer works, so it needs to be recreated."},
        {"repair another", installationTextsInput(Texts::Repair, "/x/tsdiff", "/gone/tsdiff"),
         "Repair Command Line Tool", "OK",
         "The tsdiff link in your PATH is broken.\n\nIn your PATH:  \n`/x/tsdiff`  \nLink target:  \n`/gone/tsdiff`\n\n"
         "This app:  \n`/opt/ts/bin/tsdiff`\n\nUpdate or remove this link, or change PATH to use this app's tsdiff."},
        {"remove", installationTextsInput(Texts::Remove), "Remove Command Line Tool", "Remove Now",
         "Tessellarium will remove the link in ~/.local/bin."},
        {"remove with one", oneDependent, "Remove Command Line Tool", "Remove Now",
         "Tessellarium will remove the link in ~/.local/bin.\n\nRemoving tsdiff will also uninstall the Git "
         "integration."},
        {"remove with two", twoDependents, "Remove Command Line Tool", "Remove Now",
         "Tessellarium will remove the link in ~/.local/bin.\n\nRemoving tsdiff will also uninstall these "
         "integrations: BBEdit, Git."},
        {"cannot remove", installationTextsInput(Texts::CannotRemove, "/usr/bin/ts_diff"), "Remove Command Line Tool",
         "OK",
         "The tsdiff selected in your PATH is at\n/usr/bin/ts\\_diff\n\nTessellarium can only remove the link at "
         "~/.local/bin/tsdiff. "
         "Remove or change the selected link or PATH entry manually."},
        {"cannot tell", installationTextsInput(Texts::CannotRemove), "Remove Command Line Tool", "OK",
         "Tessellarium could not determine which tsdiff is selected in your PATH. Check your command line setup before "
         "removing it."},
        {"no state", installationTextsInput(Texts::NoState), "", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Texts texts(row.input);
        EXPECT_EQ(texts.title(), row.title);
        EXPECT_EQ(texts.actionButtonTitle(), row.button);
        EXPECT_EQ(texts.explanation(), row.explanation);
    }
}

// A code span ends at a run of backquotes as long as the one that opened it, so the fence must be
// longer than the longest run in the path. /a`b has a run of one and gets two; /a``b` holds three
// backquotes, but its longest run is two, so it gets three.
TEST(TSDiffInstallationTexts, CodeSpansOutgrowTheBackquotesOfThePath)
{
    EXPECT_EQ(Texts::markdownCodeForPath("/a/b"), "`/a/b`");
    EXPECT_EQ(Texts::markdownCodeForPath("/a`b"), "``/a`b``");
    EXPECT_EQ(Texts::markdownCodeForPath("/a``b`"), "```/a``b````");
    // Outside a code span each character with a meaning in Markdown gets a backslash, and so does
    // a backslash itself. The C++ literals double them again: the input is *[a\\b]_`c with one
    // backslash, and the letters pass through unchanged.
    EXPECT_EQ(Texts::markdownEscapedPath("*[a\\b]_`c"), "\\*\\[a\\\\b\\]\\_\\`c");
}

} // namespace
