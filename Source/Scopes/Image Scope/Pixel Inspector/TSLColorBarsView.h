#pragma once

#include "TSLCollapsibleHeaderView.h"
#include "TSLPixelInspectorTypes.h"
#include "TSLRichText.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QVBoxLayout;
class TSLBarBaseView;
class TSLGradientMarkerBarView;
class TSLInfoValueField;
class TSLMonospaceFixedCharacterLabel;

// One of the two sets of numbers the difference module can show: the pixels
// in their common colour format, or converted to the display's.
struct TSLColorBarsDataSet
{
    TSLPixelComponents valuesA;
    TSLPixelComponents valuesB;
    double minComponent = 0;
    double maxComponent = 0;
    TSLPixelComponents minComponents{{0, 0, 0, 0}};
    TSLPixelComponents maxComponents{{1, 1, 1, 1}};
    TSLPixelComponents referenceValues{
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
         std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()}};
    bool usesPerChannelRange = false;
    TSLLogScaleMode logScaleMode = TSLLogScaleModeLinear;
    QStringList valueStringsA;
    QStringList valueStringsB;
    QStringList barToolTips;
    QList<QColor> referenceLineColors;
    double deltaValue = 0;
    double deltaMax = 0;
    QString deltaText;
};

// The pixel inspector's difference module: a folding section whose header
// shows the proportional difference of the two pixels as a number and a bar,
// and whose rows show each channel's bar with markers for A and B and the two
// values beneath, digits highlighted where they differ. It holds a common
// and a display set and shows one, chosen by the "Common"/"Display" control
// while that is visible; the value format comes from a pop-up. Every input
// re-applies the chosen set, and a cache of what was last pushed skips the
// groups of views that would not change. Main thread.
class TSLColorBarsView : public TSLCollapsibleHeaderView
{
    Q_OBJECT

public:
    static constexpr int ChannelCount = 4;
    static constexpr double BarHeight = 13;
    static inline const QString DeltaToolTip = QStringLiteral("Proportional Difference, as shown in View > Difference");
    static inline const QString ModeToolTip = QStringLiteral(
        "Input Color Formats differ, so some colors need to be converted. They can either be shown in a "
        "common format or the display's format.");

    // The groups of views an application may push to; what the recording
    // seam reports.
    enum class Push { Bars, ValueTexts, Delta, Grayscale, Markers, ToolTips, ReferenceColors, ModeDescription };

    explicit TSLColorBarsView(QWidget *parent = nullptr);
    ~TSLColorBarsView() override;

    void setNativeBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB, double minComponent,
                       double maxComponent, TSLLogScaleMode logScaleMode, const QStringList &valueStringsA,
                       const QStringList &valueStringsB, double deltaValue, double deltaMax, const QString &deltaText);
    void setNativeBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                       const TSLPixelComponents &minComponents, const TSLPixelComponents &maxComponents,
                       const TSLPixelComponents &referenceValues, TSLLogScaleMode logScaleMode,
                       const QStringList &valueStringsA, const QStringList &valueStringsB, double deltaValue,
                       double deltaMax, const QString &deltaText);
    void setDisplayBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB, double minComponent,
                        double maxComponent, TSLLogScaleMode logScaleMode, const QStringList &valueStringsA,
                        const QStringList &valueStringsB, double deltaValue, double deltaMax, const QString &deltaText);
    void setDisplayBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                        const TSLPixelComponents &minComponents, const TSLPixelComponents &maxComponents,
                        const TSLPixelComponents &referenceValues, TSLLogScaleMode logScaleMode,
                        const QStringList &valueStringsA, const QStringList &valueStringsB, double deltaValue,
                        double deltaMax, const QString &deltaText);
    void setNativeBarToolTips(const QStringList &toolTips);
    void setDisplayBarToolTips(const QStringList &toolTips);
    void setNativeReferenceLineColors(const QList<QColor> &colors);
    void setDisplayReferenceLineColors(const QList<QColor> &colors);
    void setShowAlpha(bool showAlpha);
    void useDualBarsForAllChannels();
    void setSuppressBarAnimations(bool suppress);
    void updateForGrayscale(bool gray);
    void configureChannelLabels(const QStringList &labels, const QList<QColor> &tints, qint64 visibleCount);
    void setChannelLabels(const QStringList &labels);
    void setGradientBarColors(const QList<QColor> &colors, qint64 index);
    void setDualBarTint(const QColor &tint, qint64 index);
    // An invalid colour keeps the bar's own at that end.
    void setDeltaStartColor(const QColor &start, const QColor &end);
    void setFormatControlVisible(bool visible);
    void setFormatSelection(qint64 index);
    void setModeControlVisible(bool visible, bool useDisplay);
    // The control's note explains differing inputs; it shows only while they differ.
    void setModeToolTipShown(bool shown);
    void updateModeLabels(const QString &primary, const QString &secondary, const QString &primaryDescription,
                          const QString &displayDescription);
    void setModeChangedHandler(std::function<void(bool)> handler) { m_modeChangedHandler = std::move(handler); }
    void setFormatChangedHandler(std::function<void(qint64)> handler) { m_formatChangedHandler = std::move(handler); }
    // Tests see which groups each application touches.
    void setPushRecorder(std::function<void(Push)> recorder) { m_pushRecorder = std::move(recorder); }

    // Pushes the chosen set into the views; the display set only while the
    // mode control is visible.
    void applyMode(bool useDisplay);
    static TSLComponentDifferenceKind differenceKind(const QString &stringA, const QString &stringB, double valueA,
                                                     double valueB, double span);
    // x, log10(|x| + 1) or log10(log10(|x| + 1) + 1), keeping the sign.
    static double logMapped(double value, TSLLogScaleMode mode);
    // One value text: a suffix from " (" and every ° and % in the faint
    // colour; the number's digits marked by the kind.
    static TSLRichText valueText(const QString &text, const QFont &baseFont, Qt::Alignment alignment,
                                 TSLComponentDifferenceKind kind);

    const TSLColorBarsDataSet &nativeSet() const { return m_native; }
    const TSLColorBarsDataSet &displaySet() const { return m_display; }
    bool showAlpha() const { return m_showAlpha; }
    bool showGrayBars() const { return m_showGrayBars; }
    TSLBarBaseView *barView(int index) const { return m_barViews.value(index); }
    TSLInfoValueField *valueFieldA(int index) const { return m_valueFieldsA.value(index); }
    TSLInfoValueField *valueFieldB(int index) const { return m_valueFieldsB.value(index); }
    QWidget *barRow(int index) const { return m_barRows.value(index); }
    QLabel *barLabel(int index) const { return m_barLabels.value(index); }
    TSLGradientMarkerBarView *deltaBar() const { return m_deltaBar; }
    TSLMonospaceFixedCharacterLabel *deltaValueField() const { return m_deltaValueField; }
    QWidget *modeControl() const { return m_modeControl; }
    int selectedModeSegment() const;
    QString modeSegmentLabel(int segment) const;
    void selectModeSegment(int segment);
    QComboBox *formatPopUp() const { return m_formatPopUp; }
    QLabel *formatDescriptionLabel() const { return m_formatDescriptionLabel; }
    QLabel *modeDescriptionLabel() const { return m_modeDescriptionLabel; }
    const QString &modePrimaryDescription() const { return m_modePrimaryDescription; }
    const QString &modeDisplayDescription() const { return m_modeDisplayDescription; }
    static QColor tintColorForChannelIndex(qint64 index);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct AppliedCache;

    void buildBars();
    void reapply();
    // Stores the values, texts and delta every input of a set carries, then re-applies.
    void setBarsOfSet(TSLColorBarsDataSet &set, const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                      TSLLogScaleMode logScaleMode, const QStringList &valueStringsA, const QStringList &valueStringsB,
                      double deltaValue, double deltaMax, const QString &deltaText);
    void record(Push push) const;
    void updateModeDescriptionForDisplay(bool useDisplay);
    void replaceBarViewAtIndex(int index, TSLBarBaseView *bar);
    void applyBarTint(const QColor &tint, qint64 index);
    void relayoutRows();
    void updateBars(const TSLColorBarsDataSet &set);
    void setValueStrings(const QStringList &stringsA, const QStringList &stringsB,
                         const std::array<TSLComponentDifferenceKind, ChannelCount> *kinds);
    void applyValueText(const QString &text, TSLInfoValueField *field, TSLComponentDifferenceKind kind);
    void setDelta(double value, double maxValue, const QString &text);
    void refreshValueTextAppearance();
    void modeControlChanged();

    TSLColorBarsDataSet m_native;
    TSLColorBarsDataSet m_display;
    bool m_suppressBarAnimations = false;
    bool m_showAlpha = false;
    bool m_showGrayBars = false;
    std::function<void(bool)> m_modeChangedHandler;
    std::function<void(qint64)> m_formatChangedHandler;
    std::function<void(Push)> m_pushRecorder;
    std::unique_ptr<AppliedCache> m_applied;

    QList<TSLBarBaseView *> m_barViews;
    QList<TSLInfoValueField *> m_valueFieldsA;
    QList<TSLInfoValueField *> m_valueFieldsB;
    QList<QWidget *> m_barRows;
    QList<QLabel *> m_barLabels;
    QList<QVBoxLayout *> m_barColumns;
    TSLMonospaceFixedCharacterLabel *m_deltaValueField = nullptr;
    TSLGradientMarkerBarView *m_deltaBar = nullptr;
    QWidget *m_modeControl = nullptr;
    QButtonGroup *m_modeSegments = nullptr;
    QComboBox *m_formatPopUp = nullptr;
    QLabel *m_formatDescriptionLabel = nullptr;
    QLabel *m_modeDescriptionLabel = nullptr;
    QString m_modePrimaryDescription;
    QString m_modeDisplayDescription;
};
