/*
 * Recognises a region the user unfolded, either by its marker pair or by the hashes of its text.
 */
#include "TSLineFoldingTextSnippetIgnoreInformation.h"

#include "TSCryptoHashStringAdditions.h"
#include "TSHashMixing.h"
#include "TSTextLayoutMarkerPair.h"

// Both hashes are fixed here and the text itself is not kept; setting another represented object
// later leaves them unchanged.
TSLineFoldingTextSnippetIgnoreInformation::TSLineFoldingTextSnippetIgnoreInformation(
    const QString &textSnippet, const std::shared_ptr<TSTextLayoutMarkerPair> &representedObject)
    : m_representedObject(representedObject)
    , m_initialTextSnippetCocoaHash(TSStringHash(textSnippet))
    , m_initialTextSnippetSha256Hash(sha256CryptoHash(textSnippet).stringRepresentation())
{
}

bool TSLineFoldingTextSnippetIgnoreInformation::matchesObject(const std::shared_ptr<TSTextLayoutMarkerPair> &object,
                                                              const QString &textSnippet) const
{
    const auto represented = m_representedObject.lock();
    // A missing or unequal pair does not settle the matter, since the text can still match.
    if (object && represented && object->isEqual(represented.get()))
        return true;
    // The string hash is compared first, so the SHA-256 digest is computed only when that hash
    // agrees.
    return TSStringHash(textSnippet) == m_initialTextSnippetCocoaHash
        && sha256CryptoHash(textSnippet).stringRepresentation() == m_initialTextSnippetSha256Hash;
}
