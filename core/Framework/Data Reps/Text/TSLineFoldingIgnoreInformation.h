#pragma once

#include <QString>

#include <memory>

class TSTextLayoutMarkerPair;

// What the marker-pair matching needs of the text scope's record of a folded
// region that the user chose to keep unfolded: whether a region of a new
// comparison is the same one again. The text scope implements it; the matching
// only asks, on the caller's thread.
class TSLineFoldingIgnoreInformation
{
public:
    virtual ~TSLineFoldingIgnoreInformation() = default;

    // True when the object is the record's represented object, or when the
    // snippet has the stored string hash and the stored SHA-256 digest (hex).
    virtual bool matchesObject(const std::shared_ptr<TSTextLayoutMarkerPair> &object,
                               const QString &textSnippet) const = 0;
};
