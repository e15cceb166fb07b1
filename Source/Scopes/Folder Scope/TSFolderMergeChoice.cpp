/*
 * Builds the phrase field by field: the two flags are tested as single bits, while direction,
 * operation and coverage are each masked out and compared as whole values.
 */
#include "TSFolderMergeChoice.h"

#include <QStringList>

// For example 0x24013 gives "Derived, Both, Copy, Mixed". The item kind and the implicit delete
// add no word, so a choice of 0x200 alone gives an empty string, not "None".
QString TSMergeChoiceDescription(TSFolderMergeChoice choice)
{
    if (choice == 0)
        return QStringLiteral("None");
    QStringList words;
    if (choice & TSMergeDerived)
        words << QStringLiteral("Derived");
    if (choice & TSMergeInherited)
        words << QStringLiteral("Inherited");
    switch (TSMergeDirection(choice)) {
    case TSMergeDirectionAToB:
        words << QStringLiteral("A to B");
        break;
    case TSMergeDirectionBToA:
        words << QStringLiteral("B to A");
        break;
    case TSMergeDirectionBoth:
        words << QStringLiteral("Both");
        break;
    }
    switch (TSMergeOperation(choice)) {
    case TSMergeOperationCopy:
        words << QStringLiteral("Copy");
        break;
    case TSMergeOperationClone:
        words << QStringLiteral("Clone");
        break;
    }
    switch (choice & TSMergeCoverageMask) {
    case TSMergeCoverageUnique:
        words << QStringLiteral("Unique");
        break;
    case TSMergeCoverageMixed:
        words << QStringLiteral("Mixed");
        break;
    case TSMergeCoveragePartial:
        words << QStringLiteral("Partial");
        break;
    }
    return words.join(QStringLiteral(", "));
}
