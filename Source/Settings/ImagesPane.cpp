/*
 * Lays out the image settings and ties each control here to a preference key in both directions. A
 * user's change is written to the key, and an observer on that key brings the control up to date,
 * so changes made elsewhere take the same path. Where setting a control would emit the signal that
 * writes the key, the observer blocks that signal first. Check boxes leave both directions to
 * TSLPreferenceBindings. The pane's constructor makes the smaller views and adds them as labelled
 * sections; two helpers build the rows that need several widgets.
 */
#include "ImagesPane.h"

#include "HelpButtonWithPopover.h"
#include "ImagesColorPicker.h"
#include "ImagesTransparencyView.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSegmentedPicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

static constexpr int kGraySliderSteps = 100;
static constexpr int kGrayPercentageWidth = 28;
static constexpr int kImagesSectionSpaceBelow = 10;
static constexpr int kPixelComparisonRowHeight = 20;
static constexpr double kPixelComparisonHelpWidth = 280;
static constexpr int kColorPickerSpaceBelow = 4;

QString ImagesBackgroundView::grayPercentageText(double value)
{
    // Rounded to a whole percent, so 0.666 reads as 67%; the doubled sign prints a single one.
    return QString::asprintf("%.0f%%", value * 100);
}

ImagesBackgroundView::ImagesBackgroundView(QWidget *parent)
    : QWidget(parent)
    , m_followAppearance(new QRadioButton(TSLLabel(ImageScopeBackgroundRendering::followAppearance), this))
    , m_specificValue(new QRadioButton(TSLLabel(ImageScopeBackgroundRendering::specificValue), this))
    , m_grayRow(new QWidget(this))
    , m_graySlider(new QSlider(Qt::Horizontal, m_grayRow))
    , m_grayPercentage(new QLabel(m_grayRow))
{
    auto *renderingColumn = new QWidget(this);
    renderingColumn->setToolTip(tr("Background colors for the viewer and transparent areas in images can either be "
                                   "automatically controlled by the current Appearance, or set to specific values."));
    auto *group = new QButtonGroup(this);
    // The enumeration's own values serve as button ids, so the id of a click converts straight
    // back to the case to store.
    group->addButton(m_followAppearance, int(ImageScopeBackgroundRendering::followAppearance));
    group->addButton(m_specificValue, int(ImageScopeBackgroundRendering::specificValue));
    // idClicked comes from a click and not from setChecked, so the observer below can set the
    // buttons without writing the key again.
    connect(group, &QButtonGroup::idClicked, this, [](int id) {
        TSLPreferences::ImageScopeBackgroundRendering().setValue(ImageScopeBackgroundRendering(id));
    });
    auto *renderingLayout = new QVBoxLayout(renderingColumn);
    renderingLayout->setContentsMargins(0, 0, 0, 0);
    renderingLayout->addWidget(m_followAppearance);
    renderingLayout->addWidget(m_specificValue);

    m_grayRow->setToolTip(tr("Control the brightness of the background used in image comparisons. A value of 0% is "
                             "black, 100% is white."));
    m_graySlider->setRange(0, kGraySliderSteps);
    m_graySlider->setAccessibleName(tr("Background Gray"));
    m_graySlider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 3px; border-radius: 1px;"
                       " background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 black, stop: 1 white); }"));
    QFont caption = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF is -1 for a font sized in pixels, and setPointSizeF needs a value above zero: the
    // floor turns -1 - 2 = -3 into 1. A 13-point font gives 11.
    caption.setPointSizeF(std::max(1.0, font().pointSizeF() - 2));
    m_grayPercentage->setFont(caption);
    m_grayPercentage->setFixedWidth(kGrayPercentageWidth);
    m_grayPercentage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *grayLayout = new QHBoxLayout(m_grayRow);
    grayLayout->setContentsMargins(0, 0, 0, 0);
    grayLayout->addWidget(m_graySlider, 1);
    grayLayout->addWidget(m_grayPercentage);
    auto *opacity = new QGraphicsOpacityEffect(m_grayRow);
    m_grayRow->setGraphicsEffect(opacity);

    const auto &grayKey = TSLPreferences::ImageScopeBackgroundGrayValueKey();
    grayKey.observe(this, [this](const double &value) {
        // Unblocked, setValue would emit valueChanged and write the rounded step back: a stored
        // 0.333 shows as step 33 and would be overwritten with 0.33.
        const QSignalBlocker blocker(m_graySlider);
        m_graySlider->setValue(int(std::lround(value * kGraySliderSteps)));
        m_grayPercentage->setText(grayPercentageText(value));
    });
    // The lambda refers to the key itself, so the key must outlive the slider. Step 50 stores 50 /
    // 100 = 0.5, and the percentage text then follows through the observer above.
    connect(m_graySlider, &QSlider::valueChanged, this,
            [&grayKey](int step) { grayKey.setValue(double(step) / kGraySliderSteps); });
    TSLPreferences::ImageScopeBackgroundRendering().observe(
        this, [this, opacity](const ImageScopeBackgroundRendering &rendering) {
            const bool specific = rendering == ImageScopeBackgroundRendering::specificValue;
            // An exclusive group ignores the unchecking of its checked button; the choice moves
            // when the other one is checked. So it is the call that passes true which matters, and
            // setChecked(false) alone would leave the old choice standing.
            m_followAppearance->setChecked(!specific);
            m_specificValue->setChecked(specific);
            // Only the slider is disabled. The percentage beside it is faded by the opacity
            // effect, which covers the whole row.
            m_graySlider->setEnabled(specific);
            opacity->setOpacity(specific ? 1.0 : 0.5);
        });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(renderingColumn);
    layout->addWidget(m_grayRow);
}

// A segmented picker over an integer enumeration key, with the description
// of the current case under it.
template <typename E>
static TSLSegmentedPicker *makeEnumSegmentedPicker(QWidget *owner, const PLUserDefaultsKey<E> &key, QLabel *description,
                                                   QString (*describe)(E))
{
    // The items, the selection set from the key and the selection read back all carry the case as
    // its number in a qint64, so a value can be matched to its item and turned back into E.
    QVariantList items;
    for (E value : TSLSettingsEnumCases<E>::cases)
        items.append(qint64(value));
    auto *picker = new TSLSegmentedPicker(
        items, [](const QVariant &item) { return TSLLabel(E(item.toLongLong())); }, owner);
    description->setWordWrap(true);
    description->setForegroundRole(QPalette::PlaceholderText);
    // The description has to live as long as the picker, because this handler writes to it; both
    // callers make the two of them children of the same view.
    key.observe(picker, [picker, description, describe](const E &value) {
        // Showing the stored value must not be taken for a choice by the user and sent back to the
        // key.
        const QSignalBlocker blocker(picker);
        picker->setSelection(qint64(value));
        description->setText(describe(value));
    });
    QObject::connect(picker, &TSLSegmentedPicker::selectionChanged, picker, [&key](const QVariant &selection) {
        // An invalid QVariant converts to 0 and would store whichever case has that number, so an
        // empty selection is dropped. Choosing the case already stored writes nothing.
        if (selection.isValid() && E(selection.toLongLong()) != key.value())
            key.setValue(E(selection.toLongLong()));
    });
    return picker;
}

ImagesZoomView::ImagesZoomView(double width, QWidget *parent)
    : QWidget(parent)
    , m_description(new QLabel(this))
{
    setFixedWidth(int(width));
    // The cast picks the TSLPaneDescription that takes this enumeration, as the bare name serves
    // more than one. The label must already exist here, because the helper sets it up and keeps
    // its pointer.
    m_picker = makeEnumSegmentedPicker(this, TSLPreferences::ImageScopeZoomBehavior(), m_description,
                                       static_cast<QString (*)(ImageScopeZoomBehavior)>(&TSLPaneDescription));
    m_picker->setToolTip(tr("Specify the zoom behavior"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picker);
    layout->addSpacing(5);
    layout->addWidget(m_description);
}

ImagesDifferenceView::ImagesDifferenceView(double width, QWidget *parent)
    : QWidget(parent)
    , m_description(new QLabel(this))
{
    setFixedWidth(int(width));
    m_picker = makeEnumSegmentedPicker(this, TSLPreferences::TSImageScopeDifferenceMaskType(), m_description,
                                       static_cast<QString (*)(ImageScopeDifferenceMaskType)>(&TSLPaneDescription));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kImagesSectionSpaceBelow);
    layout->setSpacing(8);
    layout->addWidget(m_picker);
    layout->addWidget(m_description);
}

ImagesPane::ImagesPane(double width, double shorterWidth, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_backgroundView(new ImagesBackgroundView)
    , m_transparencyView(new ImagesTransparencyView)
    , m_automaticAlignment(new QCheckBox(tr("Enable Automatic Alignment")))
    , m_zoomView(new ImagesZoomView(shorterWidth))
    , m_showNavigator(new QCheckBox(tr("Show Automatically")))
    , m_differenceView(new ImagesDifferenceView(shorterWidth))
{
    m_automaticAlignment->setToolTip(tr("Apply AI-assisted image alignment when opening Image Comparisons."));
    m_showNavigator->setToolTip(tr("The Navigator provides a quick overview of where the current viewport when zoomed "
                                   "in to a larger image."));
    TSLPreferenceBindings::bindCheckBox(m_automaticAlignment, TSLPreferences::TSImageScopeAutomaticAlignmentEnabled());
    TSLPreferenceBindings::bindCheckBox(m_showNavigator, TSLPreferences::TSImageScopeAutoShowNavigator());
    // Widths lose their fraction: 420.8 becomes 420. The background view is held at exactly that
    // width, while the transparency view may be narrower.
    m_backgroundView->setFixedWidth(int(width));
    m_transparencyView->setMaximumWidth(int(width));

    using Alignment = TSLSettingsLabelAlignment;
    addSection({tr("Background"), m_backgroundView, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Image Transparency"), m_transparencyView, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Image Alignment"),
                withSpaceBelow(m_automaticAlignment, kImagesSectionSpaceBelow),
                false,
                Alignment::firstTextBaseline,
                {}});
    // The segmented pickers draw their own text; their labels sit at their top.
    addSection({tr("Image Zoom"), withSpaceBelow(m_zoomView, kImagesSectionSpaceBelow), false, Alignment::top, {}});
    addSection({tr("Navigator"),
                withSpaceBelow(m_showNavigator, kImagesSectionSpaceBelow),
                false,
                Alignment::firstTextBaseline,
                {}});
    // This call and makeColoringColumn below also set the check box, help button and colour picker
    // members, which stay null until then.
    addSection({tr("Pixel Comparison"), makePixelComparisonRow(), true, Alignment::firstTextBaseline, {}});
    addSection({tr("Render Differences"), m_differenceView, false, Alignment::top, {}});
    addSection({tr("Coloring"), makeColoringColumn(width), true, Alignment::firstTextBaseline, {}});
}

static QWidget *makePixelComparisonHelpContent()
{
    // Has no parent when it is made. The popover code fixes its width at 280 before showing it,
    // and the wrapped text below takes its line breaks from that.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(10);
    auto *headline = new QLabel(QObject::tr("File History Takes Precedence"), content);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    headline->setAlignment(Qt::AlignHCenter);
    auto *text = new QLabel(QObject::tr("When opening images that are stored in Git, the File History will take "
                                        "precedence over the Pixel Comparison."),
                            content);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(headline);
    layout->addWidget(text);
    return content;
}

QWidget *ImagesPane::makePixelComparisonRow()
{
    auto *row = new QWidget;
    // The help button is 18 high, so a minimum of 20 keeps the row from growing when the button
    // appears.
    row->setMinimumHeight(kPixelComparisonRowHeight);
    m_showPixelInspector = new QCheckBox(tr("Show On Open"), row);
    m_showPixelInspector->setToolTip(
        tr("Automatically show the Pixel Comparison Sidebar when opening an Image Comparison."));
    TSLPreferenceBindings::bindCheckBox(m_showPixelInspector, TSLPreferences::TSImageScopeAutoShowPixelInspector());
    m_pixelComparisonHelp = new HelpButtonWithPopover(kPixelComparisonHelpWidth, makePixelComparisonHelpContent, row);
    // The value passed in is ignored because a change of either key leads here and both must be
    // true. Reading the two afresh gives the same answer whichever changed: with the first true
    // and the second false, the button is hidden.
    const auto showHelpButton = [this](const bool &) {
        m_pixelComparisonHelp->setVisible(TSLPreferences::TSImageScopeAutoShowPixelInspector().value()
                                          && TSLPreferences::TSLFileHistoryShowSidebar().value());
    };
    // Observed only after m_pixelComparisonHelp has been made, since the handler uses it without a
    // null check.
    TSLPreferences::TSImageScopeAutoShowPixelInspector().observe(row, showHelpButton);
    TSLPreferences::TSLFileHistoryShowSidebar().observe(row, showHelpButton);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_showPixelInspector, 0, Qt::AlignVCenter);
    layout->addWidget(m_pixelComparisonHelp, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

QWidget *ImagesPane::makeColoringColumn(double width)
{
    auto *column = new QWidget;
    column->setMaximumWidth(int(width));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kColorPickerSpaceBelow);
    // Addresses of the keys, not copies, so that reads and writes reach the shared preference. The
    // address also tells the two pickers apart at the end of the loop, where the first entry fills
    // m_differentColorPicker and the second m_sameColorPicker.
    const std::array<std::pair<const PLUserDefaultsKey<QColor> *, QString>, 2> pickers{
        std::pair{&TSLPreferences::TSImageScopeDifferenceMaskDifferenceHighlightColor(),
                  tr("for **different** regions")},
        std::pair{&TSLPreferences::TSImageScopeDifferenceMaskSameHighlightColor(), tr("for **identical** regions")}};
    for (const auto &[key, label] : pickers) {
        auto *picker = new ImagesColorPicker(PresetColor::standardPresets(), label, column);
        // A click on a preset travels through colorChosen to the key, and from the key through
        // this observer to setColor, so the mark shows what is stored. setColor emits nothing,
        // which ends the round trip without a blocker.
        key->observe(picker, [picker](const QColor &color) { picker->setColor(color); });
        // The pointer is captured by value because the array it comes from is gone once this
        // function returns.
        connect(picker, &ImagesColorPicker::colorChosen, picker, [key](const QColor &color) { key->setValue(color); });
        layout->addWidget(picker);
        (key == pickers[0].first ? m_differentColorPicker : m_sameColorPicker) = picker;
    }
    return column;
}
