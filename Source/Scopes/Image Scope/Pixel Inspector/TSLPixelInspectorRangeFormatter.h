#pragma once

#include "TSLPixelInspectorTypes.h"

#include <QString>

class TSLColorBarsView;
class TSLInfoValueField;
class TSLPixelAndImageInfoView;
class TSLPixelColorView;
class TSLPixelInspectorState;

// What the presenter knows of one render's two samples.
struct TSLRangeFormattingInput
{
    TSLPixelComponents sampleValuesA;
    TSLPixelComponents sampleValuesB;
    // Stand in for a native minimum or maximum the state lacks.
    TSLPixelComponents rangeValuesA;
    TSLPixelComponents rangeValuesB;
    // The samples in the display space; stand in for missing display extremes.
    TSLPixelComponents displayValuesA;
    TSLPixelComponents displayValuesB;
    bool hasSampleA = false;
    bool hasSampleB = false;
    bool isGrayA = false;
    bool isGrayB = false;
    bool showAlphaA = false;
    bool showAlphaB = false;
    // Either side shows alpha: the bar ranges then include channel 3.
    bool showAlpha = false;
};

// The views the formatter writes; any may be null. Not owned.
struct TSLRangeFormattingUI
{
    TSLInfoValueField *infoCoordinateA = nullptr;
    TSLInfoValueField *infoCoordinateB = nullptr;
    TSLInfoValueField *infoSizeA = nullptr;
    TSLInfoValueField *infoSizeB = nullptr;
    TSLInfoValueField *infoFormatA = nullptr;
    TSLInfoValueField *infoFormatB = nullptr;
    TSLInfoValueField *infoColorSpaceA = nullptr;
    TSLInfoValueField *infoColorSpaceB = nullptr;
    TSLPixelAndImageInfoView *infoViewA = nullptr;
    TSLPixelAndImageInfoView *infoViewB = nullptr;
    TSLPixelColorView *infoValueA = nullptr;
    TSLPixelColorView *infoValueB = nullptr;
    TSLColorBarsView *colorBarsView = nullptr;
};

// How the bars must scale their values, and how each image's own range
// relates to them.
struct TSLRangeFormattingResult
{
    double minComponent = 0;
    double maxComponent = 0;
    double displayMinComponent = 0;
    double displayMaxComponent = 0;
    // The native bars and texts use integer codes of the larger depth.
    bool useIntegerRange = false;
    bool displayUseIntegerRange = false;
    // Both images present and their formats or native spaces differ.
    bool barsUseCommonSpace = false;
    bool nativeMatchesBarsA = false;
    bool nativeMatchesBarsB = false;
    bool integerValuedA = false;
    bool integerValuedB = false;
    bool forceFloatA = false;
    bool forceFloatB = false;
    double rangeMin = 0;
    // 2^n - 1 in the common integer mode, else 1.
    double integerRangeMax = 0;
    double rangeMax = 0;
    double rangeMinA = 0;
    double rangeMaxA = 0;
    double rangeMinB = 0;
    double rangeMaxB = 0;
};

// Fills both info sections and colour views of one render and decides the
// bars' ranges: integer codes where both images allow them, the common space
// where A and B differ in format or space, and the mode labels that say so.
// No state; main thread (it writes views).
class TSLPixelInspectorRangeFormatter
{
public:
    TSLPixelInspectorRangeFormatter() = delete;

    static inline const QString PreferChannelValuesAsFloatKey
        = QStringLiteral("TSLPixelComparePreferChannelValuesAsFloat");

    static TSLRangeFormattingResult applyRangeAndValueFormattingWithInput(const TSLRangeFormattingInput &input,
                                                                          const TSLPixelInspectorState *state,
                                                                          qint64 valueFormat,
                                                                          const TSLRangeFormattingUI &ui);
};
