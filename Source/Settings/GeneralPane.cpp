/*
 * Assembles the general settings from separate views and links the appearance picker and the
 * welcome window box to their preferences. Two helper functions create and connect those controls
 * before the constructor body runs; the remaining views get shared helper objects or look after
 * themselves. The constructor then sets widths and adds the sections from top to bottom.
 */
#include "GeneralPane.h"

#include "GeneralAppearancePicker.h"
#include "SoftwareUpdateView.h"
#include "TSLLanternLauncherController.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLTerminalHelper.h"
#include "TSLTextEditorHelper.h"
#include "TerminalAppView.h"
#include "TessellariumLanternView.h"
#include "TextEditorView.h"

#include <QCheckBox>

static constexpr double kAppearanceTileCornerRadius = 7;
static constexpr QSizeF kAppearanceTileSize(68, 36);

// Connects the picker and its preference in both directions. A click selects the tile, emits
// selectionChanged and stores the value; the observer then calls setSelection(), which emits
// nothing, so the round ends there.
static GeneralAppearancePicker *makeAppearancePicker(double pickerWidth)
{
    auto *picker = new GeneralAppearancePicker(kAppearanceTileCornerRadius, kAppearanceTileSize);
    picker->setFixedWidth(int(pickerWidth));
    picker->setToolTip(QObject::tr("Override the Appearance if needed. %1 follows the Appearance set in the system "
                                   "settings.")
                           .arg(QObject::tr("Automatic")));
    const auto &key = TSLPreferences::AppearanceOverride();
    // The picker is passed as the observer's context as well as captured, which ties the
    // observation to the widget it updates.
    key.observe(picker, [picker](const AppearanceOverride &value) { picker->setSelection(value); });
    // The lambda holds a reference to the key object, so that object has to outlive the picker.
    QObject::connect(picker, &GeneralAppearancePicker::selectionChanged, picker,
                     [&key](AppearanceOverride value) { key.setValue(value); });
    return picker;
}

static QCheckBox *makeKeepWelcomeWindowOpenBox()
{
    auto *box = new QCheckBox(QObject::tr("Keep open when opening documents"));
    box->setToolTip(QObject::tr("Decide whether to close the Welcome Window when opening a document, either by opening "
                                "a recent document, dropping files, opening a changeset, or any other method."));
    // The binding covers both directions, so no separate observer is needed here.
    TSLPreferenceBindings::bindCheckBox(box, TSLPreferences::KeepWelcomeWindowOpen());
    return box;
}

// The members are built in the order of their declaration, and the help URL is moved into the text
// editor view, so the parameter is used up before the body starts. The controllers passed in are
// shared objects that other parts of the program can reach too.
GeneralPane::GeneralPane(double pickerWidth, double maxWidth, QUrl textEditingHelpURL, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_appearancePicker(makeAppearancePicker(pickerWidth))
    , m_keepWelcomeWindowOpen(makeKeepWelcomeWindowOpenBox())
    , m_lanternView(new TessellariumLanternView(TSLLanternLauncherController::sharedController()))
    , m_terminalAppView(new TerminalAppView(TSLTerminalHelper::shared(), pickerWidth))
    , m_textEditorView(new TextEditorView(TSLTextEditorHelper::shared(), pickerWidth, std::move(textEditingHelpURL)))
    , m_softwareUpdateView(new SoftwareUpdateView)
{
    // This view may grow from the picker's width up to maxWidth, while the terminal and update
    // views are fixed. The text editor view receives the picker's width through its constructor
    // instead.
    m_lanternView->setMinimumWidth(int(pickerWidth));
    m_lanternView->setMaximumWidth(int(maxWidth));
    m_terminalAppView->setFixedWidth(int(pickerWidth));
    m_softwareUpdateView->setFixedWidth(int(pickerWidth));

    // Linux desktops have no window-tabbing setting of their own to override,
    // and documents already open as tabs, so there is no Windows row.
    addSection({tr("Appearance"), m_appearancePicker, false, TSLSettingsLabelAlignment::top, {}, Qt::AlignLeft});
    addSection({tr("Welcome Window"),
                m_keepWelcomeWindowOpen,
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignLeft});
    // QMargins counts left, top, right, bottom, so the 5 here is a top margin; the text editor
    // section uses 10.
    addSection({tr("Tessellarium Lantern"), m_lanternView, true, TSLSettingsLabelAlignment::firstTextBaseline,
                QMargins(0, 5, 0, 0), Qt::AlignLeft});
    addSection({tr("Terminal App"), m_terminalAppView, false, TSLSettingsLabelAlignment::firstTextBaseline,
                QMargins(0, 5, 0, 0), Qt::AlignLeft});
    addSection({tr("Text Editor"), m_textEditorView, true, TSLSettingsLabelAlignment::firstTextBaseline,
                QMargins(0, 10, 0, 0), Qt::AlignLeft});
    // Centred, unlike the sections above it, which are aligned to the left.
    addSection({tr("Software Update"), m_softwareUpdateView, false, TSLSettingsLabelAlignment::firstTextBaseline,
                QMargins(0, 5, 0, 0), Qt::AlignHCenter});
}
