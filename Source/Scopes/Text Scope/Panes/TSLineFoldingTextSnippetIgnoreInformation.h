#pragma once

#include "TSLineFoldingIgnoreInformation.h"

#include <QString>

#include <memory>

// One region that the user unfolded: the marker pair it was made for (held
// weakly) and a string hash and SHA-256 digest of the region's text, by which
// a later comparison recognises the region once the pair is gone. Made on
// the main thread; immutable afterwards.
class TSLineFoldingTextSnippetIgnoreInformation : public TSLineFoldingIgnoreInformation
{
public:
    TSLineFoldingTextSnippetIgnoreInformation(const QString &textSnippet,
                                              const std::shared_ptr<TSTextLayoutMarkerPair> &representedObject);

    std::shared_ptr<TSTextLayoutMarkerPair> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<TSTextLayoutMarkerPair> &object) { m_representedObject = object; }
    quint64 initialTextSnippetCocoaHash() const { return m_initialTextSnippetCocoaHash; }
    QString initialTextSnippetSha256Hash() const { return m_initialTextSnippetSha256Hash; }

    bool matchesObject(const std::shared_ptr<TSTextLayoutMarkerPair> &object,
                       const QString &textSnippet) const override;

private:
    std::weak_ptr<TSTextLayoutMarkerPair> m_representedObject;
    quint64 m_initialTextSnippetCocoaHash;
    QString m_initialTextSnippetSha256Hash;
};
