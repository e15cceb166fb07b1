/*
 * Creates the colouring pool once, even if several threads ask first together, and does not delete
 * it.
 */
#include "TSHighlightSyntaxQueue.h"

#include <QThreadPool>

QThreadPool *HighlightSyntaxQueue()
{
    static QThreadPool *const queue = [] {
        auto *pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("SyntaxHighlightQueue"));
        return pool;
    }();
    return queue;
}
