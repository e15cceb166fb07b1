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
