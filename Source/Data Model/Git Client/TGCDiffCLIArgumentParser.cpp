/*
 * Turns the command line of a running git process back into a difftool configuration. parse()
 * first settles whose line to read, the given process's or its parent's, and then walks it once,
 * sorting each word into a Scan by the state reached so far. When all words are sorted, the token
 * list is completed with operators and working-copy ends, which depend on the number of revisions
 * and on the flags. The repository found by the constructor serves both to resolve names and to
 * list the worktrees' heads.
 */
#include "TGCDiffCLIArgumentParser.h"

#include "TSLGitCommit.h"
#include "TSLGitReferenceNormalizer.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "VLProcessInformation.h"
#include "VLStringAdditions.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <optional>

using Token = TSLGitRevisionToken;

namespace {

// Before the subcommand, after it, and among the paths. Paths is final: once it is reached, each
// further word is a path or ends the scan.
enum class ScanState { GitOptions, DiffArguments, Paths };

// What one scan collects before it becomes a configuration.
struct Scan
{
    ScanState state = ScanState::GitOptions;
    bool staged = false;
    bool noIndex = false;
    bool mergeBase = false;
    // Everything between the program and the subcommand, values included: "-C" and its folder are
    // two entries.
    QStringList gitOptions;
    QStringList diffOptions;
    // The few options that change what is compared. They are in diffOptions as well.
    QStringList difftoolOptions;
    // Filled in step with tokens during the scan. Afterwards only tokens gets operators and
    // working-copy ends, so the two lists may then differ in length.
    QStringList revisions;
    QList<Token> tokens;
    QStringList paths;
};

} // namespace

static QUrl directoryURL(const QString &path)
{
    // The final slash marks the path as a folder; without it, resolving a relative URL against
    // this one would replace the last component.
    return QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
}

QString TGCDiffCLIArgumentParser::gitWorkingDirectoryOfProcess(const VLProcessInformation &process)
{
    const QString current = process.currentDirectory();
    const QString workTree = process.valueForEnvironmentKey(QStringLiteral("GIT_WORK_TREE"));
    if (workTree.isEmpty())
        return current;
    // With no current folder there is nothing to resolve a relative work tree against, so it is
    // returned as it stands, only standardised.
    if (QDir::isAbsolutePath(workTree) || current.isEmpty())
        return stringByStandardizingPath(workTree);
    return absolutePathByAppendingRelativePath(current, workTree);
}

TGCDiffCLIArgumentParser::TGCDiffCLIArgumentParser(std::shared_ptr<VLProcessInformation> processInformation)
    : m_processInformation(std::move(processInformation))
{
    // The repository comes from the given process's own folder, even when parse() later reads the
    // parent's line and folder. With no folder it stays null, and the scan goes on without
    // worktree tokens.
    const QString directory = m_processInformation ? gitWorkingDirectoryOfProcess(*m_processInformation) : QString();
    if (!directory.isEmpty())
        m_repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(directoryURL(directory), false, false);
}

// `git difftool --dir-diff` runs its tool from a `git difftool--helper` of
// its own, whose command line names only the two temporary folders: what the
// user asked for is on the parent's command line.
std::shared_ptr<VLProcessInformation>
TGCDiffCLIArgumentParser::difftoolCommandOfHelper(const VLProcessInformation &helper)
{
    const std::optional<QStringList> &arguments = helper.arguments();
    // The first argument is the program and the second the subcommand, so the size is tested
    // before at(1) is read.
    if (!arguments || arguments->size() < 2 || !arguments->at(1).startsWith(QLatin1String("difftool--helper")))
        return nullptr;
    // A helper started by something other than git has no user's command above it; parse() then
    // falls back to the helper's own line.
    std::shared_ptr<VLProcessInformation> parent = helper.parentProcessInformation();
    if (!parent || parent->processName() != u"git")
        return nullptr;
    return parent;
}

TGCDifftoolConfiguration::Pointer TGCDiffCLIArgumentParser::parse()
{
    if (!m_processInformation || !m_processInformation->arguments() || m_processInformation->arguments()->isEmpty())
        return nullptr;
    std::shared_ptr<VLProcessInformation> command = difftoolCommandOfHelper(*m_processInformation);
    if (!command)
        command = m_processInformation;
    // Tested again because the command may now be the parent, whose arguments can be missing even
    // though the helper's were there.
    if (!command->arguments() || command->arguments()->isEmpty())
        return nullptr;
    const QString directory = gitWorkingDirectoryOfProcess(*command);
    if (directory.isEmpty())
        return nullptr;
    // "difftool" counts as a subcommand only when the line is the parent's. Read from the given
    // process itself, the word is just another git option, and without a "diff" after it the scan
    // ends with null.
    return scanCommandLine(*command->arguments(), directoryURL(directory), command != m_processInformation);
}

static bool fileExists(const QUrl &workingDirectoryURL, const QString &argument)
{
    // Relative names are looked up in the folder git works in, not in the current folder of this
    // program.
    return QFileInfo::exists(pathByAppendingPath(workingDirectoryURL.toLocalFile(), argument));
}

// `git difftool`'s own options: they choose the tool, not what is compared.
// The value of those in the second list is the next argument.
static const QStringList DifftoolOwnFlags{QStringLiteral("-d"),
                                          QStringLiteral("--dir-diff"),
                                          QStringLiteral("-y"),
                                          QStringLiteral("--no-prompt"),
                                          QStringLiteral("--prompt"),
                                          QStringLiteral("-g"),
                                          QStringLiteral("--gui"),
                                          QStringLiteral("--no-gui"),
                                          QStringLiteral("--symlinks"),
                                          QStringLiteral("--no-symlinks"),
                                          QStringLiteral("--trust-exit-code"),
                                          QStringLiteral("--no-trust-exit-code"),
                                          QStringLiteral("--tool-help")};
static const QStringList DifftoolOwnOptionsWithValue{QStringLiteral("-t"), QStringLiteral("--tool"),
                                                     QStringLiteral("-x"), QStringLiteral("--extcmd")};

bool TGCDiffCLIArgumentParser::isDifftoolOwnOption(const QString &argument)
{
    // The joined forms, such as "--tool=name", carry their value themselves. They are recognised
    // here but are not in the list of options with a value, so the word after them is still read.
    return DifftoolOwnFlags.contains(argument) || DifftoolOwnOptionsWithValue.contains(argument)
        || argument.startsWith(QLatin1String("--tool=")) || argument.startsWith(QLatin1String("--extcmd="));
}

bool TGCDiffCLIArgumentParser::difftoolOptionTakesValue(const QString &argument)
{
    return DifftoolOwnOptionsWithValue.contains(argument);
}

static void scanDiffOption(Scan &scan, const QString &argument)
{
    // Every option is kept for the configuration's diff options; the ones recognised below are
    // noted a second time and set the flag that completeRevisionTokens() reads.
    scan.diffOptions.append(argument);
    if (argument == u"--cached" || argument == u"--staged") {
        scan.difftoolOptions.append(argument);
        scan.staged = true;
    } else if (argument == u"--no-index") {
        scan.difftoolOptions.append(argument);
        scan.noIndex = true;
    } else if (argument == u"--merge-base") {
        scan.difftoolOptions.append(argument);
        scan.mergeBase = true;
    }
}

static void scanRevisionOrPath(Scan &scan, const QString &argument, const QUrl &workingDirectoryURL,
                               const TSLGitReferenceNormalizer &normalizer,
                               const QHash<QString, Token> &worktreeTokensByHeadHash)
{
    Token token = Token::resolveGitRevision(argument, normalizer);
    if (token.type == Token::Custom || token.type == Token::ComplexRevision) {
        // Not a revision git knows by name, but a file: git takes it as a path too.
        if (fileExists(workingDirectoryURL, argument)) {
            // As in "git diff main notes.txt": if notes.txt resolves to one of these two types and
            // exists, it is a path, and so is every word after it. A name that does not exist
            // stays a revision.
            scan.paths.append(argument);
            scan.state = ScanState::Paths;
            return;
        }
    } else if (token.type == Token::Commit) {
        // A commit that is the HEAD of a worktree is shown as that worktree. The resolved text is
        // looked up first, then the word as typed, as either may be the full hash the table is
        // keyed by.
        auto worktree = worktreeTokensByHeadHash.constFind(token.stringValue);
        if (worktree == worktreeTokensByHeadHash.constEnd())
            worktree = worktreeTokensByHeadHash.constFind(argument);
        if (worktree != worktreeTokensByHeadHash.constEnd())
            token = *worktree;
    }
    // The revision keeps the user's wording even when its token was replaced by a worktree's.
    scan.revisions.append(argument);
    scan.tokens.append(token);
}

// Makes the tokens read as a whole comparison. Options are prepended one after the other, so the
// last one added stands first: "--merge-base" before "--no-index" or "--staged", and those before
// the revisions.
static void completeRevisionTokens(Scan &scan, const TSLGitReferenceNormalizer &normalizer)
{
    QList<Token> &tokens = scan.tokens;
    const Token stagedOption{Token::Option, QStringLiteral("--staged")};
    if (scan.noIndex) {
        if (scan.staged)
            tokens.prepend(stagedOption);
        // The folders or files compared go into the option's own text: paths ./a and ./b give one
        // token, "--no-index ./a ./b".
        QString text = QStringLiteral("--no-index");
        for (const QString &path : std::as_const(scan.paths))
            text += u' ' + path;
        tokens.prepend(Token{Token::Option, text});
    } else if (scan.revisions.isEmpty()) {
        // With no revision named, git compares the working copy with the index, or the index with
        // HEAD when the staged flag is set.
        if (scan.staged) {
            tokens.append(Token{Token::Staged, QStringLiteral("Staged Working Copy Changes")});
            tokens.prepend(stagedOption);
        } else {
            tokens.append(Token{Token::Unstaged, QStringLiteral("Unstaged Working Copy Changes")});
        }
    } else {
        if (tokens.size() == 1) {
            // A copy, not a reference: the appends below may move the list's storage.
            const Token only = tokens.first();
            if (only.type == Token::Commit || only.type == Token::Reference) {
                // "git diff main" has the working copy as its other side, so the tokens become
                // main, "..", Working Copy; with "--cached" the last one is Staged.
                tokens.append(Token{Token::RevisionSequenceOperator, QStringLiteral("..")});
                tokens.append(scan.staged ? Token{Token::Staged, QStringLiteral("Staged")}
                                          : Token{Token::Unstaged, QStringLiteral("Working Copy")});
            } else if (only.type == Token::Custom) {
                // A range typed as one word arrives as a single token: the text "main..dev"
                // becomes main, "..", dev. When no operator splits it, the token stays as it is.
                const QList<Token> split = TGCDiffCLIArgumentParser::scanForSequenceOperatorsInToken(only, normalizer);
                if (!split.isEmpty())
                    tokens = split;
            }
        } else {
            // "git diff a b" means the same as "a..b", so the operator is put between the two.
            // Three or more revisions have no left and right side and get the word "merge" in
            // front.
            if (tokens.size() == 2)
                tokens.insert(1, Token{Token::RevisionSequenceOperator, QStringLiteral("..")});
            else
                tokens.prepend(Token{Token::RevisionSequenceOperator, QStringLiteral("merge")});
        }
        if (scan.staged)
            tokens.prepend(stagedOption);
    }
    if (scan.mergeBase)
        tokens.prepend(Token{Token::Option, QStringLiteral("--merge-base")});
}

TGCDifftoolConfiguration::Pointer TGCDiffCLIArgumentParser::scanCommandLine(const QStringList &arguments,
                                                                            const QUrl &workingDirectoryURL,
                                                                            bool acceptsDifftoolCommand)
{
    const QHash<QString, Token> worktreeTokensByHeadHash = worktreeTokensByHeadHashForRepository(m_repository);
    const TSLGitReferenceNormalizer normalizer(m_repository);
    // Matches the bare name as well as a full path such as /usr/bin/git, and asks for at least one
    // word after it.
    if (arguments.size() < 2 || !arguments.first().endsWith(QLatin1String("git")))
        return nullptr;

    Scan scan;
    bool difftoolCommand = false;
    // Set for one round only, after an option of difftool whose value is the next word.
    bool skipsOptionValue = false;
    for (const QString &argument : arguments.mid(1)) {
        // Tested before everything else, so that the value is dropped whatever it looks like: in
        // "-t diff" the second word is a tool's name, not the subcommand.
        if (skipsOptionValue) {
            skipsOptionValue = false;
        } else if (acceptsDifftoolCommand && scan.state == ScanState::GitOptions && argument == u"difftool") {
            // A dir-diff's own command line: difftool takes diff's arguments.
            difftoolCommand = true;
            // From here "git difftool -t name main" reads like "git diff main": "-t" and its value
            // are dropped and main is a revision.
            scan.state = ScanState::DiffArguments;
        } else if (difftoolCommand && scan.state == ScanState::DiffArguments && isDifftoolOwnOption(argument)) {
            skipsOptionValue = difftoolOptionTakesValue(argument);
        } else if (scan.state == ScanState::Paths) {
            // The caller's own command line: a second divider is a line git
            // would not have run, so there is nothing to read from it.
            if (argument == u"--") {
                qWarning().noquote() << PathDividerErrorReason;
                return nullptr;
            }
            // After the divider "diff" is a file's name, not the subcommand.
            scan.paths.append(argument);
        } else if (argument == u"diff") {
            scan.state = ScanState::DiffArguments;
        } else if (scan.state == ScanState::GitOptions) {
            // Whatever precedes the subcommand is kept unread, dashes or not. This test must come
            // before the ones for "--" and options, which hold only after the subcommand.
            scan.gitOptions.append(argument);
        } else if (argument == u"--") {
            // The divider itself is not kept in any list.
            scan.state = ScanState::Paths;
        } else if (argument.startsWith(u'-')) {
            scanDiffOption(scan, argument);
        } else if (argument.startsWith(QLatin1String("./")) || argument.startsWith(QLatin1String("../"))
                   || argument.startsWith(u'/')) {
            // These prefixes mark a path by its form alone, so a deleted file is accepted too,
            // where a bare name must exist to count as one.
            scan.paths.append(argument);
            scan.state = ScanState::Paths;
        } else {
            scanRevisionOrPath(scan, argument, workingDirectoryURL, normalizer, worktreeTokensByHeadHash);
        }
    }
    // No subcommand was met, so this is some other git command.
    if (scan.state == ScanState::GitOptions)
        return nullptr;

    // Has to wait for the end of the loop: a flag may follow the revisions, as in "git diff main
    // --cached".
    completeRevisionTokens(scan, normalizer);
    return TGCDifftoolConfiguration::makeWithURL(workingDirectoryURL, scan.gitOptions, scan.diffOptions,
                                                 scan.difftoolOptions, scan.revisions, scan.tokens, scan.paths);
}

// Sequence operators

static Token resolvedSide(const QString &text, const TSLGitReferenceNormalizer &normalizer)
{
    // Git reads a missing side as HEAD: "..dev" is HEAD..dev.
    if (text.isEmpty())
        return Token{Token::Reference, QStringLiteral("HEAD")};
    return Token::resolveGitRevision(text, normalizer);
}

TGCDiffCLIArgumentParser::TokenList
TGCDiffCLIArgumentParser::scanForSequenceOperatorsInToken(const TSLGitRevisionToken &token,
                                                          const TSLGitReferenceNormalizer &normalizer)
{
    // The longer operator must be tried first, as the shorter one also matches inside it: "a...b"
    // split at ".." gives "a" and ".b", two parts that would pass for a valid range.
    TokenList tokens = scanForSequenceOperator(QStringLiteral("..."), token, normalizer);
    if (tokens.isEmpty())
        tokens = scanForSequenceOperator(QStringLiteral(".."), token, normalizer);
    return tokens;
}

TGCDiffCLIArgumentParser::TokenList
TGCDiffCLIArgumentParser::scanForSequenceOperator(const QString &sequenceOperator, const TSLGitRevisionToken &token,
                                                  const TSLGitReferenceNormalizer &normalizer)
{
    const QStringList parts = token.stringValue.split(sequenceOperator);
    // Text without the operator gives one part and "a..b..c" gives three; neither is a range of
    // two sides.
    if (parts.size() != 2)
        return {};
    return {resolvedSide(parts[0], normalizer), Token{Token::RevisionSequenceOperator, sequenceOperator},
            resolvedSide(parts[1], normalizer)};
}

// Worktrees

QHash<QString, TSLGitRevisionToken>
TGCDiffCLIArgumentParser::worktreeTokensByHeadHashForRepository(const std::shared_ptr<TSLGitRepository> &repository)
{
    QHash<QString, Token> tokens;
    if (!repository)
        return tokens;
    // Opens a repository for each worktree and asks for its HEAD, so the cost grows with their
    // number. Worktrees without a path, a repository or a HEAD commit are left out.
    for (const TGIWorktreeDescriptor &descriptor : repository->worktreeDescriptors()) {
        const QString path = stringByStandardizingPath(descriptor.workingCopyURL.toLocalFile());
        if (path.isEmpty())
            continue;
        const std::shared_ptr<TSLGitRepository> worktree
            = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(path), false);
        const TSLGitRepository::CommitPointer head
            = worktree ? worktree->references().commitForHEADReference() : nullptr;
        if (!head || head->commitHash().isEmpty())
            continue;
        const QString title = worktreeTitleForDescriptor(descriptor, repository);
        // Keyed by the full hash. When two worktrees are on the same commit, the later one
        // replaces the earlier.
        tokens.insert(head->commitHash(),
                      Token::worktreeRevision(head->commitHash(), descriptor.worktreeID, title, path));
    }
    return tokens;
}

QString TGCDiffCLIArgumentParser::worktreeTitleForDescriptor(const TGIWorktreeDescriptor &descriptor,
                                                             const std::shared_ptr<TSLGitRepository> &repository)
{
    const QString path = stringByStandardizingPath(descriptor.workingCopyURL.toLocalFile());
    const QString tildePath = path.isEmpty() ? QString() : stringByAbbreviatingWithTildeInPath(path);
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    const QString repositoryName = repository ? repository->displayName() : QString();
    QString title = name;
    // Compared without regard to case: a folder "App" in a repository shown as "app" would have a
    // title that tells nothing new.
    const bool sameName
        = !name.isEmpty() && !repositoryName.isEmpty() && name.compare(repositoryName, Qt::CaseInsensitive) == 0;
    // The main worktree, and one named like the repository, is titled by its location, for example
    // ~/src/App; any other keeps its folder's name.
    if ((descriptor.mainWorktree || sameName) && !tildePath.isEmpty())
        title = tildePath;
    // Reached when the path gives no name: the git folder's name stands in, and a fixed word if
    // that is empty too, so the title is never blank.
    if (title.isEmpty()) {
        const QString gitDirName = QFileInfo(stringByStandardizingPath(descriptor.gitDirURL.toLocalFile())).fileName();
        title = gitDirName.isEmpty() ? QStringLiteral("Worktree") : gitDirName;
    }
    return title;
}
