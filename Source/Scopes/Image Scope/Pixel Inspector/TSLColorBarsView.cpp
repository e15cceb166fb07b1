/*
 * Builds the colour difference section and keeps two data sets for it, m_native and m_display,
 * with the checked mode segment choosing between them. The data setters store into one set and
 * then call reapply(), which passes the choice to applyMode(), so data for the other mode is kept
 * for a later switch. The widgets of each channel sit in parallel lists under the same index, and
 * a bar can be swapped in place for one of another type. The format and mode handlers are told of
 * choices the user makes in the controls.
 */
#include "TSLColorBarsView.h"

#include "TSLColorBarsAppliedCache.h"
#include "TSLDifferenceTextAttributes.h"
#include "TSLDualColorBarView.h"
#include "TSLGradientMarkerBarView.h"
#include "TSLInfoValueField.h"
#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

static QFont tslBarsSystemFont(bool bold)
{
    // Works on a copy, so the application's own font stays unchanged.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11);
    font.setBold(bold);
    return font;
}

// A plain label in the row labels' colour.
static QLabel *tslBarsLabelField(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    TSLPixelAndImageInfoView::showInRowLabelColor(label);
    return label;
}

static TSLInfoValueField *tslBarsValueField(Qt::Alignment alignment)
{
    auto *field = new TSLInfoValueField;
    field->setFont(TSLMonospacedValueFont(11));
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum of 80 for A's and B's fields keeps room for both under a narrow bar.
    field->setMinimumWidth(80);
    return field;
}

static TSLDualColorBarView *tslDualBarViewWithTint(const QColor &tint)
{
    auto *bar = new TSLDualColorBarView;
    bar->setTintColor(tint);
    return bar;
}

TSLColorBarsView::TSLColorBarsView(QWidget *parent)
    : TSLCollapsibleHeaderView(parent)
    , m_applied(std::make_unique<AppliedCache>())
{
    buildBars();
}

// Defaulted here and not in the class, because the unique_ptr can delete AppliedCache only where
// its full definition is known.
TSLColorBarsView::~TSLColorBarsView() = default;

QColor TSLColorBarsView::tintColorForChannelIndex(qint64 index)
{
    switch (index) {
    case 0:
        return systemColor(TSSystemColor::Red);
    case 1:
        return systemColor(TSSystemColor::Green);
    case 2:
        return systemColor(TSSystemColor::Blue);
    // Index 3, the alpha channel, and any index out of range get gray.
    default:
        return systemColor(TSSystemColor::Gray);
    }
}

// Creates the header and content widgets bottom up. Most are made without a parent and get one
// when their layout is installed or added, so a widget left out of the layouts would have no
// owner.
void TSLColorBarsView::buildBars()
{
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    // Drawn at the size of the inspector's other header pictures: at the
    // value font's 13 points it went unseen beside the Δ.
    const TSSymbolConfiguration headerIcon = headerIconConfigurationWithColor(accent);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("differenceHeaderIcon"));
    icon->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("Document/difference.square.fill"),
                                                    int(headerIcon.pointSize), headerIcon.primaryColor()));
    auto *delta = tslBarsLabelField(QStringLiteral("Δ"), tslBarsSystemFont(true));
    delta->setToolTip(DeltaToolTip);
    m_deltaValueField = new TSLMonospaceFixedCharacterLabel;
    m_deltaValueField->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_deltaValueField->setFixedCharacterCount(5);
    m_deltaValueField->setLabelFont(monospacedNumbersFont(tslBarsSystemFont(true)));
    m_deltaValueField->setToolTip(DeltaToolTip);
    m_deltaBar = new TSLGradientMarkerBarView;
    m_deltaBar->setShowsSecondaryMarker(false);
    m_deltaBar->setFixedHeight(int(BarHeight));
    headerRow->addWidget(icon);
    headerRow->addWidget(delta);
    // 4 after the number instead of the row's 6.
    auto *numberAndBar = new QHBoxLayout;
    numberAndBar->setSpacing(4);
    numberAndBar->addWidget(m_deltaValueField);
    numberAndBar->addWidget(m_deltaBar, 1);
    headerRow->addLayout(numberAndBar, 1);

    auto *formatRow = new QHBoxLayout;
    formatRow->setSpacing(8);
    m_formatDescriptionLabel = tslBarsLabelField(QStringLiteral("Display Format:"), tslBarsSystemFont(false));
    m_formatPopUp = new QComboBox;
    m_formatPopUp->addItems(
        {QStringLiteral("RGB"), QStringLiteral("HSB"), QStringLiteral("HSL"), QStringLiteral("Lab")});
    m_formatPopUp->setToolTip(QStringLiteral("Display Color Format"));
    // activated() comes only from the user's choice, so setFormatSelection() can change the index
    // without calling the handler back.
    connect(m_formatPopUp, &QComboBox::activated, this, [this](int index) {
        if (m_formatChangedHandler)
            m_formatChangedHandler(index);
    });
    m_modeControl = new QWidget;
    auto *segments = new QHBoxLayout(m_modeControl);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // The ids are the mode: 0 is native data, 1 is display data. Code elsewhere compares
    // selectedModeSegment() with 1, so the ids must not be swapped, while the titles may change.
    m_modeSegments = new QButtonGroup(this);
    m_modeSegments->setExclusive(true);
    for (const auto &[id, title] : {std::pair{0, QStringLiteral("Common")}, std::pair{1, QStringLiteral("Display")}}) {
        auto *segment = new QToolButton;
        segment->setText(title);
        segment->setCheckable(true);
        // One segment is checked from the start, so checkedId() returns a real id and not -1.
        segment->setChecked(id == 0);
        m_modeSegments->addButton(segment, id);
        segments->addWidget(segment);
    }
    m_modeControl->hide();
    // idClicked() follows clicks and not setChecked(), so selectModeSegment() does not run
    // modeControlChanged().
    connect(m_modeSegments, &QButtonGroup::idClicked, this, [this](int) { modeControlChanged(); });
    formatRow->addWidget(m_formatDescriptionLabel);
    formatRow->addWidget(m_formatPopUp);
    formatRow->addWidget(m_modeControl);
    formatRow->addStretch(1);

    auto *content = new QWidget;
    auto *contentStack = new QVBoxLayout(content);
    contentStack->setContentsMargins(0, 5, 0, 0);
    contentStack->setSpacing(10);
    auto *modeStack = new QVBoxLayout;
    modeStack->setSpacing(6);
    modeStack->addLayout(formatRow);
    m_modeDescriptionLabel = tslBarsLabelField(QString(), tslBarsSystemFont(false));
    m_modeDescriptionLabel->setAlignment(Qt::AlignRight);
    m_modeDescriptionLabel->hide();
    modeStack->addWidget(m_modeDescriptionLabel);
    contentStack->addLayout(modeStack);

    const QString letters[ChannelCount]
        = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("A")};
    for (int i = 0; i < ChannelCount; ++i) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        QLabel *label = tslBarsLabelField(letters[i], tslBarsSystemFont(true));
        label->setFixedWidth(12);
        // Held as the base type, since the bar at an index may later become a gradient bar;
        // qobject_cast tells the two apart where it matters.
        TSLBarBaseView *bar = tslDualBarViewWithTint(tintColorForChannelIndex(i));
        bar->setFixedHeight(int(BarHeight));
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(bar);
        auto *valueRow = new QHBoxLayout;
        valueRow->setSpacing(6);
        TSLInfoValueField *fieldA = tslBarsValueField(Qt::AlignLeft);
        TSLInfoValueField *fieldB = tslBarsValueField(Qt::AlignRight);
        valueRow->addWidget(fieldA);
        valueRow->addStretch(1);
        valueRow->addWidget(fieldB);
        column->addLayout(valueRow);
        rowLayout->addWidget(label, 0, Qt::AlignTop);
        rowLayout->addLayout(column, 1);
        contentStack->addWidget(row);
        // The six lists grow together and must keep the same order, because one channel index is
        // used for all of them.
        m_barLabels.append(label);
        m_barViews.append(bar);
        m_valueFieldsA.append(fieldA);
        m_valueFieldsB.append(fieldB);
        m_barRows.append(row);
        // The column is kept because replaceBarViewAtIndex() swaps the bar inside this layout.
        m_barColumns.append(column);
    }
    // Comes last: configuring measures the content's size hint for the unfolded height, so all
    // rows should be in place by then.
    configureWithHeaderView(header, content);
}

void TSLColorBarsView::record(Push push) const
{
    // The recorder is optional; without one, a push goes unrecorded.
    if (m_pushRecorder)
        m_pushRecorder(push);
}

int TSLColorBarsView::selectedModeSegment() const
{
    return m_modeSegments->checkedId();
}

QString TSLColorBarsView::modeSegmentLabel(int segment) const
{
    // An id with no button yields null, which is answered with an empty string.
    QAbstractButton *button = m_modeSegments->button(segment);
    return button ? button->text() : QString();
}

void TSLColorBarsView::selectModeSegment(int segment)
{
    if (QAbstractButton *button = m_modeSegments->button(segment))
        button->setChecked(true);
}

void TSLColorBarsView::reapply()
{
    // The setters store first and call this afterwards, so applyMode() sees the new data. It runs
    // whichever set was changed.
    applyMode(selectedModeSegment() == 1);
}

static void tslStoreRange(TSLColorBarsDataSet &set, double minComponent, double maxComponent)
{
    set.minComponent = minComponent;
    set.maxComponent = maxComponent;
    // The flag says which form of range is current. The per-channel fields keep their earlier
    // contents and must not be read while it is false.
    set.usesPerChannelRange = false;
}

static void tslStorePerChannelRange(TSLColorBarsDataSet &set, const TSLPixelComponents &minComponents,
                                    const TSLPixelComponents &maxComponents, const TSLPixelComponents &referenceValues)
{
    // The counterpart of tslStoreRange(): bounds and reference value for each channel, with the
    // flag turned on.
    set.minComponents = minComponents;
    set.maxComponents = maxComponents;
    set.referenceValues = referenceValues;
    set.usesPerChannelRange = true;
}

// Shared end of the four bar setters. The range must already be stored in the set, because this
// finishes with reapply(), which would otherwise apply new values with the old range.
void TSLColorBarsView::setBarsOfSet(TSLColorBarsDataSet &set, const TSLPixelComponents &valuesA,
                                    const TSLPixelComponents &valuesB, TSLLogScaleMode logScaleMode,
                                    const QStringList &valueStringsA, const QStringList &valueStringsB,
                                    double deltaValue, double deltaMax, const QString &deltaText)
{
    set.valuesA = valuesA;
    set.valuesB = valuesB;
    set.logScaleMode = logScaleMode;
    set.valueStringsA = valueStringsA;
    set.valueStringsB = valueStringsB;
    set.deltaValue = deltaValue;
    set.deltaMax = deltaMax;
    // A null text is stored as an empty, non-null string.
    set.deltaText = deltaText.isNull() ? QStringLiteral("") : deltaText;
    reapply();
}

void TSLColorBarsView::setNativeBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                                     double minComponent, double maxComponent, TSLLogScaleMode logScaleMode,
                                     const QStringList &valueStringsA, const QStringList &valueStringsB,
                                     double deltaValue, double deltaMax, const QString &deltaText)
{
    // Range first, then values: setBarsOfSet() reapplies as its last step.
    tslStoreRange(m_native, minComponent, maxComponent);
    setBarsOfSet(m_native, valuesA, valuesB, logScaleMode, valueStringsA, valueStringsB, deltaValue, deltaMax,
                 deltaText);
}

void TSLColorBarsView::setNativeBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                                     const TSLPixelComponents &minComponents, const TSLPixelComponents &maxComponents,
                                     const TSLPixelComponents &referenceValues, TSLLogScaleMode logScaleMode,
                                     const QStringList &valueStringsA, const QStringList &valueStringsB,
                                     double deltaValue, double deltaMax, const QString &deltaText)
{
    // This overload differs only in the range, which has bounds for each channel and brings
    // reference values with it.
    tslStorePerChannelRange(m_native, minComponents, maxComponents, referenceValues);
    setBarsOfSet(m_native, valuesA, valuesB, logScaleMode, valueStringsA, valueStringsB, deltaValue, deltaMax,
                 deltaText);
}

void TSLColorBarsView::setDisplayBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                                      double minComponent, double maxComponent, TSLLogScaleMode logScaleMode,
                                      const QStringList &valueStringsA, const QStringList &valueStringsB,
                                      double deltaValue, double deltaMax, const QString &deltaText)
{
    // Writes to m_display alone, so the native set remains ready for a switch back.
    tslStoreRange(m_display, minComponent, maxComponent);
    setBarsOfSet(m_display, valuesA, valuesB, logScaleMode, valueStringsA, valueStringsB, deltaValue, deltaMax,
                 deltaText);
}

void TSLColorBarsView::setDisplayBars(const TSLPixelComponents &valuesA, const TSLPixelComponents &valuesB,
                                      const TSLPixelComponents &minComponents, const TSLPixelComponents &maxComponents,
                                      const TSLPixelComponents &referenceValues, TSLLogScaleMode logScaleMode,
                                      const QStringList &valueStringsA, const QStringList &valueStringsB,
                                      double deltaValue, double deltaMax, const QString &deltaText)
{
    tslStorePerChannelRange(m_display, minComponents, maxComponents, referenceValues);
    setBarsOfSet(m_display, valuesA, valuesB, logScaleMode, valueStringsA, valueStringsB, deltaValue, deltaMax,
                 deltaText);
}

void TSLColorBarsView::setNativeBarToolTips(const QStringList &toolTips)
{
    // Tool tips are kept per set, since the two modes can describe the same bar differently.
    m_native.barToolTips = toolTips;
    reapply();
}

void TSLColorBarsView::setDisplayBarToolTips(const QStringList &toolTips)
{
    m_display.barToolTips = toolTips;
    reapply();
}

void TSLColorBarsView::setNativeReferenceLineColors(const QList<QColor> &colors)
{
    // Line colours are kept apart from the values, so setNativeBars() leaves them standing and
    // they need not be sent again with each new pixel.
    m_native.referenceLineColors = colors;
    reapply();
}

void TSLColorBarsView::setDisplayReferenceLineColors(const QList<QColor> &colors)
{
    m_display.referenceLineColors = colors;
    reapply();
}

void TSLColorBarsView::setShowAlpha(bool showAlpha)
{
    m_showAlpha = showAlpha;
    reapply();
}

void TSLColorBarsView::setSuppressBarAnimations(bool suppress)
{
    if (suppress == m_suppressBarAnimations)
        return;
    m_suppressBarAnimations = suppress;
    // Reaches the bars that exist now. A bar swapped in later takes the flag from
    // m_suppressBarAnimations in replaceBarViewAtIndex().
    for (TSLBarBaseView *bar : std::as_const(m_barViews))
        bar->setSuppressValueAnimations(suppress);
}

void TSLColorBarsView::relayoutRows()
{
    // Hidden or shown rows change the height the section wants, so both this widget and its parent
    // are asked to lay out again.
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

void TSLColorBarsView::updateForGrayscale(bool gray)
{
    // Kept even if the lists are too short for the changes below.
    m_showGrayBars = gray;
    if (m_barRows.size() >= ChannelCount && m_barLabels.size() >= ChannelCount) {
        const QStringList labels = {gray ? QStringLiteral("L") : QStringLiteral("R"), QStringLiteral("G"),
                                    QStringLiteral("B"), QStringLiteral("A")};
        for (int i = 0; i < ChannelCount; ++i) {
            m_barLabels[i]->setText(labels[i]);
            // In gray mode the first row stands for the single channel and is teal; the others
            // turn gray. Leaving gray mode gives each channel its own colour back.
            applyBarTint(gray ? (i == 0 ? systemColor(TSSystemColor::Teal) : systemColor(TSSystemColor::Gray))
                              : tintColorForChannelIndex(i),
                         i);
        }
        // Only the G and B rows are switched here; the alpha row's visibility is left alone.
        m_barRows[1]->setHidden(gray);
        m_barRows[2]->setHidden(gray);
    }
    relayoutRows();
}

void TSLColorBarsView::setChannelLabels(const QStringList &labels)
{
    // Surplus labels are ignored, and a shorter list leaves the remaining rows' labels as they
    // were.
    for (qsizetype i = 0; i < std::min(labels.size(), m_barLabels.size()); ++i)
        m_barLabels[i]->setText(labels[i]);
}

void TSLColorBarsView::configureChannelLabels(const QStringList &labels, const QList<QColor> &tints,
                                              qint64 visibleCount)
{
    if (labels.isEmpty() || m_barRows.isEmpty())
        return;
    for (qsizetype i = 0; i < std::min(labels.size(), m_barLabels.size()); ++i) {
        m_barLabels[i]->setText(labels[i]);
        // Fewer tints than labels is allowed: rows without one keep their present tint.
        if (i < tints.size())
            applyBarTint(tints[i], i);
    }
    // Runs over all rows, not just the labelled ones. With a visibleCount of 3, rows 0 to 2 show
    // and row 3 is hidden; with 0 all are hidden.
    for (qsizetype i = 0; i < m_barRows.size(); ++i)
        m_barRows[i]->setHidden(i >= visibleCount);
    relayoutRows();
}

void TSLColorBarsView::applyBarTint(const QColor &tint, qint64 index)
{
    if (index < 0 || index >= m_barViews.size())
        return;
    // Only dual bars have a tint. For a gradient bar the cast gives null and the call does
    // nothing.
    if (auto *dual = qobject_cast<TSLDualColorBarView *>(m_barViews[index]))
        dual->setTintColor(tint);
}

// The new bar carries on where the old one was.
static void tslTakeOverBar(const TSLBarBaseView &old, TSLBarBaseView &bar)
{
    // Copied while the old bar still exists; replaceBarViewAtIndex() deletes it afterwards.
    bar.setRangeMinValue(old.minValue(), old.maxValue());
    bar.setValueA(old.valueA());
    bar.setValueB(old.valueB());
    bar.setReferenceValue(old.referenceValue());
    bar.setReferenceLineColorOverride(old.referenceLineColorOverride());
    bar.setReferenceLineVisibilityInset(old.referenceLineVisibilityInset());
}

void TSLColorBarsView::setGradientBarColors(const QList<QColor> &colors, qint64 index)
{
    if (index < 0 || index >= m_barViews.size())
        return;
    // A bar that is already a gradient bar is kept and recoloured, and only if the colours differ.
    if (auto *gradient = qobject_cast<TSLGradientMarkerBarView *>(m_barViews[index])) {
        if (gradient->gradientColors() != colors)
            gradient->setGradientColors(colors);
        return;
    }
    auto *bar = new TSLGradientMarkerBarView;
    // The order matters: the state is taken over before the swap, which destroys the old bar.
    tslTakeOverBar(*m_barViews[index], *bar);
    bar->setGradientColors(colors);
    replaceBarViewAtIndex(int(index), bar);
}

void TSLColorBarsView::setDualBarTint(const QColor &tint, qint64 index)
{
    if (index < 0 || index >= m_barViews.size())
        return;
    // Only a gradient bar has to be exchanged. A dual bar just gets the new tint through
    // applyBarTint().
    if (qobject_cast<TSLGradientMarkerBarView *>(m_barViews[index])) {
        TSLDualColorBarView *bar = tslDualBarViewWithTint(tint);
        tslTakeOverBar(*m_barViews[index], *bar);
        replaceBarViewAtIndex(int(index), bar);
        return;
    }
    applyBarTint(tint, index);
}

void TSLColorBarsView::useDualBarsForAllChannels()
{
    for (int i = 0; i < m_barViews.size(); ++i)
        setDualBarTint(tintColorForChannelIndex(i), i);
    // Applied once after the loop, when all channels have their dual bars, and not once per bar.
    reapply();
}

// Puts a new bar into the place of the old one in the same column. The caller hands over
// ownership: the new bar is either installed or, if the index has no bar or the old one is not in
// its column's layout, deleted here.
void TSLColorBarsView::replaceBarViewAtIndex(int index, TSLBarBaseView *bar)
{
    // value() gives null for an index out of range, and the test below then stops before
    // m_barColumns is indexed.
    TSLBarBaseView *old = m_barViews.value(index);
    if (!old || old == bar || m_barColumns[index]->indexOf(old) < 0) {
        delete bar;
        return;
    }
    // Height, tool tip and suppression are not part of tslTakeOverBar(), so they are set here for
    // every kind of new bar.
    bar->setFixedHeight(int(BarHeight));
    bar->setToolTip(old->toolTip());
    bar->setSuppressValueAnimations(m_suppressBarAnimations);
    // replaceWidget() returns the old layout item, which the caller must delete. That does not
    // delete the widget it held, so the old bar needs its own delete.
    delete m_barColumns[index]->replaceWidget(old, bar);
    delete old;
    m_barViews[index] = bar;
}

// An invalid colour means keep the present one. With red and blue set, an invalid start and a
// green end give red to green.
void TSLColorBarsView::setDeltaStartColor(const QColor &start, const QColor &end)
{
    const QList<QColor> existing = m_deltaBar->gradientColors();
    QColor first = start;
    if (!first.isValid() && !existing.isEmpty())
        first = existing.first();
    QColor last = end;
    // With fewer than two colours set there is no separate end to keep, so the start colour is
    // used for both ends.
    if (!last.isValid())
        last = existing.size() >= 2 ? existing.last() : first;
    // If no start colour is given and none is set yet, the bar is left unchanged.
    if (first.isValid() && last.isValid())
        m_deltaBar->setGradientColors({first, last});
}

void TSLColorBarsView::setFormatControlVisible(bool visible)
{
    m_formatPopUp->setVisible(visible);
}

void TSLColorBarsView::setFormatSelection(qint64 index)
{
    // An index outside the list is ignored and does not clear the selection, as -1 would in a
    // QComboBox.
    if (index >= 0 && index < m_formatPopUp->count())
        m_formatPopUp->setCurrentIndex(int(index));
}

void TSLColorBarsView::setModeToolTipShown(bool shown)
{
    m_modeControl->setToolTip(shown ? ModeToolTip : QString());
}

void TSLColorBarsView::setModeControlVisible(bool visible, bool useDisplay)
{
    m_modeControl->setHidden(!visible);
    // The mode control and its description take the place of the "Display Format:" label, so the
    // label is hidden exactly when they are shown.
    m_formatDescriptionLabel->setHidden(visible);
    m_modeDescriptionLabel->setHidden(!visible);
    // Checking a segment from code does not emit idClicked(), so applyMode() is called here
    // directly and m_modeChangedHandler is not called from this method.
    selectModeSegment(useDisplay ? 1 : 0);
    applyMode(useDisplay);
}

void TSLColorBarsView::updateModeLabels(const QString &primary, const QString &secondary,
                                        const QString &primaryDescription, const QString &displayDescription)
{
    // An empty title keeps the segment's text, but the descriptions below are replaced even by
    // empty ones.
    if (!primary.isEmpty())
        m_modeSegments->button(0)->setText(primary);
    if (!secondary.isEmpty())
        m_modeSegments->button(1)->setText(secondary);
    m_modePrimaryDescription = primaryDescription;
    m_modeDisplayDescription = displayDescription;
    updateModeDescriptionForDisplay(selectedModeSegment() == 1);
}

void TSLColorBarsView::updateModeDescriptionForDisplay(bool useDisplay)
{
    // Recorded before the test, so the recorder also hears of updates that find the label hidden.
    record(Push::ModeDescription);
    // isHidden() asks about the label itself, not its parents, so the text is also kept up to date
    // while the section is off screen.
    if (m_modeDescriptionLabel && !m_modeDescriptionLabel->isHidden())
        m_modeDescriptionLabel->setText(useDisplay ? m_modeDisplayDescription : m_modePrimaryDescription);
}

void TSLColorBarsView::modeControlChanged()
{
    const bool useDisplay = selectedModeSegment() == 1;
    // The bars switch before the handler is told, so the handler finds the view already in the new
    // mode.
    applyMode(useDisplay);
    if (m_modeChangedHandler)
        m_modeChangedHandler(useDisplay);
}

void TSLColorBarsView::changeEvent(QEvent *event)
{
    TSLCollapsibleHeaderView::changeEvent(event);
    // Restyles the value texts after a palette or style change, for instance when the system
    // switches between light and dark.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshValueTextAppearance();
}
