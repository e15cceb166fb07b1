#include "TSImageAdditions.h"

#include "TSLSymbolImage.h"

static QIcon imageAdditionsSymbol(const char *name)
{
    return TSLSymbolImage::iconForSymbol(QString::fromLatin1(name));
}

QIcon changesetModifiedIcon()
{
    return imageAdditionsSymbol("Changeset/pencil.square.fill");
}

QIcon changesetAddedIcon()
{
    return imageAdditionsSymbol("plus.square.fill");
}

QIcon changesetDeletedIcon()
{
    return imageAdditionsSymbol("minus.square.fill");
}

QIcon changesetMovedIcon()
{
    return imageAdditionsSymbol("arrow.uturn.forward.square.fill");
}

QIcon changesetUntrackedIcon()
{
    return imageAdditionsSymbol("questionmark.square.fill");
}

QIcon headerAIcon()
{
    return imageAdditionsSymbol("a.square");
}

QIcon headerBIcon()
{
    return imageAdditionsSymbol("b.square");
}

QIcon headerMergeIcon()
{
    return imageAdditionsSymbol("merge.square");
}
