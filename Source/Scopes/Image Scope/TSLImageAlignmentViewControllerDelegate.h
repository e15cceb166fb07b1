#pragma once

#include <QTransform>
#include <QtGlobal>

// What the alignment panel reports of the user's choices.
class TSLImageAlignmentViewControllerDelegate
{
public:
    virtual ~TSLImageAlignmentViewControllerDelegate() = default;
    virtual void imageAlignmentDidChange(quint64 anchor) = 0;
    virtual void imageAlignmentModeDidChange(quint64 mode) = 0;
    virtual void imageAlignmentManualTransformDidChange(const QTransform &transform) = 0;
};
