#pragma once

#include "PLColor.h"
#include "TSLPixelInspectorTypes.h"

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QWidget;
class TSLColorBarsView;
class TSLColorSwatchAndHexValueView;
class TSLImagePixelInspectorSampleUpdate;
class TSLImagePixelInspectorStaticUpdate;
class TSLInfoValueField;
class TSLPixelAndImageInfoView;
class TSLPixelColorView;
class TSLPixelInspectorState;
class TSLSwatchAndHexView;
struct TSLRangeFormattingResult;

// The one writer of the inspector panel's views. It copies every update into
// the state it shares with the view controller and renders the whole panel
// from that state, so the panel can be drawn again at any time (a new value
// format, new settings, the lock) without a new sample. Any view may be
// missing; what would go to it is skipped. Main thread.
class TSLPixelInspectorPresenter
{
public:
    explicit TSLPixelInspectorPresenter(std::shared_ptr<TSLPixelInspectorState> state = {});
    ~TSLPixelInspectorPresenter();

    const std::shared_ptr<TSLPixelInspectorState> &state() const { return m_state; }
    void setState(std::shared_ptr<TSLPixelInspectorState> state) { m_state = std::move(state); }
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }
    // Swatches and hex values in the combined module, else in two cards.
    bool useCombinedSwatchModule() const { return m_useCombinedSwatchModule; }
    void setUseCombinedSwatchModule(bool combined) { m_useCombinedSwatchModule = combined; }
    qint64 valueFormat() const { return m_valueFormat; }
    void setValueFormat(qint64 valueFormat) { m_valueFormat = valueFormat; }

    void setCoordinatesField(QLabel *field);
    void setSwatchAndHexView(TSLSwatchAndHexView *view);
    void setCardSwatchA(TSLColorSwatchAndHexValueView *view);
    void setCardSwatchB(TSLColorSwatchAndHexValueView *view);
    void setInfoCoordinateA(TSLInfoValueField *field);
    void setInfoSizeA(TSLInfoValueField *field);
    void setInfoFormatA(TSLInfoValueField *field);
    void setInfoColorSpaceA(TSLInfoValueField *field);
    void setInfoValueA(TSLPixelColorView *view);
    void setInfoCoordinateB(TSLInfoValueField *field);
    void setInfoSizeB(TSLInfoValueField *field);
    void setInfoFormatB(TSLInfoValueField *field);
    void setInfoColorSpaceB(TSLInfoValueField *field);
    void setInfoValueB(TSLPixelColorView *view);
    void setInfoViewA(TSLPixelAndImageInfoView *view);
    void setInfoViewB(TSLPixelAndImageInfoView *view);
    void setColorBarsView(TSLColorBarsView *view);

    // Copy the update into the state, then render.
    void applyStaticUpdate(const TSLImagePixelInspectorStaticUpdate &update);
    void applySampleUpdate(const TSLImagePixelInspectorSampleUpdate &update);
    // Renders the whole panel from the state.
    void applyStoredUpdate();
    // The difference bar runs from the difference mask's similarity colour to
    // its difference colour, as the settings give them.
    void applyDeltaGradientFromDefaults();
    // The swatch of a card or the swatch itself; other views are ignored.
    void updateSwatch(QWidget *view, const PLColor &color);
    void updateSwatchBackgroundColor(const std::optional<QBrush> &pattern);

    // The inputs of one build of the four bar tooltips.
    struct BarToolTipInput
    {
        qint64 valueFormat = TSLPixelInspectorValueFormatRGB;
        bool showGrayBars = false;
        bool showAlpha = false;
        // Each channel has its own bar and value ranges; else all share
        // minComponent...maxComponent.
        bool usePerChannelRange = false;
        double minComponent = 0;
        double maxComponent = 1;
        TSLPixelComponents minComponents;
        TSLPixelComponents maxComponents;
        TSLPixelComponents actualMinComponents;
        TSLPixelComponents actualMaxComponents;
        // Per channel; none reads as linear.
        std::optional<std::array<qint64, 4>> logScaleModes;
        // NaN where a channel has no reference line.
        TSLPixelComponents referenceValues;
        // The integer scale (255, say) when values are integer codes.
        double integerRangeMax = 0;
        TSLPixelComponents actualValuesA;
        TSLPixelComponents actualValuesB;
        QStringList valueStringsA;
        QStringList valueStringsB;
        bool useIntegerRange = false;
    };

    // One tooltip per channel 0 to 3: the channel and both values, the range
    // (or the value range and the bar range with its scale), and where the
    // reference line lies; the fourth is empty without alpha.
    QStringList barToolTipsForValueFormat(const BarToolTipInput &input) const;
    QString barTooltipChannelNameForValueFormat(qint64 valueFormat, qint64 componentIndex, bool showGrayBars) const;
    QString barTooltipValueStringForValue(double value, qint64 valueFormat, qint64 componentIndex, bool useIntegerRange,
                                          bool forceInteger) const;
    // A light line (white at 0.6) for a reference in the lower half of the
    // bar, which the bar's own reference colour would not show; else none.
    std::optional<QColor> referenceLineOverrideForMin(double min, double max, double reference) const;

    // A channel's scale from the largest magnitude it shows and two thresholds.
    static TSLLogScaleMode logScaleModeForMagnitude(double magnitude, double low, double high);
    // sign(x) log10(1 + |x|), or that twice; non-finite values stay.
    static double logTransformed(double value, TSLLogScaleMode mode);
    // How far A's and B's bytes differ per channel: none, small (up to 10)
    // or large; all none unless both are "#" and 6 (8 with alpha) digits.
    static QList<qint64> hexComponentDifferences(const QString &hexA, const std::array<quint8, 4> &bytesA, bool alphaA,
                                                 const QString &hexB, const std::array<quint8, 4> &bytesB, bool alphaB);
    // The channel letters of a value format, "A" last with alpha.
    static QStringList channelLabelsForValueFormat(qint64 valueFormat, bool anyAlpha);

private:
    struct RenderValues;

    void renderRGBBars(const RenderValues &values, const TSLRangeFormattingResult &result);
    void renderFormatBars(const RenderValues &values, const TSLRangeFormattingResult &result);

    std::shared_ptr<TSLPixelInspectorState> m_state;
    bool m_frozen = false;
    bool m_useCombinedSwatchModule = true;
    qint64 m_valueFormat = TSLPixelInspectorValueFormatRGB;
    QPointer<QLabel> m_coordinatesField;
    QPointer<TSLSwatchAndHexView> m_swatchAndHexView;
    QPointer<TSLColorSwatchAndHexValueView> m_cardSwatchA;
    QPointer<TSLColorSwatchAndHexValueView> m_cardSwatchB;
    QPointer<TSLInfoValueField> m_infoCoordinateA;
    QPointer<TSLInfoValueField> m_infoSizeA;
    QPointer<TSLInfoValueField> m_infoFormatA;
    QPointer<TSLInfoValueField> m_infoColorSpaceA;
    QPointer<TSLPixelColorView> m_infoValueA;
    QPointer<TSLInfoValueField> m_infoCoordinateB;
    QPointer<TSLInfoValueField> m_infoSizeB;
    QPointer<TSLInfoValueField> m_infoFormatB;
    QPointer<TSLInfoValueField> m_infoColorSpaceB;
    QPointer<TSLPixelColorView> m_infoValueB;
    QPointer<TSLPixelAndImageInfoView> m_infoViewA;
    QPointer<TSLPixelAndImageInfoView> m_infoViewB;
    QPointer<TSLColorBarsView> m_colorBarsView;
};
