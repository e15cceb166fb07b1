/*
 * Creates placeholder controllers whose scope identifier is the class name from the meta object.
 */
#include "TSPlaceholderViewController.h"

TSPlaceholderViewController::TSPlaceholderViewController()
    : TSScopeViewController(QString::fromLatin1(staticMetaObject.className()))
{
}

TSPlaceholderViewController *TSPlaceholderViewController::newViewController()
{
    return new TSPlaceholderViewController();
}
