/*
 * Pushes one of the two stored data sets into the difference module's views and works out the
 * ranges, log scaling and text colouring this needs. applyMode picks the set, rates each channel's
 * difference, then compares the set group by group with the applied cache and pushes the groups
 * that changed; markers and the mode description go out on every call. updateBars turns raw values
 * into bar ranges and positions, while setValueStrings sends each text through valueText for its
 * coloured runs. The cache also feeds refreshValueTextAppearance, which has nothing to redraw
 * until applyMode has run.
 */
#include "TSLColorBarsAppliedCache.h"
#include "TSLColorBarsView.h"
#include "TSLDifferenceTextAttributes.h"
#include "TSLGradientMarkerBarView.h"
#include "TSLInfoValueField.h"
#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelInspectorValueFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// An absolute tolerance, not one relative to the size of the values compared.
static constexpr double kTSLBarsTolerance = 1e-6;

// NaN on either side counts as a change.
static bool tslBarsNear(double a, double b)
{
    // Two equal infinities also count as a change, because their difference is NaN.
    return std::fabs(a - b) <= kTSLBarsTolerance;
}

// Compares bytes, so a channel holding the same NaN twice counts as unchanged; with == a NaN would
// force a push on every application. The price is that 0.0 and -0.0 differ.
static bool tslBitwiseEqual(const TSLPixelComponents &a, const TSLPixelComponents &b)
{
    return std::memcmp(a.values.data(), b.values.data(), sizeof(a.values)) == 0;
}

// Lists may be shorter than the channel count; a missing entry reads as an empty string, the same
// as a channel without a value.
static QString tslStringAt(const QStringList &strings, qsizetype index)
{
    return index < strings.size() ? strings[index] : QString();
}

TSLComponentDifferenceKind TSLColorBarsView::differenceKind(const QString &stringA, const QString &stringB,
                                                            double valueA, double valueB, double span)
{
    // Equal texts give no highlight even when the values differ, since the reader would see no
    // digit that explains it.
    if (stringA.isEmpty() || stringB.isEmpty() || stringA == stringB || !std::isfinite(valueA) || !std::isfinite(valueB)
        || valueA - valueB == 0)
        return TSLComponentDifferenceNone;
    // Small means up to 4% of the span, and the span counts as at least 1. For a 0 to 1 range,
    // 0.50 against 0.53 is small and 0.50 against 0.60 is large; for 0 to 255 the limit is 10.2.
    const double difference = std::fabs(valueA - valueB);
    return difference <= 0.04 * std::max(span, 1.0) ? TSLComponentDifferenceSmall : TSLComponentDifferenceLarge;
}

double TSLColorBarsView::logMapped(double value, TSLLogScaleMode mode)
{
    if (mode == TSLLogScaleModeLinear || std::isnan(value) || value == 0)
        return value;
    // Adding 1 keeps the logarithm at zero or above, so the sign can be put back afterwards. For
    // example, -9 gives log10(10) = 1 and returns -1, or about -0.301 in the double-log mode.
    const double once = std::log10(std::fabs(value) + 1);
    return std::copysign(mode == TSLLogScaleModeLog ? once : std::log10(once + 1), value);
}

void TSLColorBarsView::applyMode(bool useDisplay)
{
    AppliedCache &applied = *m_applied;
    // isHidden asks whether the control itself was hidden, so a window that is not on screen yet
    // does not force the common set.
    const bool effectiveDisplay = useDisplay && !m_modeControl->isHidden();
    const TSLColorBarsDataSet &set = effectiveDisplay ? m_display : m_native;

    std::array<TSLComponentDifferenceKind, ChannelCount> kinds{};
    for (int i = 0; i < ChannelCount; ++i) {
        double lo = set.usesPerChannelRange ? set.minComponents.values[i] : set.minComponent;
        double hi = set.usesPerChannelRange ? set.maxComponents.values[i] : set.maxComponent;
        // Alpha is rated against 0 to 1 whatever range the colour channels use.
        if (i == 3)
            lo = 0, hi = 1;
        // A channel range that is not finite, or is empty or reversed, gives way to the set's
        // shared range; if that is unusable too, the span becomes 1.
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo >= hi)
            lo = set.minComponent, hi = set.maxComponent;
        double span = hi - lo;
        if (!std::isfinite(span) || span <= 0)
            span = 1;
        kinds[i] = differenceKind(tslStringAt(set.valueStringsA, i), tslStringAt(set.valueStringsB, i),
                                  set.valuesA.values[i], set.valuesB.values[i], span);
    }

    // Sets with per-channel ranges are pushed every time, because their channel limits and
    // reference values are not among the things compared here.
    const bool barsUnchanged = applied.useDisplay == effectiveDisplay && applied.showAlpha == m_showAlpha
        && tslBarsNear(set.minComponent, applied.minComponent) && tslBarsNear(set.maxComponent, applied.maxComponent)
        && qint64(set.logScaleMode) == applied.useLogScale && set.usesPerChannelRange == applied.usePerChannelRange
        && tslBitwiseEqual(set.valuesA, applied.valuesA) && tslBitwiseEqual(set.valuesB, applied.valuesB)
        && !set.usesPerChannelRange;
    if (!barsUnchanged) {
        applied.valuesA = set.valuesA;
        applied.valuesB = set.valuesB;
        applied.useDisplay = effectiveDisplay;
        applied.showAlpha = m_showAlpha;
        applied.minComponent = set.minComponent;
        applied.maxComponent = set.maxComponent;
        applied.useLogScale = set.logScaleMode;
        applied.usePerChannelRange = set.usesPerChannelRange;
        updateBars(set);
    }

    // The kinds are compared too: a new range can turn a small difference into a large one while
    // both strings stay the same.
    const bool textsUnchanged = applied.valueStringsA == set.valueStringsA && applied.valueStringsB == set.valueStringsB
        && applied.useDisplay == effectiveDisplay && applied.differenceKinds == kinds;
    if (!textsUnchanged) {
        applied.valueStringsA = set.valueStringsA;
        applied.valueStringsB = set.valueStringsB;
        applied.differenceKinds = kinds;
        setValueStrings(set.valueStringsA, set.valueStringsB, &kinds);
    }

    if (!(tslBarsNear(set.deltaValue, applied.deltaValue) && tslBarsNear(set.deltaMax, applied.deltaMax)
          && applied.deltaText == set.deltaText)) {
        applied.deltaValue = set.deltaValue;
        applied.deltaMax = set.deltaMax;
        applied.deltaText = set.deltaText;
        setDelta(set.deltaValue, set.deltaMax, set.deltaText);
    }

    if (m_showGrayBars != applied.showGrayBars) {
        applied.showGrayBars = m_showGrayBars;
        record(Push::Grayscale);
        updateForGrayscale(m_showGrayBars);
    }

    record(Push::Markers);
    for (int i = 0; i < ChannelCount && i < m_barViews.size(); ++i) {
        // A marker needs both a text and a finite value. This tests the set's raw value, so a NaN
        // alpha shows no marker although updateBars hands the bar 0.
        m_barViews[i]->setShowsMarkerA(!tslStringAt(set.valueStringsA, i).isEmpty()
                                       && std::isfinite(set.valuesA.values[i]));
        m_barViews[i]->setShowsMarkerB(!tslStringAt(set.valueStringsB, i).isEmpty()
                                       && std::isfinite(set.valuesB.values[i]));
        m_barViews[i]->update();
    }

    if (!(applied.barToolTips == set.barToolTips && applied.useDisplay == effectiveDisplay)) {
        applied.barToolTips = set.barToolTips;
        record(Push::ToolTips);
        for (int i = 0; i < ChannelCount && i < m_barViews.size(); ++i)
            m_barViews[i]->setToolTip(tslStringAt(set.barToolTips, i));
    }

    const QList<QColor> &colors = set.referenceLineColors;
    // An empty list is pushed every time, which clears the override on each bar.
    if (colors.isEmpty() || applied.referenceLineColors != colors || applied.useDisplay != effectiveDisplay) {
        applied.referenceLineColors = colors;
        record(Push::ReferenceColors);
        for (int i = 0; i < ChannelCount && i < m_barViews.size(); ++i) {
            m_barViews[i]->setReferenceLineColorOverride(
                i < colors.size() && colors[i].isValid() ? std::optional<QColor>(colors[i]) : std::nullopt);
            m_barViews[i]->update();
        }
    }

    updateModeDescriptionForDisplay(effectiveDisplay);
}

void TSLColorBarsView::updateBars(const TSLColorBarsDataSet &set)
{
    if (m_barViews.size() < ChannelCount)
        return;
    record(Push::Bars);
    m_barRows[3]->setHidden(!m_showAlpha);
    const TSLLogScaleMode mode = set.logScaleMode;
    for (int i = 0; i < ChannelCount; ++i) {
        TSLBarBaseView *bar = m_barViews[i];
        double a = set.valuesA.values[i];
        double b = set.valuesB.values[i];
        bar->setSuppressValueAnimations(m_suppressBarAnimations);
        // Cleared first because the branches below set a reference only where one applies;
        // otherwise the line from an earlier set would remain.
        bar->setReferenceLineVisibilityInset(0);
        bar->setReferenceValue(std::nan(""));
        // NaN needs its own test, since std::clamp would let it through.
        auto clampAlpha = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
        double lo;
        double hi;
        if (set.usesPerChannelRange) {
            lo = set.minComponents.values[i];
            hi = set.maxComponents.values[i];
            const double reference
                = std::isfinite(set.referenceValues.values[i]) ? set.referenceValues.values[i] : std::nan("");
            if (std::isfinite(reference)) {
                bar->setReferenceValue(reference);
                bar->setReferenceLineVisibilityInset(bar->barCornerRadius());
            }
            if (i == 3) {
                bar->setReferenceValue(std::nan(""));
                bar->setReferenceLineVisibilityInset(0);
                lo = 0, hi = 1;
                a = clampAlpha(a), b = clampAlpha(b);
            }
            // An unusable channel range falls back to the shared one, and the reference line is
            // dropped with it.
            if (!std::isfinite(lo) || !std::isfinite(hi) || lo >= hi) {
                bar->setReferenceValue(std::nan(""));
                lo = set.minComponent, hi = set.maxComponent;
            }
            // Widens the range so values outside it still fit: 0 to 1 with values -0.1 and 1.3
            // becomes -0.1 to 1.3. NaN and infinities are passed over, as they would spoil the
            // limits.
            for (double x : {a, b, i == 3 ? std::nan("") : reference})
                if (std::isfinite(x))
                    lo = std::min(lo, x), hi = std::max(hi, x);
            if (mode != TSLLogScaleModeLinear)
                lo = logMapped(lo, mode), hi = logMapped(hi, mode), a = logMapped(a, mode), b = logMapped(b, mode);
        } else {
            lo = set.minComponent;
            hi = set.maxComponent;
            double reference = std::nan("");
            if (i == 3) {
                lo = 0, hi = 1;
                a = clampAlpha(a), b = clampAlpha(b);
            } else if (hi > 1 && lo <= 1) {
                // The range reaches beyond 1.0, as extended-range values do.
                bar->setReferenceLineVisibilityInset(bar->barCornerRadius());
                // With a linear range of 0 to 4 the line sits at a quarter of the bar; in log mode
                // it moves to 0.301 of 0.699, about 43%.
                reference = 1.0;
            }
            if (mode != TSLLogScaleModeLinear) {
                lo = logMapped(lo, mode), hi = logMapped(hi, mode), a = logMapped(a, mode), b = logMapped(b, mode);
                if (!std::isnan(reference) && !std::isinf(reference))
                    reference = logMapped(reference, mode);
            }
            if (std::isfinite(reference))
                bar->setReferenceValue(reference);
        }
        bar->setRangeMinValue(lo, hi);
        bar->setValues(a, b);
    }
}

// Both texts of a channel share one kind, so A and B are highlighted alike. A null kinds pointer
// means no highlighting.
void TSLColorBarsView::setValueStrings(const QStringList &stringsA, const QStringList &stringsB,
                                       const std::array<TSLComponentDifferenceKind, ChannelCount> *kinds)
{
    record(Push::ValueTexts);
    for (int i = 0; i < ChannelCount && i < m_valueFieldsA.size() && i < m_valueFieldsB.size(); ++i) {
        const TSLComponentDifferenceKind kind = kinds ? (*kinds)[i] : TSLComponentDifferenceNone;
        applyValueText(tslStringAt(stringsA, i), m_valueFieldsA[i], kind);
        applyValueText(tslStringAt(stringsB, i), m_valueFieldsB[i], kind);
    }
}

TSLRichText TSLColorBarsView::valueText(const QString &text, const QFont &baseFont, Qt::Alignment alignment,
                                        TSLComponentDifferenceKind kind)
{
    const QColor faint = TSLPixelAndImageInfoView::rowLabelColor();
    if (text.isEmpty())
        return TSLRichText::single(TSLPixelInspectorValueFormatter::MissingValue, baseFont, faint, alignment);
    const QFont boldFont = TSLMonospacedValueFont(baseFont.pointSizeF(), true);
    const qsizetype suffix = text.indexOf(QStringLiteral(" ("));
    const qsizetype numberEnd = suffix < 0 ? text.size() : suffix;
    // Character by character, then merged into runs.
    QList<TSLRichText::Run> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        TSLRichText::Run run{int(i), 1, baseFont, TSLPixelInspectorValueFormatter::labelColor()};
        // The suffix test comes first, so digits inside the brackets stay faint and are never
        // marked as different.
        if (i >= numberEnd || text[i] == u'°' || text[i] == u'%')
            run.color = faint;
        else if (kind != TSLComponentDifferenceNone && QStringLiteral("0123456789.+-").contains(text[i]))
            run = TSLDifferenceTextAttributes(kind, baseFont, boldFont, int(i), 1);
        characters.append(run);
    }
    // Neighbours with equal font and colour join into one run. For "12.5% (32)" with a difference,
    // the first four characters form one run and the remaining six a faint one.
    TSLRichText result{text, {}, alignment};
    for (const TSLRichText::Run &run : characters) {
        if (!result.runs.isEmpty() && result.runs.last().font == run.font && result.runs.last().color == run.color)
            ++result.runs.last().length;
        else
            result.runs.append(run);
    }
    return result;
}

void TSLColorBarsView::applyValueText(const QString &text, TSLInfoValueField *field, TSLComponentDifferenceKind kind)
{
    // The field's current font is read on each call, so rebuilding the text picks up a changed
    // font.
    const QFont base = field->font();
    field->setAttributedStringValue(valueText(text, base, field->alignment() & Qt::AlignHorizontal_Mask, kind));
}

void TSLColorBarsView::setDelta(double value, double maxValue, const QString &text)
{
    record(Push::Delta);
    // A maximum of zero or less would leave the bar without a usable range, so 1 stands in. Larger
    // values stop at the top: 1.4 with a maximum of 1 fills the bar, while the text is shown as
    // given.
    const double top = maxValue > 0 ? maxValue : 1;
    m_deltaBar->setRangeMinValue(0, top);
    const double shown = std::min(top, value);
    // Both values are the same because the bar shows a single quantity, not an A and B pair.
    m_deltaBar->setValues(shown, shown);
    m_deltaValueField->setStringValue(text);
}

// Rebuilds the texts from the cached strings and kinds, so fonts and colours are looked up again.
// applyMode would not do this, as it skips texts whose strings and kinds are unchanged.
void TSLColorBarsView::refreshValueTextAppearance()
{
    if (m_valueFieldsA.isEmpty() || m_valueFieldsB.isEmpty() || !m_applied
        || (!m_applied->valueStringsA && !m_applied->valueStringsB))
        return;
    setValueStrings(m_applied->valueStringsA.value_or(QStringList()), m_applied->valueStringsB.value_or(QStringList()),
                    &m_applied->differenceKinds);
}
