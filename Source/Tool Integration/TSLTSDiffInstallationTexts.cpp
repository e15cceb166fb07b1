/*
 * Turns the state of the command line tool and the paths found for it into the three strings the
 * window shows. The constructor does all the work in one switch, and the strings do not change
 * afterwards. The explanation is Markdown, so paths pass through one of the two static helpers on
 * their way in: one wraps them as code, the other escapes them for running text.
 */
#include "TSLTSDiffInstallationTexts.h"

namespace {

// Starts with a blank line so that Markdown makes it a paragraph of its own when it is appended to
// an explanation.
const QString kInstallationTextsNotOnPath = QStringLiteral(
    "\n\n~/.local/bin is not in the PATH of your login shell: add it there so that Git and other tools find tsdiff.");

} // namespace

TSLTSDiffInstallationTexts::TSLTSDiffInstallationTexts(const Input &input)
{
    // A plain string comparison, with no links resolved. It separates the case where the app can
    // mend its own link from the one where another tsdiff comes first, for which Update and Repair
    // offer just "OK" and show the paths for the user to act on.
    const bool selectsOurLink = input.tsdiffPath == input.linkPath;
    const QString notOnPath = input.linkFolderOnLoginPath ? QString() : kInstallationTextsNotOnPath;
    switch (input.state) {
    case ToolRequired: {
        m_title = QStringLiteral("Command Line Tool Required");
        m_actionButtonTitle = QStringLiteral("Install Now");
        // With "Git" as the dependent tool this reads "The Git integration requires the tsdiff
        // command line tool."
        const QString requirement = input.dependentToolName.isEmpty()
            ? QStringLiteral("This integration requires the tsdiff command line tool.")
            : QStringLiteral("The %1 integration requires the tsdiff command line tool.").arg(input.dependentToolName);
        m_explanation
            = QStringLiteral("%1 %2").arg(requirement,
                                          QStringLiteral("To make it available to the system, Tessellarium needs to "
                                                         "install a link to the tsdiff tool in ~/.local/bin/.")
                                              + notOnPath);
        break;
    }
    case Install:
        m_title = QStringLiteral("Install Command Line Tool");
        m_actionButtonTitle = QStringLiteral("Install Now");
        m_explanation = QStringLiteral("To make it available to the system, Tessellarium needs to install a link to "
                                       "the tsdiff tool in ~/.local/bin.")
            + notOnPath;
        break;
    case Update:
        m_title = QStringLiteral("Update Command Line Tool");
        if (selectsOurLink) {
            m_actionButtonTitle = QStringLiteral("Update Now");
            m_explanation = QStringLiteral("The tsdiff tool no longer points to this copy of Tessellarium. "
                                           "Tessellarium can update it automatically.");
        } else {
            m_actionButtonTitle = QStringLiteral("OK");
            m_explanation = QStringLiteral("The tsdiff tool in your PATH does not point to this copy of Tessellarium.")
                + tsdiffPathDetails(input)
                + QStringLiteral("\n\nChange the PATH entry or link shown above to point to tsdiff in this app.");
        }
        break;
    case Repair:
        m_title = QStringLiteral("Repair Command Line Tool");
        if (selectsOurLink) {
            m_actionButtonTitle = QStringLiteral("Repair Now");
            m_explanation = QStringLiteral("Looks like the Tessellarium app has moved. The link to tsdiff no longer "
                                           "works, so it needs to be recreated.");
        } else {
            m_actionButtonTitle = QStringLiteral("OK");
            m_explanation = QStringLiteral("The tsdiff link in your PATH is broken.") + tsdiffPathDetails(input)
                + QStringLiteral("\n\nUpdate or remove this link, or change PATH to use this app's tsdiff.");
        }
        break;
    case Remove: {
        m_title = QStringLiteral("Remove Command Line Tool");
        m_actionButtonTitle = QStringLiteral("Remove Now");
        // Stays empty when nothing depends on the tool. One dependent gets the singular sentence;
        // two, such as "Git" and "JetBrains", give "these integrations: Git, JetBrains."
        QString dependents;
        if (input.dependentTools.size() == 1)
            dependents = QStringLiteral("\n\nRemoving tsdiff will also uninstall the %1 integration.")
                             .arg(input.dependentTools.first());
        else if (input.dependentTools.size() > 1)
            dependents = QStringLiteral("\n\nRemoving tsdiff will also uninstall these integrations: %1.")
                             .arg(input.dependentTools.join(QStringLiteral(", ")));
        m_explanation = QStringLiteral("Tessellarium will remove the link in ~/.local/bin.") + dependents;
        break;
    }
    case CannotRemove:
        m_title = QStringLiteral("Remove Command Line Tool");
        m_actionButtonTitle = QStringLiteral("OK");
        // An empty path means the selected tsdiff is unknown, so there is none to name. Otherwise
        // the path stands in running text rather than in a code span, which is why it is escaped
        // here.
        m_explanation = input.tsdiffPath.isEmpty()
            ? QStringLiteral("Tessellarium could not determine which tsdiff is selected in your PATH. Check your "
                             "command line setup before removing it.")
            : QStringLiteral("The tsdiff selected in your PATH is at\n%1\n\nTessellarium can only remove the link at "
                             "~/.local/bin/tsdiff. Remove or change the selected link or PATH entry manually.")
                  .arg(markdownEscapedPath(input.tsdiffPath));
        break;
    // NoState, and numbers without a state such as 4 or 6, leave all three strings empty.
    default:
        break;
    }
}

// The user's path and link target appear only when known, while this app's own tool is listed in
// every case. Two spaces before a line break are Markdown's hard break, which puts the path on the
// line below its label.
QString TSLTSDiffInstallationTexts::tsdiffPathDetails(const Input &input) const
{
    QString details;
    if (!input.tsdiffPath.isEmpty())
        details += QStringLiteral("\n\nIn your PATH:  \n%1").arg(markdownCodeForPath(input.tsdiffPath));
    if (!input.tsdiffTarget.isEmpty())
        details += QStringLiteral("  \nLink target:  \n%1").arg(markdownCodeForPath(input.tsdiffTarget));
    details += QStringLiteral("\n\nThis app:  \n%1").arg(markdownCodeForPath(input.applicationToolPath));
    return details;
}

QString TSLTSDiffInstallationTexts::markdownCodeForPath(const QString &path)
{
    QString fence = QStringLiteral("`");
    // A code span ends at a run of as many backticks as opened it, so the fence grows until the
    // path does not contain it. A path without backticks gets one; a`b contains one but not two,
    // and becomes ``a`b``.
    while (path.contains(fence))
        fence += u'`';
    return fence + path + fence;
}

// Puts a backslash before each character of the set, so /a_b*c becomes /a\_b\*c and its underscore
// and star are shown, not read as emphasis. Backslashes in the path are themselves doubled.
QString TSLTSDiffInstallationTexts::markdownEscapedPath(const QString &path)
{
    QString escaped;
    for (const QChar character : path) {
        if (QStringView(u"*[\\]_`").contains(character))
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}
