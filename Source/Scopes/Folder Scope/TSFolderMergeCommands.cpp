/*
 * Answers questions about the Merge commands from the packed possibility and choice bits alone,
 * keeping no state. The possibility says what a selection could take, the choice what it has now.
 * An inherited choice turns off the commands that would stage or clear a choice, since it follows
 * the folder around it.
 */
#include "TSFolderMergeCommands.h"

#include "TSImageAdditions.h"

bool TSFolderMergeCommands::mergeActionEnabled(const QByteArray &action, TSFolderMergeChoice possibility,
                                               TSFolderMergeChoice choice, bool hasContents)
{
    const bool free = !(choice & TSMergeInherited);
    const bool hasDirection = choice & TSMergeDirectionMask;
    if (action == "chooseAMenuItemAction")
        return free && (possibility & TSMergeDirectionAToB);
    // The mask keeps the item kind and the A-to-B bit, so only folders alone pass: files and
    // folders together give 0x301 and are refused.
    if (action == "chooseCloneAMenuItemAction")
        return free && (possibility & 0xF01) == 0x201;
    if (action == "chooseBMenuItemAction")
        return free && (possibility & TSMergeDirectionBToA);
    if (action == "chooseCloneBMenuItemAction")
        return free && (possibility & 0xF02) == 0x202;
    if (action == "chooseNoneMenuItemAction")
        return free && hasDirection;
    if (action == "resetAllMenuItemAction")
        return hasContents;
    if (action == "jumpToLineAction" || action == "navigateAlternateSelectNextAction"
        || action == "navigateAlternateSelectPreviousAction")
        return false;
    return true;
}

bool TSFolderMergeCommands::mergeSegmentEnabled(int index, bool altHeld, TSFolderMergeChoice possibility,
                                                TSFolderMergeChoice choice, bool hasContents)
{
    const bool free = !(choice & TSMergeInherited);
    switch (index) {
    case 0:
    case 4:
        return free && (possibility & 15) == 3;
    case 1:
        return free && (possibility & TSMergeDirectionAToB);
    case 2:
        // With Alt held the segment follows the rule of the reset-all action, which ignores an
        // inherited choice.
        return altHeld ? hasContents : free && (choice & TSMergeDirectionMask);
    case 3:
        return free && (possibility & TSMergeDirectionBToA);
    default:
        return true;
    }
}

TSFolderMergeChoice TSFolderMergeCommands::choiceForMergeSegment(int tag, bool alternate)
{
    switch (tag) {
    case 1001:
        // 33 is 0x21, a clone from A to B; 17 is 0x11, a copy the same way. The other side's 34
        // and 18 differ only in direction.
        return alternate ? 33 : 17;
    case 1003:
        return alternate ? 34 : 18;
    default:
        return 0;
    }
}

std::optional<QSet<int>> TSFolderMergeCommands::enabledMergeSegmentIndexes(TSFolderMergeChoice possibility)
{
    switch (possibility & 15) {
    case 0:
        return QSet<int>();
    case 1:
        return QSet<int>{0, 1, 2};
    case 2:
        return QSet<int>{2, 3, 4};
    case 3:
        return QSet<int>{0, 1, 2, 3, 4};
    default:
        return std::nullopt;
    }
}

QString TSFolderMergeCommands::copyArrowSymbol(int direction, TSFolderMergeChoice possibility)
{
    // For direction 1, plain files give 0x101 and match; files mixed with folders give 0x301 and
    // take the outlined arrow.
    const TSFolderMergeChoice mask = 0xF00 | TSFolderMergeChoice(direction);
    const bool plainFiles = (possibility & mask) == (0x100 | TSFolderMergeChoice(direction));
    // A copy of folders is drawn outlined: their contents go, not the folders themselves.
    return symbolNameForArrow(unsigned(direction), 16, plainFiles ? 256 : 512);
}
