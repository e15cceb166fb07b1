/*
 * Answers what a run needs to know for its line and list by walking its blocks from the innermost
 * out. An identity of 0 means there is no such block, which holds because the parser numbers
 * blocks from 1.
 */
#include "TSLIntentsRange.h"

TSLIntentsRange::TSLIntentsRange(VLRange range, unsigned inlineIntent,
                                 std::vector<TSLPresentationIntentPointer> intents)
    : m_range(range)
    , m_inlineIntent(inlineIntent)
    , m_intents(std::move(intents))
{
}

std::int64_t TSLIntentsRange::paragraphIdentity() const
{
    // There is no early exit: a later match lies further out and overwrites the earlier one.
    std::int64_t identity = 0;
    for (const TSLPresentationIntentPointer &intent : m_intents) {
        if (intent->kind == TSLPresentationIntent::Kind::Paragraph)
            identity = intent->identity;
    }
    return identity;
}

std::int64_t TSLIntentsRange::blockIdentity() const
{
    if (const std::int64_t paragraph = paragraphIdentity())
        return paragraph;
    // The front is the run's innermost block, so a heading outside any paragraph answers its own
    // identity.
    return m_intents.empty() ? 0 : m_intents.front()->identity;
}

const TSLPresentationIntent *TSLIntentsRange::innermostListItem() const
{
    for (const TSLPresentationIntentPointer &intent : m_intents) {
        if (intent->kind == TSLPresentationIntent::Kind::ListItem)
            return intent.get();
    }
    return nullptr;
}

std::int64_t TSLIntentsRange::listItemIdentity() const
{
    const TSLPresentationIntent *item = innermostListItem();
    return item ? item->identity : 0;
}

std::int64_t TSLIntentsRange::indentationLevel() const
{
    const TSLPresentationIntent *item = innermostListItem();
    return item ? item->indentationLevel : 0;
}
