#include "TSLRecentDocument.h"

#include "TGCDifftoolConfiguration.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLRecentDocumentsManager.h"
#include "TSMainWindowController.h"
#include "TSHashMixing.h"
#include "TSWindowFrameString.h"

#include <QCborValue>

#include <algorithm>

namespace {

TSLRecentDocument::DifftoolConfigurationReader &recentDocumentConfigurationReader()
{
    static TSLRecentDocument::DifftoolConfigurationReader reader;
    return reader;
}

void insertUnlessEmpty(QVariantMap &dictionary, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        dictionary.insert(key, value);
}

bool isTokenOfType(const TSLGitRevisionToken &token, std::initializer_list<TSLGitRevisionToken::Type> types)
{
    return std::find(types.begin(), types.end(), token.type) != types.end();
}

bool isRangeOperator(const TSLGitRevisionToken &token)
{
    return token.type == TSLGitRevisionToken::RevisionSequenceOperator && token.stringValue == QLatin1String("..");
}

} // namespace

void TSLRecentDocument::setDifftoolConfigurationReader(DifftoolConfigurationReader reader)
{
    recentDocumentConfigurationReader() = std::move(reader);
}

TSLRecentDocument::Pointer TSLRecentDocument::recentDocumentFromDocument(const TSDocument &document)
{
    auto entry = std::make_shared<TSLRecentDocument>();
    entry->displayName = document.displayNameUsedByRecentDocument();
    entry->pathString = document.pathDisplayStringUsedByRecentDocument();
    entry->title = document.titleUsedByRecentDocument();
    entry->subtitle = document.subtitleUsedByRecentDocument();
    entry->date = QDateTime::currentDateTime();
    entry->guid = document.guid();
    entry->documentType = quint64(document.documentType());
    QVariantMap state;
    document.encodeRecentsRestorableState(state);
    entry->restorableState = archiveRestorableState(state);
    entry->resourcePathsHash = document.recentsResourcePathsHash();
    if (TSMainWindowController *controller = document.mainWindowController(); controller && controller->isWindowLoaded())
        entry->frameString = TSWindowFrameStringForWindow(controller->window());
    return entry;
}

TSLRecentDocument::Pointer TSLRecentDocument::recentDocumentFromDictionaryRepresentation(const QVariantMap &dictionary)
{
    auto entry = std::make_shared<TSLRecentDocument>();
    entry->displayName = dictionary.value(DisplayNameKey).toString();
    entry->pathString = dictionary.value(PathStringKey).toString();
    entry->title = dictionary.value(TitleKey).toString();
    entry->subtitle = dictionary.value(SubtitleKey).toString();
    entry->date = dictionary.value(DateKey).toDateTime();
    entry->guid = dictionary.value(GUIDKey).toString();
    entry->documentType = dictionary.value(TypeKey).toULongLong();
    entry->resourcePathsHash = dictionary.value(PathHashKey).toULongLong();
    entry->restorableState = dictionary.value(RestorableStateKey).toByteArray();
    entry->frameString = dictionary.value(FrameStringKey).toString();
    return entry;
}

QVariantMap TSLRecentDocument::dictionaryRepresentation() const
{
    QVariantMap dictionary {{DisplayNameKey, displayName},
                            {DateKey, date},
                            {GUIDKey, guid},
                            {TypeKey, documentType},
                            {PathHashKey, resourcePathsHash},
                            {RestorableStateKey, restorableState}};
    insertUnlessEmpty(dictionary, PathStringKey, pathString);
    insertUnlessEmpty(dictionary, TitleKey, title);
    insertUnlessEmpty(dictionary, SubtitleKey, subtitle);
    insertUnlessEmpty(dictionary, FrameStringKey, frameString);
    return dictionary;
}

QByteArray TSLRecentDocument::archiveRestorableState(const QVariantMap &state)
{
    return QCborValue::fromVariant(state).toCbor();
}

QVariantMap TSLRecentDocument::restorableStateDictionary() const
{
    return QCborValue::fromCbor(restorableState).toVariant().toMap();
}

bool TSLRecentDocument::isEqualToRecentDocument(const TSLRecentDocument &other) const
{
    if (this == &other)
        return true;
    if (documentType != other.documentType)
        return false;
    if (documentType == TSDocument::ChangesetType)
        return resourcePathsHash == other.resourcePathsHash;
    return guid == other.guid;
}

quint64 TSLRecentDocument::hash() const
{
    if (documentType == TSDocument::ChangesetType)
        return resourcePathsHash ^ 4;
    return documentType ^ TSStringHash(guid);
}

std::shared_ptr<TGCDifftoolConfiguration> TSLRecentDocument::difftoolConfiguration() const
{
    if (documentType != TSDocument::ChangesetType)
        return nullptr;
    if (!m_difftoolConfiguration) {
        const auto &reader = recentDocumentConfigurationReader();
        m_difftoolConfiguration = reader ? reader(restorableStateDictionary()) : nullptr;
    }
    return *m_difftoolConfiguration;
}

std::shared_ptr<TGCDifftoolConfiguration> TSLRecentDocument::invertedDifftoolConfiguration() const
{
    const auto configuration = difftoolConfiguration();
    if (!configuration)
        return nullptr;
    QStringList revisions = configuration->revisions().value_or(QStringList());
    std::reverse(revisions.begin(), revisions.end());
    return TGCDifftoolConfiguration::difftoolConfigurationWithURL(configuration->workingDirectoryURL(), revisions);
}

bool TSLRecentDocument::canBeInverted() const
{
    const auto configuration = difftoolConfiguration();
    return configuration && configuration->revisions() && configuration->revisions()->size() == 2;
}

bool TSLRecentDocument::canBeModified() const
{
    const auto configuration = difftoolConfiguration();
    if (!configuration || !configuration->revisionTokens())
        return false;
    using T = TSLGitRevisionToken;
    const auto &tokens = *configuration->revisionTokens();
    const auto isSide = [](const T &token) { return isTokenOfType(token, {T::Reference, T::Commit, T::Worktree}); };
    if (tokens.size() == 3)
        return isSide(tokens[0]) && isRangeOperator(tokens[1])
               && isTokenOfType(tokens[2], {T::Reference, T::Commit, T::Worktree, T::Unstaged});
    if (tokens.size() == 4)
        return tokens[0].type == T::Option && tokens[0].stringValue == QLatin1String("--staged") && isSide(tokens[1])
               && isRangeOperator(tokens[2]) && tokens[3].type == T::Staged;
    return false;
}

bool TSLRecentDocument::openDocument() const
{
    return TSDocumentController::sharedDocumentController().openRecentDocument(*this);
}

bool TSLRecentDocument::removeFromRecents() const
{
    return TSLRecentDocumentsManager::sharedManager().removeFromRecents(*this);
}
