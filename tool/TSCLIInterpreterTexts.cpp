/*
 * Builds the help, usage and version texts as strings and leaves printing them to the caller. The
 * texts build on one another: the short usage starts with the one-line usage, and the debug
 * version text starts from the plain version. Each text ends with its own line break, so a caller
 * can write it as it is, and a method that extends another must allow for that break. Only
 * debugVersionString looks beyond constants, the process name and the settings: it asks m_sender
 * for the application, which makes it the one with an outcome that can vary from call to call.
 */
#include "TSCLIInterpreter.h"

#include "TSCLIProcessName.h"
#include "TSCLIUserDefaults.h"

// The help text names the tool "tsdiff" whatever name it runs under; two lines
// end with a blank, as they always have.
static const char kUsage[] = "usage: tsdiff - send files to Tessellarium\n"
                             "  --version                             show version information and exit\n"
                             "  -h, --help                            show this help message and exit\n"
                             "\n"
                             "COMMON COMMAND OPTIONS\n"
                             "  [-w, --wait | -W, --no-wait]          whether to wait for the document to be\n"
                             "                                        closed in Tessellarium before exiting\n"
                             "                                        the implied default varies per command\n"
                             "  [-l, --label LABEL]                   use LABEL as the visible label for the \n"
                             "                                        tab in Tessellarium, instead of the \n"
                             "                                        default value, which is inferred from\n"
                             "                                        the arguments passed to tsdiff\u2019s parent\n"
                             "                                        process\n"
                             "  --no-stdin                            never read stdin even if we receive an\n"
                             "                                        open pipe - needed for some host apps\n"
                             "                                        e.g. JetBrains products\n"
                             "FILE OPTIONS\n"
                             "  [-s, --snapshot | -S, --no-snapshot]  whether the file is temporary. this\n"
                             "                                        option will override the heuristics\n"
                             "                                        Tessellarium would otherwise use to\n"
                             "                                        determine this state.\n"
                             "\n"
                             "COMMANDS\n"
                             " [--diff]              send files to open  ---------------------------( diff )--\n"
                             "                                        default if no other command given\n"
                             "                                        implies --no-wait\n"
                             "\n"
                             "    FILE [opt] [...]                    the files to diff, '-' represents stdin\n"
                             "                                        stdin will be prepended to the file list\n"
                             "                                        if no '-' is provided.\n"
                             "\n"
                             "\n"
                             " --partial-changeset   send part of a changeset  --------( partial-changeset )--\n"
                             "                                        implies --no-wait\n"
                             "\n"
                             "    [--UUID UUID]                       use UUID to select which document to\n"
                             "                                        add this changeset item to; follow this\n"
                             "                                        with --mark-changeset-as-closed UUID\n"
                             "                                        to tell Tessellarium that no more\n"
                             "                                        changes are expected. if unspecified,\n"
                             "                                        Tessellarium will watch the process\n"
                             "                                        calling tsdiff and close the changeset\n"
                             "                                        when it exits.\n"
                             "    [--relative-path PATH]              use PATH to describe the filename and\n"
                             "                                        location for this changeset item within\n"
                             "                                        its root (e.g. a source repository)\n"
                             "    [--static]                          force a one-shot (frozen) changeset. by\n"
                             "                                        default a whole-working-copy comparison\n"
                             "                                        (e.g. `git difftool` or `git difftool\n"
                             "                                        HEAD`) opens a live changeset that keeps\n"
                             "                                        tracking the working copy; --static keeps\n"
                             "                                        the classic frozen snapshot instead.\n"
                             "    FILE [opts] FILE [opts]             the files to diff\n"
                             "\n"
                             " --mark-changeset-as-closed UUID        marks the partial changeset submitted\n"
                             "                                        under the given UUID as being closed\n"
                             "\n"
                             "\n"
                             " --changeset           send a complete changeset  ---------------( changeset )--\n"
                             "                                        implies --no-wait\n"
                             "    --filelist                          begin a file list (changeset item)\n"
                             "      [--relative-path PATH]            use PATH to describe the filename and\n"
                             "                                        location for this changeset item within\n"
                             "                                        its root (e.g. a source repository)\n"
                             "      FILE [opts] FILE [opts]           the files to diff\n"
                             "\n"
                             "\n"
                             " --merge               send a merge   -------------------------------( merge )--\n"
                             "                                        implies --wait\n"
                             "    --output OUTPUT                     use OUTPUT as the destination path for\n"
                             "                                        this merge. creates OUTPUT if it does\n"
                             "                                        not exist.\n"
                             "    [--base BASE]                       use BASE as the base content for this\n"
                             "                                        merge. can improve the quality of the\n"
                             "                                        default selections for some merges.\n"
                             "    FILE [opts] FILE [opts]             the files to merge\n";

std::string TSCLIInterpreter::usageString()
{
    return kUsage;
}

// Unlike the full help, this line takes the tool's name from TSCLIProcessName(). The closing line
// break is part of the result, and shortUsageString relies on it to start its own sentence on a
// new line.
std::string TSCLIInterpreter::onelineUsageString()
{
    // Starting from a std::string makes every + a string concatenation, even where both neighbours
    // would otherwise be plain character pointers.
    return std::string("usage: ") + TSCLIProcessName()
        + " [--version] [--wait] [--label <label>] FILE [opt] [FILE [opt]...]\n";
}

// Joins the one-line usage and a pointer to --help. If the process name is tsdiff, the second line
// reads: try tsdiff --help for more information. Both lines ask TSCLIProcessName(), so they agree
// on the name.
std::string TSCLIInterpreter::shortUsageString()
{
    return onelineUsageString() + "try " + TSCLIProcessName() + " --help for more information.\n";
}

// The form is the short version, a blank, then the bundle version in parentheses and a line break.
// debugVersionString puts this same text in the middle of a line of its own, so a change of form
// here shows up there too.
std::string TSCLIInterpreter::versionString()
{
    return std::string(ShortVersionString) + " (" + BundleVersion + ")\n";
}

// Gathers what is needed to look into a problem: the tool's version and identifier, the
// application found, and a command that turns on debug logging. In that command the single quotes
// keep a settings path with blanks in one shell word, and >> adds a line without wiping the
// settings already in the file. With an application the text has six lines, without one five, as
// long as no value contains a line break.
std::string TSCLIInterpreter::debugVersionString()
{
    std::string version = versionString();
    // versionString ends with a line break, which would leave an empty line after the one added
    // below. std::erase removes every line break in the string, not just the last, so the version
    // always stays on one line.
    std::erase(version, '\n');
    std::string text = "tsdiff version: " + version + "\n";
    text += std::string("Bundle identifier: ") + TSCLIUserDefaults::BundleIdentifier + "\n";
    // The search happens once and its result lives only inside this if, so both application lines
    // describe the same find. A missing application isn't a failure here: the rest of the text is
    // still built, with NOT FOUND in place of the two lines, while the reasons go to standard
    // error through the sender.
    if (const auto application = m_sender.locateApplication()) {
        text += "Tessellarium version: " + application->shortVersion + " (" + application->version + ")\n";
        // The quotes show where the path begins and ends, which matters when it contains blanks.
        text += "Tessellarium at: '" + application->path + "'\n";
    } else {
        text += "Tessellarium version: NOT FOUND\n";
    }
    // The tool's settings are an INI file; a line appended outside any section
    // counts as one of its [General] section.
    text += std::string("To enable debug logging do this in a terminal:\necho '") + TSCLIUserDefaults::DebugLoggingKey
        + "=true' >> '" + TSCLIUserDefaults::filePath() + "'\n";
    return text;
}
