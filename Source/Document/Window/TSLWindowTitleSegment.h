#pragma once

#include "TSLGitRevisionToken.h"

#include <QString>

#include <memory>
#include <optional>

class TSLGitRepository;

// One piece of a document window's structured title: a plain text (a file
// name, a repository name, the separator) or a revision token, which the
// title view draws as a chip read in its repository. Immutable; a plain value.
class TSLWindowTitleSegment
{
public:
    enum Kind : unsigned { Text = 0, Token = 1 };

    // A text segment; none gives the empty string.
    static TSLWindowTitleSegment textSegment(const QString &text);
    // A token segment whose text is the token's string value; the repository may be none.
    static TSLWindowTitleSegment tokenSegment(const TSLGitRevisionToken &token,
                                              const std::shared_ptr<TSLGitRepository> &repository);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    // Set for token segments only.
    const std::optional<TSLGitRevisionToken> &token() const { return m_token; }
    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }

    bool operator==(const TSLWindowTitleSegment &) const = default;

private:
    TSLWindowTitleSegment(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    std::optional<TSLGitRevisionToken> m_token;
    std::shared_ptr<TSLGitRepository> m_repository;
};
