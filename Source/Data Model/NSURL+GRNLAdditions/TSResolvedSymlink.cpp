/*
 * Builds the value describing one followed link and compares two of them: operator== accepts the
 * same object at once, then needs all three URLs to match, as the hash does.
 */
#include "TSResolvedSymlink.h"

#include <QHash>

TSResolvedSymlink::TSResolvedSymlink(QUrl originalURL, QUrl resolvedURL, QUrl baseURL)
    : m_originalBaseURL(std::move(baseURL))
    , m_originalURL(std::move(originalURL))
    , m_resolvedURL(std::move(resolvedURL))
    , m_hash(qHash(m_originalBaseURL) ^ qHash(m_originalURL) ^ qHash(m_resolvedURL))
{
}

bool TSResolvedSymlink::operator==(const TSResolvedSymlink &other) const
{
    // The watch token is left out, so replacing it keeps equal links equal.
    return this == &other
        || (m_originalBaseURL == other.m_originalBaseURL && m_originalURL == other.m_originalURL
            && m_resolvedURL == other.m_resolvedURL);
}
