#pragma once

#include "TSLSettingsContainer.h"

#include <QUrl>

class GeneralAppearancePicker;
class QCheckBox;
class SoftwareUpdateView;
class TerminalAppView;
class TessellariumLanternView;
class TextEditorView;

// The General settings pane: the appearance ("AppearanceOverride", applied by
// the application the moment it changes), whether the welcome window stays
// open ("KeepWelcomeWindowOpen"), when the helper program starts, the
// terminal and the text editor, and the software update status. Every
// control stores its change at once and follows changes made elsewhere.
// Main thread.
class GeneralPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 174;

    GeneralPane(double pickerWidth, double maxWidth, QUrl textEditingHelpURL, QWidget *parent = nullptr);

    GeneralAppearancePicker *appearancePicker() const { return m_appearancePicker; }
    QCheckBox *keepWelcomeWindowOpenBox() const { return m_keepWelcomeWindowOpen; }
    TessellariumLanternView *lanternView() const { return m_lanternView; }
    TerminalAppView *terminalAppView() const { return m_terminalAppView; }
    TextEditorView *textEditorView() const { return m_textEditorView; }
    SoftwareUpdateView *softwareUpdateView() const { return m_softwareUpdateView; }

private:
    GeneralAppearancePicker *m_appearancePicker;
    QCheckBox *m_keepWelcomeWindowOpen;
    TessellariumLanternView *m_lanternView;
    TerminalAppView *m_terminalAppView;
    TextEditorView *m_textEditorView;
    SoftwareUpdateView *m_softwareUpdateView;
};
