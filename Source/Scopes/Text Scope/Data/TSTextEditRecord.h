#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLRange.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What one edit of a text did to one layout marker: the text the marker held
// in the replaced part, where the new text now stands, and the merge choice
// its pair had. Undoing replaces `range` with `string` and gives the pair
// `mergeChoice` again, which is itself an edit, so undo and redo replay
// records through the one edit operation. An array of them is the undo
// context of one undo step of the merged text.
struct TSTextEditRecord
{
    TSTextLayoutMarker::Pointer layoutMarker;
    QString string;
    VLRange range;
    TSTextLayoutMarkerPairMergeChoice mergeChoice = TSTextLayoutMarkerPairMergeChoiceNone;
    // Only in records merged from a typing run: the run's net change of
    // length, and the characters typed and not deleted again.
    std::optional<qint64> changeInLength;
    std::optional<qint64> netInsertions;
};

using TSTextEditRecordList = QList<TSTextEditRecord>;
Q_DECLARE_METATYPE(TSTextEditRecordList)
