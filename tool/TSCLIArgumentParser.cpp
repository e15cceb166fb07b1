#include "TSCLIArgumentParser.h"

#include <algorithm>

static const QString kDelimiter = QStringLiteral("--");
static const QString kDevNull = QStringLiteral("/dev/null");

static QStringList sortedGroup(QStringList members)
{
    std::sort(members.begin(), members.end());
    return members;
}

const QStringList &TSCLIArgumentParser::waitExclusiveOptions()
{
    static const QStringList group = {QStringLiteral("--wait"), QStringLiteral("-w"), QStringLiteral("--no-wait"), QStringLiteral("-W")};
    return group;
}

const QStringList &TSCLIArgumentParser::snapshotExclusiveOptions()
{
    static const QStringList group = {QStringLiteral("--snapshot"), QStringLiteral("-s"), QStringLiteral("--no-snapshot"), QStringLiteral("-S")};
    return group;
}

const QStringList &TSCLIArgumentParser::fileStatusExclusiveOptions()
{
    static const QStringList group = {QStringLiteral("--file-status")};
    return group;
}

static const QStringList &labelExclusiveOptions()
{
    static const QStringList group = {QStringLiteral("--label"), QStringLiteral("-l")};
    return group;
}

// Options that exclude only a second copy of themselves.
static const QStringList &aloneGroup(const QString &option)
{
    static const QHash<QString, QStringList> groups = [] {
        QHash<QString, QStringList> table;
        for (const char *name : {"--relative-path", "--UUID", "--static", "--output", "--base", "--diff", "--",
                                 "--wait-debugger", "--filename"})
            table.insert(QString::fromLatin1(name), {QString::fromLatin1(name)});
        return table;
    }();
    return *groups.find(option);
}

TSCLIArgumentParser::TSCLIArgumentParser(const QStringList &arguments, const QSet<QString> &globalFlags)
{
    static const QStringList splitFileStatus = {QStringLiteral("--file-status=added"), QStringLiteral("--file-status=removed")};
    bool delimiterSeen = false;
    for (const QString &argument : arguments) {
        if (argument == kDelimiter)
            delimiterSeen = true;
        if (!delimiterSeen && globalFlags.contains(argument)) {
            m_globalFlagsSet.insert(argument);
        } else if (splitFileStatus.contains(argument) || (!delimiterSeen && argument.startsWith(kDelimiter))) {
            m_arguments.append(argument.split(u'='));
        } else {
            m_arguments.append(argument);
        }
    }
    if (!m_arguments.isEmpty())
        m_programPath = m_arguments.first();
}

bool TSCLIArgumentParser::parseWithError(std::optional<TSCLIError> *error)
{
    m_parsedOptions.clear();
    using Rule = Outcome (TSCLIArgumentParser::*)(Command &);
    static constexpr Rule commands[] = {
        &TSCLIArgumentParser::parseVersion, &TSCLIArgumentParser::parseShortVersion,
        &TSCLIArgumentParser::parseDebugVersion, &TSCLIArgumentParser::parseHelp,
        &TSCLIArgumentParser::parseResetFileAccess, &TSCLIArgumentParser::parseCrash,
        &TSCLIArgumentParser::parsePartialChangeset, &TSCLIArgumentParser::parseMarkChangesetAsClosed,
        &TSCLIArgumentParser::parseChangeset, &TSCLIArgumentParser::parseMerge,
    };
    Command command;
    Outcome outcome = Outcome::NoMatch;
    for (Rule rule : commands) {
        outcome = (this->*rule)(command);
        if (outcome != Outcome::NoMatch)
            break;
    }
    if (outcome == Outcome::NoMatch)
        outcome = parseDiff(command);
    if (outcome == Outcome::Parsed && m_cursor < m_arguments.size()) {
        recordError(UnexpectedArgumentFormat.arg(m_arguments.at(m_cursor)));
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Parsed || !isSuccessful()) {
        if (error)
            *error = m_parseError;
        return false;
    }
    command();
    return true;
}

// Commands

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseVersion(Command &command)
{
    if (!consumeOption(QStringLiteral("--version")) && !consumeOption(QStringLiteral("-v")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseShortVersion(Command &command)
{
    if (!consumeOption(QStringLiteral("--short-version")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseShortVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseDebugVersion(Command &command)
{
    if (!consumeOption(QStringLiteral("--debug-version")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseDebugVersionCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseHelp(Command &command)
{
    if (!consumeOption(QStringLiteral("--help")) && !consumeOption(QStringLiteral("-h")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseHelpCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseResetFileAccess(Command &command)
{
    if (!consumeOption(QStringLiteral("--reset-file-access")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseResetFileAccessCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseCrash(Command &command)
{
    if (!consumeOption(QStringLiteral("--crash")))
        return Outcome::NoMatch;
    command = [this] { m_delegate->parserDidParseCrashCommand(this); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parsePartialChangeset(Command &command)
{
    if (!consumeOption(QStringLiteral("--partial-changeset")))
        return Outcome::NoMatch;
    std::optional<QString> label, relativePath, UUID;
    bool shouldWait = false, forceStatic = false;
    while (parseLabel(label) || parseWait(shouldWait) || parseRelativePath(relativePath) || parseStatic(forceStatic)
           || parseUUID(UUID) || parseWaitDebugger()) {
    }
    parseFileDelimiter();
    TSCLIFileArgument left, right;
    if (!parseFileListWithLeftFile(left, right))
        return Outcome::Failed;
    command = [=, this] {
        m_delegate->parserDidParsePartialChangesetCommandWithUUID(this, UUID, label, relativePath, shouldWait, forceStatic,
                                                                  {left, right});
    };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseMarkChangesetAsClosed(Command &command)
{
    if (!consumeOption(QStringLiteral("--mark-changeset-as-closed")))
        return Outcome::NoMatch;
    QString UUID;
    if (!consumeStringWithBlock([&](const QString &token, bool &) { UUID = token; }))
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseMarkChangesetAsClosedCommandWithUUID(this, UUID); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseChangeset(Command &command)
{
    if (!consumeOption(QStringLiteral("--changeset")))
        return Outcome::NoMatch;
    std::optional<QString> label;
    bool shouldWait = false;
    while (parseLabel(label) || parseWaitDebugger() || parseWait(shouldWait)) {
    }
    QList<TSCLIFileListArgument> fileLists;
    for (;;) {
        TSCLIFileListArgument fileList;
        TSCLIFileArgument left, right;
        const Outcome item = parseFileListWithRelativePath(fileList.relativePath, left, right);
        if (item == Outcome::Failed)
            return Outcome::Failed;
        if (item == Outcome::NoMatch)
            break;
        fileList.files = {left, right};
        fileLists.append(fileList);
    }
    if (fileLists.isEmpty())
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseChangesetWithLabel(this, label, shouldWait, fileLists); };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseMerge(Command &command)
{
    if (!consumeOption(QStringLiteral("--merge")))
        return Outcome::NoMatch;
    bool shouldWait = true;
    std::optional<QString> outputPath, commonBaseFile;
    while (parseWait(shouldWait) || parseWaitDebugger() || parseOutputPath(outputPath) || parseCommonBaseFile(commonBaseFile)) {
    }
    parseFileDelimiter();
    TSCLIFileArgument left, right;
    const bool filesParsed = parseFile(left) && parseFile(right);
    if (!outputPath) {
        recordError(MergeRequiresOutputMessage);
        return Outcome::Failed;
    }
    if (!filesParsed)
        return Outcome::Failed;
    command = [=, this] {
        m_delegate->parserDidParseMergeCommandWithOutputPath(this, *outputPath, commonBaseFile, shouldWait, {left, right});
    };
    return Outcome::Parsed;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseDiff(Command &command)
{
    std::optional<QString> label;
    bool shouldWait = false;
    while (parseDiffFlag() || parseWaitDebugger() || parseLabel(label) || parseWait(shouldWait)) {
    }
    parseFileDelimiter();
    QList<TSCLIFileArgument> files;
    parseFiles(files);
    if (m_stdinTempFile) {
        files.prepend(*m_stdinTempFile);
        m_stdinTempFile.reset();
    }
    if (files.isEmpty())
        return Outcome::Failed;
    command = [=, this] { m_delegate->parserDidParseDiffCommandWithShouldWait(this, shouldWait, label, files); };
    return Outcome::Parsed;
}

// Options

bool TSCLIArgumentParser::parseLabel(std::optional<QString> &label)
{
    return consumeOptionExpectingArgument(QStringLiteral("--label"), labelExclusiveOptions(), label)
        || consumeOptionExpectingArgument(QStringLiteral("-l"), labelExclusiveOptions(), label);
}

bool TSCLIArgumentParser::parseWait(bool &wait)
{
    const auto setWait = [&wait](bool value) { return [&wait, value](const QString &, bool &) { wait = value; }; };
    const QStringList &group = waitExclusiveOptions();
    return consumeOption(QStringLiteral("--wait"), group, setWait(true)) || consumeOption(QStringLiteral("-w"), group, setWait(true))
        || consumeOption(QStringLiteral("--no-wait"), group, setWait(false))
        || consumeOption(QStringLiteral("-W"), group, setWait(false));
}

bool TSCLIArgumentParser::parseWaitDebugger()
{
    const QString option = QStringLiteral("--wait-debugger");
    return consumeOption(option, aloneGroup(option));
}

bool TSCLIArgumentParser::parseRelativePath(std::optional<QString> &relativePath)
{
    const QString option = QStringLiteral("--relative-path");
    return consumeOptionExpectingArgument(option, aloneGroup(option), relativePath);
}

bool TSCLIArgumentParser::parseStatic(bool &forceStatic)
{
    const QString option = QStringLiteral("--static");
    return consumeOption(option, aloneGroup(option), [&forceStatic](const QString &, bool &) { forceStatic = true; });
}

bool TSCLIArgumentParser::parseUUID(std::optional<QString> &UUID)
{
    const QString option = QStringLiteral("--UUID");
    return consumeOptionExpectingArgument(option, aloneGroup(option), UUID);
}

bool TSCLIArgumentParser::parseOutputPath(std::optional<QString> &outputPath)
{
    const QString option = QStringLiteral("--output");
    return consumeOptionExpectingArgument(option, aloneGroup(option), outputPath);
}

bool TSCLIArgumentParser::parseCommonBaseFile(std::optional<QString> &commonBaseFile)
{
    const QString option = QStringLiteral("--base");
    return consumeOptionExpectingArgument(option, aloneGroup(option), commonBaseFile);
}

bool TSCLIArgumentParser::parseDiffFlag()
{
    const QString option = QStringLiteral("--diff");
    return consumeOption(option, aloneGroup(option));
}

bool TSCLIArgumentParser::parseFileDelimiter()
{
    return consumeOption(kDelimiter, aloneGroup(kDelimiter));
}

// Files

void TSCLIArgumentParser::parseFiles(QList<TSCLIFileArgument> &files)
{
    TSCLIFileArgument file;
    while (parseFile(file))
        files.append(file);
}

bool TSCLIArgumentParser::parseFile(TSCLIFileArgument &file)
{
    // A file's options clash only with options of the same file.
    QSet<QString> commandOptions;
    std::swap(commandOptions, m_parsedOptions);
    QString path;
    const bool parsed = consumeStringWithBlock([&path](const QString &token, bool &) { path = token; });
    std::optional<bool> isTemporary;
    if (parsed)
        parseFileOptionsIntoIsTemporary(isTemporary);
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
    std::optional<QString> ignored;
    const QString filename = QStringLiteral("--filename");
    const QString relativePath = QStringLiteral("--relative-path");
    while (parseIsTemporary(isTemporary) || parseLabel(ignored)
           || consumeOptionExpectingArgument(filename, aloneGroup(filename), ignored)
           || consumeOptionExpectingArgument(relativePath, aloneGroup(relativePath), ignored)) {
    }
}

bool TSCLIArgumentParser::parseIsTemporary(std::optional<bool> &isTemporary)
{
    const auto set = [&isTemporary](bool value) { return [&isTemporary, value](const QString &, bool &) { isTemporary = value; }; };
    const QStringList &group = snapshotExclusiveOptions();
    return consumeOption(QStringLiteral("--snapshot"), group, set(true)) || consumeOption(QStringLiteral("-s"), group, set(true))
        || consumeOption(QStringLiteral("--no-snapshot"), group, set(false))
        || consumeOption(QStringLiteral("-S"), group, set(false));
}

bool TSCLIArgumentParser::parseFileListWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right)
{
    return parseFileStatusAndFileWithLeftFile(left, right) || (parseFile(left) && parseFile(right));
}

// "--file-status" followed by a word other than "added" or "removed" is
// dropped without an error; the pair is then read from that word on.
bool TSCLIArgumentParser::parseFileStatusAndFileWithLeftFile(TSCLIFileArgument &left, TSCLIFileArgument &right)
{
    if (!consumeOption(QStringLiteral("--file-status"), fileStatusExclusiveOptions()))
        return false;
    if (consumeOption(QStringLiteral("added"))) {
        left = TSCLIFileArgument{kDevNull, std::nullopt, std::nullopt};
        return parseFile(right);
    }
    if (consumeOption(QStringLiteral("removed"))) {
        right = TSCLIFileArgument{kDevNull, std::nullopt, std::nullopt};
        return parseFile(left);
    }
    return false;
}

TSCLIArgumentParser::Outcome TSCLIArgumentParser::parseFileListWithRelativePath(std::optional<QString> &relativePath,
                                                                                TSCLIFileArgument &left, TSCLIFileArgument &right)
{
    if (!consumeOption(QStringLiteral("--filelist")))
        return Outcome::NoMatch;
    // Every file list may carry its own relative path and file status.
    QSet<QString> commandOptions;
    std::swap(commandOptions, m_parsedOptions);
    parseRelativePath(relativePath);
    const bool parsed = parseFileListWithLeftFile(left, right);
    std::swap(commandOptions, m_parsedOptions);
    return parsed ? Outcome::Parsed : Outcome::Failed;
}

bool TSCLIArgumentParser::consumeStdInTmpFileIntoFile(const QString &path, TSCLIFileArgument &file)
{
    static const QStringList standardInputNames = {QStringLiteral("-"), QStringLiteral("/dev/stdin"), QStringLiteral("/dev/fd/0")};
    if (!m_stdinTempFile || !standardInputNames.contains(path))
        return false;
    file = *m_stdinTempFile;
    m_stdinTempFile.reset();
    return true;
}

// Primitives

bool TSCLIArgumentParser::consumeString(const std::optional<QString> &string, const QStringList *exclusiveOptions, const Block &block)
{
    if (m_cursor >= m_arguments.size())
        return false;
    const QString token = m_arguments.at(m_cursor);
    if (string && token != *string)
        return false;
    ++m_cursor;
    if (exclusiveOptions && std::ranges::any_of(*exclusiveOptions, [this](const QString &o) { return m_parsedOptions.contains(o); })) {
        recordError(OnlyOneOfFormat.arg(sortedGroup(*exclusiveOptions).join(QStringLiteral(", "))));
        return false;
    }
    bool success = true;
    if (block)
        block(token, success);
    if (success && exclusiveOptions)
        m_parsedOptions.insert(token);
    return success;
}

bool TSCLIArgumentParser::consumeOption(const QString &option)
{
    return consumeString(option, nullptr, {});
}

bool TSCLIArgumentParser::consumeOption(const QString &option, const QStringList &exclusiveOptions, const Block &block)
{
    return consumeString(option, &exclusiveOptions, block);
}

bool TSCLIArgumentParser::consumeStringWithBlock(const Block &block)
{
    return consumeString(std::nullopt, nullptr, block);
}

bool TSCLIArgumentParser::expectStringWithReason(const QString &reason, const Block &block)
{
    if (m_cursor >= m_arguments.size()) {
        recordError(reason);
        return false;
    }
    return consumeStringWithBlock(block);
}

bool TSCLIArgumentParser::consumeOptionExpectingArgument(const QString &option, const QStringList &exclusiveOptions,
                                                         std::optional<QString> &argument)
{
    return consumeOption(option, exclusiveOptions, [&](const QString &token, bool &success) {
        success = expectStringWithReason(ExpectsArgumentFormat.arg(token),
                                         [&argument](const QString &value, bool &) { argument = value; });
    });
}
