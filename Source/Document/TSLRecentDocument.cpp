/*
 * Snapshots an open document into an entry, converts entries to and from the CBOR bytes kept in
 * the settings, and compares them. A document's state is archived to bytes at capture and decoded
 * again by restorableStateDictionary on request. Changeset entries pass that decoded state to an
 * installed reader to obtain their git configuration, which is cached per entry and decides
 * whether the comparison can be inverted or modified. The reader therefore has to be set before
 * the first such question. Opening and removal are handed to the shared controller and manager.
 */
#include "TSLRecentDocument.h"

#include "TGCDifftoolConfiguration.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSHashMixing.h"
#include "TSImageAdditions.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentsArchive.h"
#include "TSWindowController.h"
#include "TSWindowFrameString.h"

#include <QCborArray>

#include <algorithm>

namespace {

TSLRecentDocument::DifftoolConfigurationReader &recentDocumentConfigurationReader()
{
    // A function-local static is built on first use, so a reader can be installed even during
    // another file's static initialisation.
    static TSLRecentDocument::DifftoolConfigurationReader reader;
    return reader;
}

void insertUnlessEmpty(QVariantMap &dictionary, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        dictionary.insert(key, value);
}

// The value under key when it is of the given type or absent; false when another type is stored there.
template <typename T>
bool takeRecentsEntryValue(const QVariantMap &dictionary, const QString &key, QMetaType::Type type, T &field)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd())
        return true;
    // The type is compared exactly instead of letting value() convert, so a number stored as a
    // string fails the entry.
    if (it->typeId() != type)
        return false;
    field = it->value<T>();
    return true;
}

bool isTokenOfType(const TSLGitRevisionToken &token, std::initializer_list<TSLGitRevisionToken::Type> types)
{
    return std::find(types.begin(), types.end(), token.type) != types.end();
}

bool isRangeOperator(const TSLGitRevisionToken &token)
{
    // The text is compared as well as the type, so a sequence operator such as "..." does not
    // count.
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
    // Without a loaded window frameString stays empty, and dictionaryRepresentation then leaves
    // its key out.
    if (TSWindowController *controller = document.windows().windowController();
        controller && controller->isWindowLoaded())
        entry->frameString = TSWindowFrameStringForWindow(controller->window());
    return entry;
}

TSLRecentDocument::Pointer TSLRecentDocument::recentDocumentFromDictionaryRepresentation(const QVariantMap &dictionary)
{
    // takeRecentsEntryValue accepts a missing key, so the required ones need this test of their
    // own.
    for (const QString &required : {DisplayNameKey, DateKey, GUIDKey}) {
        if (!dictionary.contains(required))
            return nullptr;
    }
    auto entry = std::make_shared<TSLRecentDocument>();
    // The integers are read into signed locals because the type test expects LongLong, while the
    // entry's fields are unsigned.
    qint64 type = 0;
    qint64 pathHash = 0;
    const bool typed = takeRecentsEntryValue(dictionary, DisplayNameKey, QMetaType::QString, entry->displayName)
        && takeRecentsEntryValue(dictionary, PathStringKey, QMetaType::QString, entry->pathString)
        && takeRecentsEntryValue(dictionary, TitleKey, QMetaType::QString, entry->title)
        && takeRecentsEntryValue(dictionary, SubtitleKey, QMetaType::QString, entry->subtitle)
        && takeRecentsEntryValue(dictionary, DateKey, QMetaType::QDateTime, entry->date)
        && takeRecentsEntryValue(dictionary, GUIDKey, QMetaType::QString, entry->guid)
        && takeRecentsEntryValue(dictionary, TypeKey, QMetaType::LongLong, type)
        && takeRecentsEntryValue(dictionary, PathHashKey, QMetaType::LongLong, pathHash)
        && takeRecentsEntryValue(dictionary, RestorableStateKey, QMetaType::QByteArray, entry->restorableState)
        && takeRecentsEntryValue(dictionary, FrameStringKey, QMetaType::QString, entry->frameString);
    if (!typed)
        return nullptr;
    entry->documentType = quint64(type);
    // CBOR integers are signed 64-bit here: the hash travels as its bit pattern.
    entry->resourcePathsHash = quint64(pathHash);
    return entry;
}

QVariantMap TSLRecentDocument::dictionaryRepresentation() const
{
    // Both unsigned numbers are cast to qint64 to match what reading expects: a hash of
    // 18446744073709551615 is written as -1 and cast back to the same value. The keys listed here
    // are written even when their values are empty, while the four strings below are omitted when
    // empty and read back as empty.
    QVariantMap dictionary{{DisplayNameKey, displayName},
                           {DateKey, date},
                           {GUIDKey, guid},
                           {TypeKey, qint64(documentType)},
                           {PathHashKey, qint64(resourcePathsHash)},
                           {RestorableStateKey, restorableState}};
    insertUnlessEmpty(dictionary, PathStringKey, pathString);
    insertUnlessEmpty(dictionary, TitleKey, title);
    insertUnlessEmpty(dictionary, SubtitleKey, subtitle);
    insertUnlessEmpty(dictionary, FrameStringKey, frameString);
    return dictionary;
}

QByteArray TSLRecentDocument::storedValueFromEntries(const List &entries)
{
    QVariantList dictionaries;
    dictionaries.reserve(entries.size());
    for (const Pointer &entry : entries)
        dictionaries.append(entry->dictionaryRepresentation());
    return TSLRecentsArchive::archive(dictionaries);
}

TSLRecentDocument::List TSLRecentDocument::entriesFromStoredValue(const QVariant &stored)
{
    // A missing setting arrives as an invalid QVariant and fails this type test, so it reads as an
    // empty list.
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const std::optional<QCborValue> list
        = TSLRecentsArchive::parse(stored.toByteArray(), TSLRecentsArchive::MaximumListBytes);
    if (!list || !list->isArray())
        return {};
    // Each entry is read on its own: one that does not read back costs only itself.
    List entries;
    for (const QCborValue &value : list->toArray()) {
        const std::optional<QVariant> dictionary
            = value.isMap() ? TSLRecentsArchive::variantFromValue(value) : std::nullopt;
        if (!dictionary)
            continue;
        if (Pointer entry = recentDocumentFromDictionaryRepresentation(dictionary->toMap()))
            entries.append(std::move(entry));
    }
    return entries;
}

bool TSLRecentDocument::removeEntriesFailing(List &entries,
                                             const std::function<bool(const TSLRecentDocument &entry)> &test)
{
    const qsizetype count = entries.size();
    entries.removeIf([&test](const Pointer &entry) { return !test(*entry); });
    return entries.size() != count;
}

QByteArray TSLRecentDocument::archiveRestorableState(const QVariantMap &state)
{
    return TSLRecentsArchive::archive(state);
}

QVariantMap TSLRecentDocument::restorableStateDictionary() const
{
    const std::optional<QVariant> state
        = TSLRecentsArchive::unarchive(restorableState, TSLRecentsArchive::MaximumStateBytes);
    // A decoded value that is not a map, such as an array, gives the same empty result as bytes
    // that fail to decode.
    return state && state->typeId() == QMetaType::QVariantMap ? state->toMap() : QVariantMap();
}

bool TSLRecentDocument::isEqualToRecentDocument(const TSLRecentDocument &other) const
{
    if (this == &other)
        return true;
    if (documentType != other.documentType)
        return false;
    // Two changesets with different GUIDs are equal when their path hashes match, so a new
    // document over the same files finds the earlier entry. Entries of different types are unequal
    // even under one GUID.
    if (documentType == TSDocument::ChangesetType)
        return resourcePathsHash == other.resourcePathsHash;
    return guid == other.guid;
}

// Uses the same key as isEqualToRecentDocument, the path hash for a changeset and the GUID
// otherwise, so equal entries hash alike. A change to the key in one of the two has to be made in
// the other.
quint64 TSLRecentDocument::hash() const
{
    if (documentType == TSDocument::ChangesetType)
        return resourcePathsHash ^ 4;
    return documentType ^ TSStringHash(guid);
}

QIcon TSLRecentDocument::documentIcon() const
{
    return iconForDocumentType(unsigned(documentType));
}

QString TSLRecentDocument::description() const
{
    return QStringLiteral("%1 - resourcePathsHash: %2").arg(guid).arg(resourcePathsHash);
}

std::shared_ptr<TGCDifftoolConfiguration> TSLRecentDocument::difftoolConfiguration() const
{
    if (documentType != TSDocument::ChangesetType)
        return nullptr;
    // The optional records that the reading was done, and the pointer inside may be null: a failed
    // read, or one made with no reader installed, is remembered and not repeated. Later changes to
    // restorableState or the reader do not reach an entry already read.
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
    // Missing revisions count as an empty list. Two revisions A, B become B, A, while a single one
    // comes back unchanged, so canBeInverted is the test to make first.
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
    // Three tokens read as side, "..", side. Unstaged is accepted only on the right, so Reference
    // .. Unstaged passes and Unstaged .. Reference does not.
    if (tokens.size() == 3)
        return isSide(tokens[0]) && isRangeOperator(tokens[1])
            && isTokenOfType(tokens[2], {T::Reference, T::Commit, T::Worktree, T::Unstaged});
    // The four-token form is --staged, side, "..", Staged. The leading option and the closing
    // Staged token are both required, so a Worktree token at the end is refused.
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
