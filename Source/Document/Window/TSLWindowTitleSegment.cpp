/*
 * Builds text and token segments over one private constructor that turns null text into an empty,
 * non-null string; only the token factory fills in the token and the repository, after
 * construction.
 */
#include "TSLWindowTitleSegment.h"

TSLWindowTitleSegment::TSLWindowTitleSegment(Kind kind, QString text)
    : m_kind(kind)
    , m_text(text.isNull() ? QString(QLatin1String("")) : std::move(text))
{
}

TSLWindowTitleSegment TSLWindowTitleSegment::textSegment(const QString &text)
{
    return TSLWindowTitleSegment(Text, text);
}

TSLWindowTitleSegment TSLWindowTitleSegment::tokenSegment(const TSLGitRevisionToken &token,
                                                          const std::shared_ptr<TSLGitRepository> &repository)
{
    TSLWindowTitleSegment segment(Token, token.stringValue);
    segment.m_token = token;
    segment.m_repository = repository;
    return segment;
}
