/*
 * A bare child widget that adds only a debug text: class name, frame in the parent's coordinates,
 * and a count of direct children that are widgets, leaving out other objects.
 */
#include "VLLineFoldingAnimationContainer.h"

VLLineFoldingAnimationContainer::VLLineFoldingAnimationContainer(QWidget *parent)
    : QWidget(parent)
{
}

QString VLLineFoldingAnimationContainer::description() const
{
    const QRect frame = geometry();
    qsizetype subviews = 0;
    for (QObject *child : children())
        subviews += child->isWidgetType() ? 1 : 0;
    return QStringLiteral("%1 f:{{%2, %3}, {%4, %5}} subviewsCount:%6")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(subviews);
}
