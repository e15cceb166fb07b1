/*
 * Lays out one labelled key recorder per offered action and, where keys cannot be grabbed
 * globally, a note on binding the desktop's own shortcuts instead. The recorders come from the
 * KeyboardShortcuts object passed in; this class only places them and remembers them by shortcut
 * name.
 */
#include "ShortcutSettingsViewController.h"

#include "KeyboardShortcuts.h"

#include <QFormLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QVBoxLayout>

// The inner fromTheme is the fallback icon for themes that lack the first one.
ShortcutSettingsViewController::ShortcutSettingsViewController(KeyboardShortcuts &shortcuts, QWidget *parent)
    : SettingsPane(QStringLiteral("shortcuts"), QStringLiteral("Shortcuts"),
                   QIcon::fromTheme(QStringLiteral("preferences-desktop-keyboard"),
                                    QIcon::fromTheme(QStringLiteral("input-keyboard"))),
                   parent)
{
    // The Finder selection has no counterpart here, so it has no row.
    const std::pair<QString, QString> rows[] = {
        {KeyboardShortcuts::ToggleLauncherDropPanel, QStringLiteral("Show/Hide Lantern:")},
        {KeyboardShortcuts::SendPasteboardToNewComparison, QStringLiteral("Clipboard to New Comparison:")},
        {KeyboardShortcuts::SendPasteboardToFrontDocument, QStringLiteral("Clipboard to Front Document:")},
        {KeyboardShortcuts::SendPasteboardToNewChangeset, QStringLiteral("Clipboard to New Changeset:")},
    };
    // Made without a parent; addLayout below hands it to the pane's layout.
    auto *form = new QFormLayout;
    for (const auto &[name, label] : rows) {
        QKeySequenceEdit *recorder = shortcuts.makeRecorder(name, this);
        recorder->setFixedWidth(RecorderWidth);
        form->addRow(label, recorder);
        m_recorders.insert(name, recorder);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The options named in the note must match the table in LanternCommandLine::entries(), or the
    // commands a user binds are refused as unknown.
    if (!shortcuts.grabsGlobally()) {
        auto *note = new QLabel(QStringLiteral("This desktop lets no program take keys for itself. Bind the desktop's "
                                               "own shortcuts to the commands TessellariumLantern --send-clipboard, "
                                               "--send-clipboard-front, --send-commit or --toggle-panel."),
                                this);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(note);
    }
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch();
}
