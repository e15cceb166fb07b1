/*
 * Builds the inspector panel (header, scrolling column of cards, footer) and feeds it from updates
 * handed in from outside. The controller and its presenter share one state object: setters here
 * write display colours, the difference and the bar mode into it, and the presenter writes the
 * labels and views. Those setters mostly do not redraw, so a caller stores its values first and
 * then applies an update. The views exist only once the view is loaded, and viewDidLoad hands them
 * to the presenter. Stored defaults steer the number format, float display and automatic
 * collapsing.
 */
#include "TSLImagePixelInspectorViewController.h"

#include "PLUserDefaults.h"
#include "TSImageAdditions.h"
#include "TSLColorBarsView.h"
#include "TSLColorSwatchView.h"
#include "TSLImagePixelInspectorUpdates.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorColorMath.h"
#include "TSLPixelInspectorPresenter.h"
#include "TSLPixelInspectorRangeFormatter.h"
#include "TSLPixelInspectorState.h"
#include "TSLSidebarHeaderView.h"
#include "TSLSwatchAndHexView.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

constexpr int InspectorSegmentHeight = 21;
constexpr int InspectorSegmentWidth = 24;

// The label has no parent yet; the layout it is added to gives it one, and with it an owner.
QLabel *inspectorLabelField(const QFont &font)
{
    auto *label = new QLabel;
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFrame *inspectorSeparatorLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain-shadow line is drawn in the palette's WindowText colour, so that role is the one to
    // set for the line's tint.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, tertiaryLabelColor());
    line->setPalette(palette);
    return line;
}

// Makes a footer button as a control with a single segment. Both get the same target and action.
// The segment is also handed back through segmentOut, which must not be null, so that the caller
// can change its icon and state later.
TSToolbarSegmentedControl *inspectorFooterControl(QObject *target, const QByteArray &action, const QString &label,
                                                  const QString &symbol, TSToolbarSegmentedControlSegment **segmentOut)
{
    auto *control = new TSToolbarSegmentedControl;
    // Each segment keeps its own target and action.
    control->setControlType(2);
    control->setTarget(target);
    control->setAction(action);
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setLabel(label);
    segment->setButtonImage(TSLSymbolImage::iconForSymbol(symbol));
    // Only the text before " (" is spoken: "Lock Coordinate (Shift+Ctrl+L)" gives "Lock
    // Coordinate", and a label without a parenthesis stays whole.
    segment->setAccessibleName(label.section(QStringLiteral(" ("), 0, 0));
    segment->setTarget(target);
    segment->setAction(action);
    segment->setFixedSize(InspectorSegmentWidth, InspectorSegmentHeight);
    control->addSegment(segment);
    *segmentOut = segment;
    return control;
}

QIcon inspectorHeaderIcon(const QIcon &icon)
{
    // The palette's highlight colour is read at this moment and drawn into the pixmap, so the icon
    // keeps the tint it was made with.
    const TSSymbolConfiguration configuration
        = headerIconConfigurationWithColor(QGuiApplication::palette().color(QPalette::Highlight));
    return QIcon(TSLSymbolImage::tintedPixmap(icon, int(configuration.pointSize), configuration.primaryColor()));
}

} // namespace

TSLImagePixelInspectorViewController::TSLImagePixelInspectorViewController(QObject *parent)
    : TSViewController(parent)
    , m_state(std::make_shared<TSLPixelInspectorState>())
    , m_maxQueue(std::make_unique<QThreadPool>())
    , m_latestRequest(std::make_shared<std::atomic<quint64>>(0))
{
    // One job at a time, in request order: a serial queue of its own.
    m_maxQueue->setMaxThreadCount(1);
    m_maxQueue->setObjectName(QStringLiteral("com.tessellarium.pixelinspector.maxcomponents"));
    // The presenter must exist before setValueFormat() below, which passes the format on to it,
    // and before the defaults signal is connected, whose handler uses it without a check.
    m_presenter = std::make_unique<TSLPixelInspectorPresenter>(m_state);
    m_presenter->setUseCombinedSwatchModule(true);
    setValueFormat(storedValueFormat());
    // The first render configures the bars for whatever format is stored.
    m_state->lastAppliedValueFormat = -1;
    reset();
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this,
            &TSLImagePixelInspectorViewController::userDefaultsDidChange);
}

// Waiting here blocks the destroying thread until the running job is done. The wait has to come
// after clear(), or the whole queue would be worked through first.
TSLImagePixelInspectorViewController::~TSLImagePixelInspectorViewController()
{
    // Jobs still queued are dropped; a running one ends before the state goes.
    m_latestRequest->store(0);
    m_maxQueue->clear();
    m_maxQueue->waitForDone();
}

// Lays out the fixed frame of the panel: the header on top, the scroll area taking all spare
// height through its stretch of 1, then a separator and the footer. The document view stays empty
// here; viewDidLoad fills it with the cards.
void TSLImagePixelInspectorViewController::loadView()
{
    auto *root = new QWidget;
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerView = new TSLSidebarHeaderView;
    m_headerView->setTitle(QStringLiteral("Pixel Inspector"));
    column->addWidget(m_headerView);
    m_contentScrollView = new QScrollArea;
    m_contentScrollView->setFrameShape(QFrame::NoFrame);
    m_contentScrollView->setWidgetResizable(true);
    m_contentScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its scroll bar takes the trailing inset, so that the values keep the
    // width they have without it and stay on their lines.
    QScrollBar *bar = m_contentScrollView->verticalScrollBar();
    bar->setFixedWidth(TrailingInset);
    // A maximum above 0 means the content is taller than the viewport and the bar shows, so the
    // margin drops to 0; at 0 the bar is hidden and the margin returns. Either way the cards lose
    // TrailingInset of width once, not twice. The layout is still null until the cards are built,
    // hence the test.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_cardsLayout)
            m_cardsLayout->setContentsMargins(0, 0, maximum > 0 ? 0 : TrailingInset, 0);
    });
    m_documentView = new QWidget;
    // The scroll area takes ownership of the document view here.
    m_contentScrollView->setWidget(m_documentView);
    column->addWidget(m_contentScrollView, 1);
    column->addWidget(inspectorSeparatorLine());
    auto *footer = new QWidget;
    footer->setFixedHeight(FooterHeight);
    column->addWidget(footer);
    setView(root);
    buildFooter(footer);
}

void TSLImagePixelInspectorViewController::buildFooter(QWidget *footer)
{
    auto *toolbarView = new QHBoxLayout(footer);
    toolbarView->setContentsMargins(8, 0, 8, 0);
    // The target and action are read once, while the footer is built. Without a target of its own
    // the button calls this controller, and without an action name it asks for toggleFreeze.
    // Actions travel as text, so the compiler will not notice if toggleFreeze or
    // optionButtonAction is renamed.
    QObject *freezeTarget = m_freezeControlTarget ? m_freezeControlTarget.data() : this;
    const QByteArray freezeAction
        = m_freezeControlAction.isEmpty() ? QByteArray("toggleFreeze") : m_freezeControlAction;
    TSToolbarSegmentedControlSegment *lockSegment = nullptr;
    m_freezeControl
        = inspectorFooterControl(freezeTarget, freezeAction, QStringLiteral("Lock Coordinate (Shift+Ctrl+L)"),
                                 QStringLiteral("lock.open.fill"), &lockSegment);
    m_freezeButton = lockSegment;
    TSToolbarSegmentedControlSegment *optionsSegment = nullptr;
    m_optionsControl
        = inspectorFooterControl(this, QByteArray("optionButtonAction"), QStringLiteral("Pixel Inspector Options"),
                                 QStringLiteral("gear"), &optionsSegment);
    toolbarView->addWidget(m_freezeControl);
    toolbarView->addStretch(1);
    toolbarView->addWidget(m_optionsControl);
}

// Fills the document view, then hands each field to the presenter. The cards have to be built
// first, since the info views are dereferenced below to reach their fields.
void TSLImagePixelInspectorViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    QWidget *container = m_documentView ? m_documentView.data() : view();
    if (m_contentScrollView && m_documentView) {
        // Two sources can change whether the cards fit: the viewport when the panel is resized,
        // and the document view when its content asks for a new layout. Both are watched, and
        // eventFilter() measures again.
        m_contentScrollView->viewport()->installEventFilter(this);
        m_documentView->installEventFilter(this);
    }
    if (m_headerView)
        m_headerView->setIconName(QStringLiteral("Document/eyedropper.halffull.square.fill"));

    auto *stack = new QVBoxLayout(container);
    stack->setContentsMargins(10, 10, 0, 0);
    stack->setSpacing(10);
    // The default is read only while the view loads, so switching it later neither adds nor
    // removes the field. When it is off, the presenter is given a null coordinates field.
    if (PLUserDefaults::standardUserDefaults().boolForKey(DebugCoordinatesKey)) {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(11);
        font.setWeight(QFont::DemiBold);
        m_coordinatesField = inspectorLabelField(font);
        m_coordinatesField->setText(QStringLiteral("Coordinates: \u2014"));
        stack->addWidget(m_coordinatesField);
    }
    stack->addWidget(buildCardsView());
    stack->addStretch(1);
    // A panel standing alone fixes its own width; in a sidebar the surroundings decide. The flag
    // records that the width was set here, so that prepareForSidebarEmbedding() can lift it later.
    if (!m_embedInSidebar) {
        view()->setFixedWidth(PanelWidth);
        m_hasOwnWidth = true;
    }
    updateForcedCollapseForInfoViews();

    TSLPixelInspectorPresenter &presenter = *m_presenter;
    presenter.setCoordinatesField(m_coordinatesField);
    presenter.setSwatchAndHexView(m_swatchAndHexView);
    // The cards carry no swatches of their own: both colours are shown in the shared swatch and
    // hex view handed over above.
    presenter.setCardSwatchA(nullptr);
    presenter.setCardSwatchB(nullptr);
    presenter.setInfoCoordinateA(m_infoViewA->coordinateField());
    presenter.setInfoSizeA(m_infoViewA->sizeField());
    presenter.setInfoFormatA(m_infoViewA->formatField());
    presenter.setInfoColorSpaceA(m_infoViewA->colorField());
    presenter.setInfoValueA(m_infoViewA->valueView());
    presenter.setInfoCoordinateB(m_infoViewB->coordinateField());
    presenter.setInfoSizeB(m_infoViewB->sizeField());
    presenter.setInfoFormatB(m_infoViewB->formatField());
    presenter.setInfoColorSpaceB(m_infoViewB->colorField());
    presenter.setInfoValueB(m_infoViewB->valueView());
    presenter.setInfoViewA(m_infoViewA);
    presenter.setInfoViewB(m_infoViewB);
    presenter.setColorBarsView(m_colorBarsView);
}

// Builds the modules from top to bottom: swatches, info for A, info for B and the colour bars. The
// returned widget has no parent until viewDidLoad adds it to its layout.
QWidget *TSLImagePixelInspectorViewController::buildCardsView()
{
    auto *cards = new QWidget;
    auto *stack = new QVBoxLayout(cards);
    // The modules and separators end short of the trailing edge, where the
    // scroll bar of a column too short for them stands instead.
    stack->setContentsMargins(0, 0, TrailingInset, 0);
    stack->setSpacing(0);
    m_cardsLayout = stack;
    // The line goes before each module except the first, so four modules get three lines and none
    // at either end.
    const auto appendModule = [stack](QWidget *module, bool first) {
        if (!first)
            stack->addWidget(inspectorSeparatorLine());
        stack->addWidget(module);
    };

    m_swatchAndHexView = new TSLSwatchAndHexView(42);
    m_swatchAndHexView->swatchViewA()->setBackgroundPatternColor(m_state->lastSwatchBackgroundColor);
    m_swatchAndHexView->swatchViewB()->setBackgroundPatternColor(m_state->lastSwatchBackgroundColor);
    m_infoViewA = new TSLPixelAndImageInfoView(inspectorHeaderIcon(headerAIcon()));
    m_infoViewB = new TSLPixelAndImageInfoView(inspectorHeaderIcon(headerBIcon()));
    m_colorBarsView = new TSLColorBarsView;
    // The handlers live in the bars view, which belongs to the widget tree and not to this object,
    // so they hold a weak pointer and do nothing once the controller is gone.
    QPointer<TSLImagePixelInspectorViewController> weakSelf(this);
    // Only records the choice for barsUseDisplaySpace() and the state's other readers; nothing is
    // redrawn by this handler itself.
    m_colorBarsView->setModeChangedHandler([weakSelf](bool useDisplay) {
        if (weakSelf)
            weakSelf->m_state->lastBarsUseCommonSpace = useDisplay;
    });
    m_colorBarsView->setFormatChangedHandler([weakSelf](qint64 index) {
        if (!weakSelf)
            return;
        // The presenter gets the new format before the default is written, because a change of
        // defaults also leads to a redraw through userDefaultsDidChange(), which would otherwise
        // show the old format.
        weakSelf->setValueFormat(index);
        PLUserDefaults::standardUserDefaults().setObject(index, DisplayFormatKey);
        weakSelf->applyStoredUpdate();
    });
    // Read again because the default may have changed since the constructor ran:
    // userDefaultsDidChange() redraws but does not take over a new format.
    setValueFormat(storedValueFormat());
    m_colorBarsView->setFormatSelection(m_valueFormat);

    appendModule(m_swatchAndHexView, true);
    appendModule(m_infoViewA, false);
    appendModule(m_infoViewB, false);
    appendModule(m_colorBarsView, false);
    // Room for the last module to scroll clear of the footer.
    auto *spacer = new QWidget;
    spacer->setFixedHeight(FooterHeight);
    stack->addWidget(spacer);
    return cards;
}

void TSLImagePixelInspectorViewController::applyStaticUpdate(const TSLImagePixelInspectorStaticUpdate &update)
{
    // Called for its side effect: it makes sure the view is loaded, and with it the presenter's
    // fields are in place, before the update is applied.
    view();
    m_presenter->applyStaticUpdate(update);
}

void TSLImagePixelInspectorViewController::applySampleUpdate(const TSLImagePixelInspectorSampleUpdate &update)
{
    view();
    m_presenter->applySampleUpdate(update);
}

void TSLImagePixelInspectorViewController::refreshForMaximaChange()
{
    m_presenter->applyStoredUpdate();
}

void TSLImagePixelInspectorViewController::reset()
{
    m_state->reset();
}

// Chooses the space for display values. A null space counts as sRGB; sRGB and Display P3 are
// swapped for their extended forms, and other spaces are kept as given. The two flags are ignored.
void TSLImagePixelInspectorViewController::updateDisplayColorSpace(const PLColorSpace &space, bool, bool)
{
    const PLColorSpace given = space.isNull() ? PLColorSpace::sRGB() : space;
    PLColorSpace shown = given;
    // Values beyond the display's range stay readable in the extended forms.
    if (given == PLColorSpace::displayP3())
        shown = PLColorSpace::extendedDisplayP3();
    else if (given == PLColorSpace::sRGB())
        shown = PLColorSpace::extendedSRGB();
    m_state->lastDisplayColorSpace = shown;
    // The name comes from the space as given, not from the extended form, so the label names the
    // space the caller passed. A space without a name is shown as "Display".
    m_state->lastDisplayColorSpaceName = given.name().isEmpty() ? QStringLiteral("Display") : given.name();
}

// Stores the two colours without redrawing; they are also what updateBarModeToggleVisible()
// compares with the native samples, so they should be set before it is called.
void TSLImagePixelInspectorViewController::updateDisplaySampleColor(const PLColor &colorA, const PLColor &colorB)
{
    m_state->lastDisplaySampleAColor = colorA;
    m_state->lastDisplaySampleBColor = colorB;
}

void TSLImagePixelInspectorViewController::updateDisplaySamples(const PLColor &, const PLColor &,
                                                                const PLColor &displaySampleA,
                                                                const PLColor &displaySampleB, const PLColorSpace &)
{
    // Of the five arguments only the two display samples are used; the native samples and the
    // space are ignored here.
    updateDisplaySampleColor(displaySampleA, displaySampleB);
}

bool TSLImagePixelInspectorViewController::barsUseDisplaySpace() const
{
    // The flag's name speaks of a common space, but in this class it is set from the display
    // choice: true means that the bars show display values.
    return m_state->lastBarsUseCommonSpace;
}

// Decides whether the choice between native and display values is offered. It judges by the
// formats, spaces and samples already in the state, so those must be up to date before the call.
void TSLImagePixelInspectorViewController::updateBarModeToggleVisible(bool visible, bool usesDisplay)
{
    const TSLPixelInspectorState &state = *m_state;
    // An unknown format never counts as the same: two null formats make this false, and the inputs
    // are then treated as differing.
    const bool sameFormat
        = !state.lastFormatA.isNull() && !state.lastFormatB.isNull() && state.lastFormatA == state.lastFormatB;
    const bool sameSpace = state.lastColorSpaceA == state.lastColorSpaceB;
    const bool displayDiffers = TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(
                                    state.lastSampleAColor, state.lastDisplaySampleAColor, state.lastDisplayColorSpace)
        || TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(
                                    state.lastSampleBColor, state.lastDisplaySampleBColor, state.lastDisplayColorSpace);
    view();
    const bool formatsDiffer = !(sameFormat && sameSpace);
    // The control's note speaks of differing inputs: it is true only then.
    m_colorBarsView->setModeToolTipShown(formatsDiffer);
    // The first offer needs three things at once: a sample whose display values differ from its
    // native ones, a caller that wants the control, and inputs that differ in format or space.
    // After that the latch alone is enough, even with visible false, and reset() does not clear it
    // because it lies outside the state.
    if ((displayDiffers && visible && formatsDiffer) || m_barModeToggleWasVisible) {
        // Once offered, the choice stays for the panel's life.
        m_barModeToggleWasVisible = true;
        m_colorBarsView->setModeControlVisible(true, usesDisplay);
        m_state->lastBarsUseCommonSpace = usesDisplay;
        return;
    }
    // With the control hidden the user could not leave display mode, so the stored choice goes
    // back to native along with it.
    m_colorBarsView->setModeControlVisible(false, false);
    m_state->lastBarsUseCommonSpace = false;
}

void TSLImagePixelInspectorViewController::updateDifferenceValue(double value, double maxValue)
{
    TSLPixelInspectorState &state = *m_state;
    // Accepts a finite value with a finite maximum above 0, and stores both unclamped: 0.2 of 0.8
    // is kept as it is. NaN, infinity or a maximum of 0 leaves no value and the neutral pair 0 of
    // 1, so the stored maximum is never 0 and can be divided by.
    if (std::isfinite(value) && std::isfinite(maxValue) && maxValue > 0) {
        state.lastDeltaValue = value;
        state.lastDeltaMaxValue = maxValue;
        state.lastHasDeltaValue = true;
        return;
    }
    state.lastHasDeltaValue = false;
    state.lastDeltaValue = 0;
    state.lastDeltaMaxValue = 1;
}

void TSLImagePixelInspectorViewController::setFreezeControlTarget(QObject *target)
{
    // Takes effect only if set before the view loads, since the footer reads the target once while
    // it is built.
    m_freezeControlTarget = target;
}

// Switches the lock and brings the presenter, the button and the bars into line. Setting the same
// value again does nothing, so the callback at the end fires only on a real change and finds
// everything already switched.
void TSLImagePixelInspectorViewController::setFrozen(bool frozen)
{
    if (frozen == m_frozen)
        return;
    m_frozen = frozen;
    m_presenter->setFrozen(frozen);
    // The lock can be set before the view is loaded, when the button and the bars do not exist
    // yet.
    if (m_freezeButton) {
        m_freezeButton->setState(frozen ? 1 : 0);
        m_freezeButton->setButtonImage(
            TSLSymbolImage::iconForSymbol(frozen ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill")));
    }
    if (m_colorBarsView)
        m_colorBarsView->setSuppressBarAnimations(frozen);
    // Runs after m_frozen and the presenter have been switched, so the pending maxima meet an
    // unlocked panel.
    if (!frozen)
        applyPendingMaximaIfNeeded();
    if (m_freezeDidChange)
        m_freezeDidChange(frozen);
}

void TSLImagePixelInspectorViewController::toggleFreeze(QObject *)
{
    setFrozen(!m_frozen);
}

// This and the accessors below return the pointer as it stands and do not load the view, so
// callers get null until something has called view().
TSToolbarSegmentedControl *TSLImagePixelInspectorViewController::freezeControl() const
{
    return m_freezeControl;
}
TSToolbarSegmentedControlSegment *TSLImagePixelInspectorViewController::freezeButton() const
{
    return m_freezeButton;
}
// Stays null even in a loaded view unless the debug coordinates default was on at loading.
QLabel *TSLImagePixelInspectorViewController::coordinatesField() const
{
    return m_coordinatesField;
}
TSLSwatchAndHexView *TSLImagePixelInspectorViewController::swatchAndHexView() const
{
    return m_swatchAndHexView;
}
TSLPixelAndImageInfoView *TSLImagePixelInspectorViewController::infoViewA() const
{
    return m_infoViewA;
}
TSLPixelAndImageInfoView *TSLImagePixelInspectorViewController::infoViewB() const
{
    return m_infoViewB;
}
TSLColorBarsView *TSLImagePixelInspectorViewController::colorBarsView() const
{
    return m_colorBarsView;
}
QScrollArea *TSLImagePixelInspectorViewController::contentScrollView() const
{
    return m_contentScrollView;
}
TSLSidebarHeaderView *TSLImagePixelInspectorViewController::headerView() const
{
    return m_headerView;
}

void TSLImagePixelInspectorViewController::updateSwatchBackgroundColor(const std::optional<QBrush> &pattern)
{
    m_presenter->updateSwatchBackgroundColor(pattern);
}

// Works on either side of loading. Before it, the flag makes viewDidLoad skip the fixed width;
// after it, the width set there is undone. Checking isViewLoaded() keeps this call from loading
// the view itself.
void TSLImagePixelInspectorViewController::prepareForSidebarEmbedding()
{
    m_embedInSidebar = true;
    if (m_hasOwnWidth && isViewLoaded()) {
        QWidget *panel = view();
        // A fixed width is a minimum and a maximum of the same value, so both have to be released
        // before the sidebar can size the panel.
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        panel->setSizePolicy(QSizePolicy::Preferred, panel->sizePolicy().verticalPolicy());
    }
    m_hasOwnWidth = false;
}

void TSLImagePixelInspectorViewController::setSidebarAnimationActive(bool)
{
    // No constraint of the panel eases while the sidebar slides.
}

void TSLImagePixelInspectorViewController::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    if (m_headerView)
        m_headerView->updateAppearanceForWindow(window, renderAsActive);
}

qint64 TSLImagePixelInspectorViewController::storedValueFormat()
{
    const qint64 stored = PLUserDefaults::standardUserDefaults().integerForKey(DisplayFormatKey);
    // The unsigned cast covers both ends with one test: 3 is kept, 4 falls back to RGB, and -1
    // wraps to a huge number and falls back too.
    return quint64(stored) < 4 ? stored : TSLPixelInspectorValueFormatRGB;
}

void TSLImagePixelInspectorViewController::setValueFormat(qint64 valueFormat)
{
    // The copy kept here is what the bars' format selection starts from when the cards are built.
    // Nothing is redrawn; callers that need it call applyStoredUpdate() afterwards.
    m_valueFormat = valueFormat;
    m_presenter->setValueFormat(valueFormat);
}

void TSLImagePixelInspectorViewController::applyStoredUpdate()
{
    m_presenter->applyStoredUpdate();
}

// Builds a new menu for each opening, so its check marks are read from the defaults at that moment
// and need no syncing while it is closed.
QMenu *TSLImagePixelInspectorViewController::makeOptionsMenu()
{
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    auto *menu = new QMenu(QStringLiteral("Pixel Comparison Options"), view());
    // The menu frees itself when closed; it cannot be a local object because popup() returns while
    // it is still open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    QAction *preferFloat = menu->addAction(QStringLiteral("Prefer Float Color Values"));
    preferFloat->setToolTip(QStringLiteral("Display channel values as floating point numbers between 0.0 and 1.0, "
                                           "even for 8-bit RGB images (instead of 0\u2026255)"));
    preferFloat->setCheckable(true);
    // Setting the check mark does not emit triggered(), which comes only when the action is
    // activated, so filling in the stored state cannot flip the default.
    preferFloat->setChecked(defaults.boolForKey(TSLPixelInspectorRangeFormatter::PreferChannelValuesAsFloatKey));
    connect(preferFloat, &QAction::triggered, this,
            &TSLImagePixelInspectorViewController::togglePreferChannelValuesAsFloat);
    QAction *autoCollapse = menu->addAction(QStringLiteral("Auto-Collapse Info Views"));
    autoCollapse->setToolTip(
        QStringLiteral("Automatically collapse pixel inspector info sections when there is not enough vertical space"));
    autoCollapse->setCheckable(true);
    autoCollapse->setChecked(defaults.boolForKey(AutoCollapseInfoViewsKey));
    connect(autoCollapse, &QAction::triggered, this,
            &TSLImagePixelInspectorViewController::toggleAutoCollapseInfoViews);
    return menu;
}

void TSLImagePixelInspectorViewController::optionButtonAction(QObject *sender)
{
    // The sender serves as the anchor for the menu, so a call without a widget is ignored.
    auto *button = qobject_cast<QWidget *>(sender);
    if (!button)
        return;
    QMenu *menu = makeOptionsMenu();
    if (m_showsOptionsMenu)
        menu->popup(button->mapToGlobal(QPoint(1, button->height() + 2)));
}

void TSLImagePixelInspectorViewController::togglePreferChannelValuesAsFloat()
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QString &key = TSLPixelInspectorRangeFormatter::PreferChannelValuesAsFloatKey;
    // Inverts the stored default and does not look at the menu's check mark, so the toggle also
    // works without a menu.
    defaults.setObject(!defaults.boolForKey(key), key);
    applyStoredUpdate();
}

void TSLImagePixelInspectorViewController::toggleAutoCollapseInfoViews()
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(!defaults.boolForKey(AutoCollapseInfoViewsKey), AutoCollapseInfoViewsKey);
    // Applied at once, without waiting for a resize: switching off expands both info views,
    // switching on collapses them if the cards do not fit.
    updateForcedCollapseForInfoViews();
}

// Runs for a change of any key, as the key is not looked at. The gradient is taken over first so
// that the redraw after it already uses it.
void TSLImagePixelInspectorViewController::userDefaultsDidChange(const QString &)
{
    m_presenter->applyDeltaGradientFromDefaults();
    m_presenter->applyStoredUpdate();
}

bool TSLImagePixelInspectorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes: the event always goes on to the base class, so the watched widgets still
    // handle their own resizing and layout.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        updateForcedCollapseForInfoViews();
    return TSViewController::eventFilter(watched, event);
}

// Collapses or expands both info views together, depending on whether the expanded cards fit the
// viewport. For example, with 700 of content in 600 of height they collapse and 700 is remembered;
// they expand again once the viewport reaches 699.5.
void TSLImagePixelInspectorViewController::updateForcedCollapseForInfoViews()
{
    // Collapsing changes the layout, and the resulting events can come back here through
    // eventFilter() while the first call is still running. The guard ends such nested calls before
    // they measure a half-changed column.
    if (m_updatingForcedCollapse)
        return;
    // This branch comes before the common null check, so it tests each view itself. It also
    // forgets the trigger height, which would be stale when the option is switched on again.
    if (!PLUserDefaults::standardUserDefaults().boolForKey(AutoCollapseInfoViewsKey)) {
        if (m_infoViewA)
            m_infoViewA->setAutoCollapsed(false);
        if (m_infoViewB)
            m_infoViewB->setAutoCollapsed(false);
        m_forcedCollapseTriggerHeight = std::nan("");
        return;
    }
    if (!m_contentScrollView || !m_infoViewA || !m_infoViewB || !m_documentView)
        return;
    const double visibleHeight = m_contentScrollView->viewport()->height();
    // Without a height yet, as before the first layout, any content would seem too tall and the
    // views would collapse for no reason.
    if (!(visibleHeight > 0))
        return;
    m_updatingForcedCollapse = true;
    const double contentHeight = m_documentView->sizeHint().height();
    const bool collapsed = m_infoViewA->autoCollapsed() || m_infoViewB->autoCollapsed();
    // Half a point each way keeps the decision from flickering at the edge.
    if (!collapsed) {
        if (contentHeight - visibleHeight > 0.5) {
            // The expanded height has to be remembered now: once collapsed, the size hint
            // describes the shorter column and no longer tells how much room expanding needs.
            m_forcedCollapseTriggerHeight = contentHeight;
            m_infoViewA->setAutoCollapsed(true);
            m_infoViewB->setAutoCollapsed(true);
        }
    } else if (!std::isnan(m_forcedCollapseTriggerHeight) && visibleHeight >= m_forcedCollapseTriggerHeight - 0.5) {
        m_infoViewA->setAutoCollapsed(false);
        m_infoViewB->setAutoCollapsed(false);
        // NaN marks that no height is remembered; the next collapse measures the content afresh.
        m_forcedCollapseTriggerHeight = std::nan("");
    }
    m_updatingForcedCollapse = false;
}
