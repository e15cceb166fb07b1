/*
 * Writes a scroll state as one line of text, with files shown by address or as "(null)"; the
 * unified origin and userInfo are left out.
 */
#include "TSTextScopeScrollStateDescriptor.h"

#include "PLSizeText.h"
#include "VLComparisonIndex.h"

static QString fileString(const std::shared_ptr<TSFile> &file)
{
    return file ? QStringLiteral("<TSFile 0x%1>").arg(quintptr(file.get()), 0, 16) : QStringLiteral("(null)");
}

QString TSTextScopeScrollStateDescriptor::description() const
{
    // The seven strings go in with one arg() call, so a percent sign in one is not read as a
    // placeholder.
    return QStringLiteral("%1; file A: %2; file B: %3; textViewOriginA: %4; textViewOriginB: %5; visibleRangeA: %6; "
                          "visibleRangeB: %7; selectedLayoutMarkerPairIndex: %8")
        .arg(QStringLiteral("<TSTextScopeScrollStateDescriptor: 0x%1>").arg(quintptr(this), 0, 16), fileString(fileA),
             fileString(fileB), PLStringFromPoint(textViewOriginA), PLStringFromPoint(textViewOriginB),
             VLStringFromRange(visibleRangeA), VLStringFromRange(visibleRangeB))
        .arg(selectedLayoutMarkerPairIndex);
}
