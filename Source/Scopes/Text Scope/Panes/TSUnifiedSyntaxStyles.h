#pragma once

#include "TSTextLayoutMarkerPair.h"

class TSHighlightingTextStorage;
class TSLSyntaxHighlightingInformation;

// Colours the unified text from the two sides' syntax highlighting: for
// every marker pair, each side's styles are copied to where the pair's
// merge choice put that side's text in the unified text (A then B, B then
// A, one side alone, or both where they were written). The highlighted
// texts are the sides without their padding line, so a marker at location
// x copies from x − 1. A styles run that would reach past the end of the
// storage ends that range's copy. In a merge the unified text keeps both
// sides whatever was chosen (the choices rewrite the merged text), so there
// each side's styles stay where the comparison put them. Main thread only
// (it edits the storage).
class TSUnifiedSyntaxStyles
{
public:
    enum class Choices { Rewrite, KeepBothSides };

    static void copyIntoUnifiedText(const TSTextLayoutMarkerPairList &pairs, TSLSyntaxHighlightingInformation &sideA,
                                    TSLSyntaxHighlightingInformation &sideB, TSHighlightingTextStorage &storage,
                                    Choices choices = Choices::Rewrite);
};
