/*
 * Turns the tool's command line into one call on the delegate. The constructor takes out global
 * flags and splits "--name=value" forms; parseWithError then tries one rule per command against
 * the argument at m_cursor, with the plain diff as the fallback. A rule stores its delegate call
 * in a Command, which runs only once the whole line has been accepted. The rules are built from
 * small consumers that end in consumeString, the one place that moves m_cursor. m_parsedOptions
 * holds the options seen so far in the current scope, so that clashing ones are found; files and
 * file lists get a scope of their own.
 */
#include "TSCLIArgumentParser.h"

#include <algorithm>
#include <map>

static bool contains(const std::vector<std::string> &strings, const std::string &string)
{
    return std::ranges::find(strings, string) != strings.end();
}

static const std::string kDelimiter = "--";
static const std::string kDevNull = "/dev/null";

static std::vector<std::string> sortedGroup(std::vector<std::string> members)
{
    // Works on its own copy, so the shared group keeps its order. The wait group comes out as
    // "--no-wait, --wait, -W, -w" in the error message.
    std::sort(members.begin(), members.end());
    return members;
}

const std::vector<std::string> &TSCLIArgumentParser::waitExclusiveOptions()
{
    // Long and short spellings and their opposites share one group, so "--wait -w" is refused just
    // like "--wait -W".
    static const std::vector<std::string> group = {"--wait", "-w", "--no-wait", "-W"};
    return group;
}

const std::vector<std::string> &TSCLIArgumentParser::snapshotExclusiveOptions()
{
    static const std::vector<std::string> group = {"--snapshot", "-s", "--no-snapshot", "-S"};
    return group;
}

const std::vector<std::string> &TSCLIArgumentParser::fileStatusExclusiveOptions()
{
    static const std::vector<std::string> group = {"--file-status"};
    return group;
}

static const std::vector<std::string> &labelExclusiveOptions()
{
    static const std::vector<std::string> group = {"--label", "-l"};
    return group;
}

// Options that exclude only a second copy of themselves.
static const std::vector<std::string> &aloneGroup(const std::string &option)
{
    // Built once, on first use. The lookup below throws std::out_of_range for a name that is not
    // listed, so a new option that passes through aloneGroup has to be added here.
    static const std::map<std::string, std::vector<std::string>> groups = [] {
        std::map<std::string, std::vector<std::string>> table;
        for (const char *name : {"--relative-path", "--UUID", "--static", "--output", "--base", "--diff", "--",
                                 "--wait-debugger", "--filename"})
            table.emplace(name, std::vector<std::string>{name});
        return table;
    }();
    return groups.at(option);
}

TSCLIArgumentParser::TSCLIArgumentParser(const std::vector<std::string> &arguments,
                                         const std::set<std::string> &globalFlags)
{
    static const std::vector<std::string> splitFileStatus = {"--file-status=added", "--file-status=removed"};
    bool delimiterSeen = false;
    for (const std::string &argument : arguments) {
        if (argument == kDelimiter)
            delimiterSeen = true;
        // Global flags count only before "--"; after it the same text stays in the arguments and
        // can be a file name.
        if (!delimiterSeen && globalFlags.contains(argument)) {
            // Since the flag does not reach m_arguments, the rules need not allow for it and it
            // may stand anywhere before the delimiter.
            m_globalFlagsSet.insert(argument);
        } else if (contains(splitFileStatus, argument) || (!delimiterSeen && argument.starts_with(kDelimiter))) {
            // "--label=Old" becomes "--label" and "Old", the same two arguments as if they had
            // been typed apart, so the rules know one form only. "--label=" gives an empty second
            // argument, and an option without '=' passes through in one piece.
            for (size_t start = 0;;) {
                const size_t equals = argument.find('=', start);
                m_arguments.push_back(
                    argument.substr(start, equals == std::string::npos ? std::string::npos : equals - start));
                if (equals == std::string::npos)
                    break;
                start = equals + 1;
            }
        } else {
            m_arguments.push_back(argument);
        }
    }
    if (!m_arguments.empty())
        m_programPath = m_arguments.front();
}

bool TSCLIArgumentParser::parseWithError(std::optional<TSCLIError> *error)
{
    m_parsedOptions.clear();
    using Rule = Outcome (TSCLIArgumentParser::*)(Command &);
    // The rules can be tried one after the other because each returns NoMatch only while m_cursor
    // is still where it was. Once its command word is consumed, a rule returns Parsed or Failed
    // and no other rule is tried.
    static constexpr Rule commands[] = {
        &TSCLIArgumentParser::parseVersion,          &TSCLIArgumentParser::parseShortVersion,
        &TSCLIArgumentParser::parseDebugVersion,     &TSCLIArgumentParser::parseHelp,
        &TSCLIArgumentParser::parseResetFileAccess,  &TSCLIArgumentParser::parseCrash,
        &TSCLIArgumentParser::parsePartialChangeset, &TSCLIArgumentParser::parseMarkChangesetAsClosed,
        &TSCLIArgumentParser::parseChangeset,        &TSCLIArgumentParser::parseMerge,
    };
    Command command;
    Outcome outcome = Outcome::NoMatch;
    for (Rule rule : commands) {
        outcome = (this->*rule)(command);
        if (outcome != Outcome::NoMatch)
            break;
    }
    // parseDiff needs no command word and so has to come last; tried earlier, it would take the
    // other command words for file names. It does not return NoMatch.
    if (outcome == Outcome::NoMatch)
        outcome = parseDiff(command);
    // A rule stops at the first argument it cannot use and does not report it. For "--version
    // extra" parseVersion succeeds and "extra" is refused here.
    if (outcome == Outcome::Parsed && m_cursor < m_arguments.size()) {
        recordError(unexpectedArgumentMessage(m_arguments.at(m_cursor)));
        outcome = Outcome::Failed;
    }
    // The outcome alone is not enough: a clash of options makes a consumer return false, just as
    // for an absent option, so a rule can carry on to Parsed although an error was recorded.
    // Conversely, a rule can fail without recording a reason, for instance when a file is missing.
    if (outcome != Outcome::Parsed || !isSuccessful()) {
        if (error)
            *error = m_parseError;
        return false;
    }
    // Up to here the delegate has not been called, so a refused command line has no effect on it.
    command();
    return true;
}

// Commands

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseVersion(Command &command)
{
    if (!consumeOption("--version") && !consumeOption("-v"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseShortVersion(Command &command)
{
    if (!consumeOption("--short-version"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseShortVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseDebugVersion(Command &command)
{
    if (!consumeOption("--debug-version"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseDebugVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseHelp(Command &command)
{
    if (!consumeOption("--help") && !consumeOption("-h"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseHelpCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseResetFileAccess(Command &command)
{
    if (!consumeOption("--reset-file-access"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseResetFileAccessCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseCrash(Command &command)
{
    if (!consumeOption("--crash"))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseCrashCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parsePartialChangeset(Command &command)
{
    if (!consumeOption("--partial-changeset"))
        return Outcome::NoMatch;
    std::optional<std::string> label, relativePath, UUID;
    bool shouldWait = false, forceStatic = false;
    // The options may come in any order. A parser returns true only after it has consumed an
    // argument, so the loop ends at the first one that is not an option of this command.
    while (parseLabel(label) || parseWait(shouldWait) || parseRelativePath(relativePath) || parseStatic(forceStatic)
           || parseUUID(UUID) || parseWaitDebugger()) { }
    parseFileDelimiter();
    TSCLIFileArgument left, right;
    if (!parseFileListWithLeftFile(left, right))
        return Outcome::Failed;
    // The locals are captured by copy because the command runs from parseWithError, after this
    // rule has returned.
    command = [=, this] {
        m_delegate->parserDidParsePartialChangesetCommandWithUUID(this, UUID, label, relativePath, shouldWait,
                                                                  forceStatic, {left, right});
    };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseMarkChangesetAsClosed(Command &command)
{
    if (!consumeOption("--mark-changeset-as-closed"))
        return Outcome::NoMatch;
    std::string UUID;
    // Takes the next argument whatever it looks like; the rule fails only when there is none.
    if (!consumeStringWithBlock([&](const std::string &token, bool &) { UUID = token; }))
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseMarkChangesetAsClosedCommandWithUUID(this, UUID); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseChangeset(Command &command)
{
    if (!consumeOption("--changeset"))
        return Outcome::NoMatch;
    std::optional<std::string> label;
    bool shouldWait = false;
    while (parseLabel(label) || parseWaitDebugger() || parseWait(shouldWait)) { }
    std::vector<TSCLIFileListArgument> fileLists;
    for (;;) {
        // A fresh list for every pass, so that a relative path does not carry over to the next
        // one.
        TSCLIFileListArgument fileList;
        TSCLIFileArgument left, right;
        const Outcome item = parseFileListWithRelativePath(fileList.relativePath, left, right);
        if (item == Outcome::Failed)
            return Outcome::Failed;
        // An argument other than "--filelist" ends the lists. If it is not the end of the line,
        // parseWithError refuses it as unexpected.
        if (item == Outcome::NoMatch)
            break;
        fileList.files = {left, right};
        fileLists.push_back(fileList);
    }
    // A changeset needs at least one file list; one incomplete list has already failed the whole
    // command above.
    if (fileLists.empty())
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseChangesetWithLabel(this, label, shouldWait, fileLists); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseMerge(Command &command)
{
    if (!consumeOption("--merge"))
        return Outcome::NoMatch;
    // A merge waits unless told otherwise, whereas diff and the changeset commands start from
    // false.
    bool shouldWait = true;
    std::optional<std::string> outputPath, commonBaseFile;
    while (parseWait(shouldWait) || parseWaitDebugger() || parseOutputPath(outputPath)
           || parseCommonBaseFile(commonBaseFile)) { }
    parseFileDelimiter();
    TSCLIFileArgument left, right;
    // The result is kept and judged after the test for the output path, so that a missing
    // "--output" is reported even when files are missing too.
    const bool filesParsed = parseFile(left) && parseFile(right);
    if (!outputPath) {
        recordError(MergeRequiresOutputMessage);
        return Outcome::Failed;
    }
    if (!filesParsed)
        return Outcome::Failed;
    command = [=, this] {
        m_delegate->parserDidParseMergeCommandWithOutputPath(this, *outputPath, commonBaseFile, shouldWait,
                                                             {left, right});
    };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseDiff(Command &command)
{
    std::optional<std::string> label;
    bool shouldWait = false;
    while (parseDiffFlag() || parseWaitDebugger() || parseLabel(label) || parseWait(shouldWait)) { }
    parseFileDelimiter();
    std::vector<TSCLIFileArgument> files;
    parseFiles(files);
    // Standard input that no file name claimed becomes the first file: "other.txt" gives standard
    // input and other.txt. With "a.txt -" parseFile has already put it second and emptied
    // m_stdinTempFile, so it is not added twice.
    if (m_stdinTempFile) {
        files.insert(files.begin(), *m_stdinTempFile);
        m_stdinTempFile.reset();
    }
    if (files.empty())
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseDiffCommandWithShouldWait(this, shouldWait, label, files); };
    return Outcome::Parsed;
}

// Options

bool TSCLIArgumentParser::parseLabel(std::optional<std::string> &label)
{
    return consumeOptionExpectingArgument("--label", labelExclusiveOptions(), label)
        || consumeOptionExpectingArgument("-l", labelExclusiveOptions(), label);
}

bool TSCLIArgumentParser::parseWait(bool &wait)
{
    // Builds a block that writes a fixed value through the reference. The blocks run inside
    // consumeOption, while wait is still alive, and only when the option is accepted, so a
    // clashing option leaves the value as it was.
    const auto setWait = [&wait](bool value) { return [&wait, value](const std::string &, bool &) { wait = value; }; };
    const std::vector<std::string> &group = waitExclusiveOptions();
    return consumeOption("--wait", group, setWait(true)) || consumeOption("-w", group, setWait(true))
        || consumeOption("--no-wait", group, setWait(false)) || consumeOption("-W", group, setWait(false));
}

bool TSCLIArgumentParser::parseWaitDebugger()
{
    const std::string option = "--wait-debugger";
    return consumeOption(option, aloneGroup(option));
}

bool TSCLIArgumentParser::parseRelativePath(std::optional<std::string> &relativePath)
{
    const std::string option = "--relative-path";
    return consumeOptionExpectingArgument(option, aloneGroup(option), relativePath);
}

bool TSCLIArgumentParser::parseStatic(bool &forceStatic)
{
    const std::string option = "--static";
    return consumeOption(option, aloneGroup(option),
                         [&forceStatic](const std::string &, bool &) { forceStatic = true; });
}

bool TSCLIArgumentParser::parseUUID(std::optional<std::string> &UUID)
{
    const std::string option = "--UUID";
    return consumeOptionExpectingArgument(option, aloneGroup(option), UUID);
}

bool TSCLIArgumentParser::parseOutputPath(std::optional<std::string> &outputPath)
{
    const std::string option = "--output";
    return consumeOptionExpectingArgument(option, aloneGroup(option), outputPath);
}

bool TSCLIArgumentParser::parseCommonBaseFile(std::optional<std::string> &commonBaseFile)
{
    const std::string option = "--base";
    return consumeOptionExpectingArgument(option, aloneGroup(option), commonBaseFile);
}

bool TSCLIArgumentParser::parseDiffFlag()
{
    const std::string option = "--diff";
    return consumeOption(option, aloneGroup(option));
}

bool TSCLIArgumentParser::parseFileDelimiter()
{
    return consumeOption(kDelimiter, aloneGroup(kDelimiter));
}

// Files

void TSCLIArgumentParser::parseFiles(std::vector<TSCLIFileArgument> &files)
{
    TSCLIFileArgument file;
    // Ends when the arguments run out, since parseFile accepts any argument as a path. Each
    // success overwrites the whole of file, so nothing carries over from the previous one.
    while (parseFile(file))
        files.push_back(file);
}

bool TSCLIArgumentParser::parseFile(TSCLIFileArgument &file)
{
    // A file's options clash only with options of the same file.
    std::set<std::string> commandOptions;
    // Sets the options of the command aside and starts with an empty set, which lets "--label"
    // stand once before the files and once more after each path.
    std::swap(commandOptions, m_parsedOptions);
    std::string path;
    const bool parsed = consumeStringWithBlock([&path](const std::string &token, bool &) { path = token; });
    std::optional<bool> isTemporary;
    // The options follow the path they belong to: "a.txt -s b.txt" marks a.txt as temporary and
    // leaves b.txt without a value.
    if (parsed)
        parseFileOptionsIntoIsTemporary(isTemporary);
    // Restored before the early return below, so the command's options are back in place whether
    // or not a file was found.
    std::swap(commandOptions, m_parsedOptions);
    if (!parsed)
        return false;
    if (!consumeStdInTmpFileIntoFile(path, file))
        file = TSCLIFileArgument{path, isTemporary, std::nullopt};
    return true;
}

void TSCLIArgumentParser::parseFileOptionsIntoIsTemporary(std::optional<bool> &isTemporary)
{
    // Label, file name and relative path of one file are accepted and not used.
    std::optional<std::string> ignored;
    const std::string filename = "--filename";
    const std::string relativePath = "--relative-path";
    // The unused values still have to be consumed here, or they would be read as the next path.
    // Repeating one of these options for the same file is an error all the same.
    while (parseIsTemporary(isTemporary) || parseLabel(ignored)
           || consumeOptionExpectingArgument(filename, aloneGroup(filename), ignored)
           || consumeOptionExpectingArgument(relativePath, aloneGroup(relativePath), ignored)) { }
}

bool TSCLIArgumentParser::parseIsTemporary(std::optional<bool> &isTemporary)
{
    const auto set = [&isTemporary](bool value) {
        return [&isTemporary, value](const std::string &, bool &) { isTemporary = value; };
    };
    const std::vector<std::string> &group = snapshotExclusiveOptions();
    return consumeOption("--snapshot", group, set(true)) || consumeOption("-s", group, set(true))
        || consumeOption("--no-snapshot", group, set(false)) || consumeOption("-S", group, set(false));
}

bool TSCLIArgumentParser::parseFileListWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right)
{
    // The plain pair is also tried after a file status was consumed but led to no pair. When
    // "added" or "removed" lacks its file, the arguments have run out and this second attempt
    // fails too.
    return parseFileStatusAndFileWithLeftFile(left, right) || (parseFile(left) && parseFile(right));
}

// "--file-status" followed by a word other than "added" or "removed" is
// dropped without an error; the pair is then read from that word on.
bool TSCLIArgumentParser::parseFileStatusAndFileWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right)
{
    if (!consumeOption("--file-status", fileStatusExclusiveOptions()))
        return false;
    // An added file has nothing on the left, so /dev/null stands in there and the one path given
    // goes to the right; "removed" is the mirror image.
    if (consumeOption("added")) {
        left = TSCLIFileArgument{kDevNull, std::nullopt, std::nullopt};
        return parseFile(right);
    }
    if (consumeOption("removed")) {
        right = TSCLIFileArgument{kDevNull, std::nullopt, std::nullopt};
        return parseFile(left);
    }
    return false;
}

TSCLIArgumentParser::Outcome
TSCLIArgumentParser::parseFileListWithRelativePath(std::optional<std::string> &relativePath, TSCLIFileArgument &left,
                                                   TSCLIFileArgument &right)
{
    // NoMatch means that no further list begins here, while Failed means that one began and is
    // incomplete. parseChangeset ends its loop on the first and gives up on the second.
    if (!consumeOption("--filelist"))
        return Outcome::NoMatch;
    // Every file list may carry its own relative path and file status.
    std::set<std::string> commandOptions;
    std::swap(commandOptions, m_parsedOptions);
    // Only a relative path directly after "--filelist" reaches the list. One that follows a file
    // is consumed by parseFileOptionsIntoIsTemporary and dropped.
    parseRelativePath(relativePath);
    const bool parsed = parseFileListWithLeftFile(left, right);
    std::swap(commandOptions, m_parsedOptions);
    return parsed ? Outcome::Parsed : Outcome::Failed;
}

bool TSCLIArgumentParser::consumeStdInTmpFileIntoFile(const std::string &path, TSCLIFileArgument &file)
{
    static const std::vector<std::string> standardInputNames = {"-", "/dev/stdin", "/dev/fd/0"};
    // Without a stored file, "-" is an ordinary path. The same holds for a second "-", because the
    // first one empties m_stdinTempFile.
    if (!m_stdinTempFile || !contains(standardInputNames, path))
        return false;
    file = *m_stdinTempFile;
    m_stdinTempFile.reset();
    return true;
}

// Primitives

bool TSCLIArgumentParser::consumeString(const std::optional<std::string> &string,
                                        const std::vector<std::string> *exclusiveOptions, const Block &block)
{
    if (m_cursor >= m_arguments.size())
        return false;
    const std::string token = m_arguments.at(m_cursor);
    if (string && token != *string)
        return false;
    // Moved before the block runs, so that a block which reads the option's value finds the
    // argument after the option.
    ++m_cursor;
    // Any member of the group seen earlier in this scope is a clash, the same option included:
    // after "--wait", both "--wait" and "-W" are refused. The message names the whole group.
    if (exclusiveOptions && std::ranges::any_of(*exclusiveOptions, [this](const std::string &o) {
            return m_parsedOptions.contains(o);
        })) {
        std::string options;
        for (const std::string &member : sortedGroup(*exclusiveOptions))
            options += (options.empty() ? "" : ", ") + member;
        recordError(onlyOneOfMessage(options));
        return false;
    }
    bool success = true;
    if (block)
        block(token, success);
    // Recorded after the block, so an option whose value is missing does not count as seen.
    if (success && exclusiveOptions)
        m_parsedOptions.insert(token);
    return success;
}

bool TSCLIArgumentParser::consumeOption(const std::string &option)
{
    return consumeString(option, nullptr, {});
}

bool TSCLIArgumentParser::consumeOption(const std::string &option, const std::vector<std::string> &exclusiveOptions,
                                        const Block &block)
{
    return consumeString(option, &exclusiveOptions, block);
}

bool TSCLIArgumentParser::consumeStringWithBlock(const Block &block)
{
    return consumeString(std::nullopt, nullptr, block);
}

bool TSCLIArgumentParser::expectStringWithReason(const std::string &reason, const Block &block)
{
    // Only a missing argument is an error here; the value is not examined, so "--label --wait"
    // makes "--wait" the label.
    if (m_cursor >= m_arguments.size()) {
        recordError(reason);
        return false;
    }
    return consumeStringWithBlock(block);
}

bool TSCLIArgumentParser::consumeOptionExpectingArgument(const std::string &option,
                                                         const std::vector<std::string> &exclusiveOptions,
                                                         std::optional<std::string> &argument)
{
    // The value is consumed from within the option's block, and its success becomes that of the
    // option. With "--output" as the last argument, the inner call records the error, success
    // turns false and argument stays unset.
    return consumeOption(option, exclusiveOptions, [&](const std::string &token, bool &success) {
        success = expectStringWithReason(expectsArgumentMessage(token),
                                         [&argument](const std::string &value, bool &) { argument = value; });
    });
}
