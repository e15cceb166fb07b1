#include "TSImageAdditions.h"

#include "TSLSymbolImage.h"

QIcon changesetModifiedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Changeset/pencil.square.fill"));
}

QIcon changesetAddedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square.fill"));
}

QIcon changesetDeletedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("minus.square.fill"));
}

QIcon changesetMovedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.uturn.forward.square.fill"));
}

QIcon changesetUntrackedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("questionmark.square.fill"));
}

QIcon headerAIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("a.square"));
}

QIcon headerBIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("b.square"));
}

QIcon headerMergeIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("merge.square"));
}
