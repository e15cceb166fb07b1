#pragma once

#include "TSLSettingsContainer.h"

class HelpButtonWithPopover;
class QCheckBox;
class QComboBox;
class TokenFieldRepresentable;

// The SVG row of the Files pane: "Open SVG as" Text or Image
// ("TSLInterpretSVGAsImage"). Main thread.
class FilesFileTypesView : public QWidget
{
    Q_OBJECT

public:
    explicit FilesFileTypesView(QWidget *parent = nullptr);
    QComboBox *svgPicker() const { return m_svgPicker; }

private:
    QComboBox *m_svgPicker;
};

// The extensions whose detected type is ignored ("TSLOverrideFileTypes") and
// the text fallback for unsupported files ("TSLInterpretUnknownFilesAsText").
// Main thread.
class FilesFileTypeOverridesView : public QWidget
{
    Q_OBJECT

public:
    explicit FilesFileTypeOverridesView(QWidget *parent = nullptr);
    TokenFieldRepresentable *tokenField() const { return m_tokenField; }
    QCheckBox *unknownFilesAsTextBox() const { return m_unknownFilesAsText; }

private:
    TokenFieldRepresentable *m_tokenField;
    QCheckBox *m_unknownFilesAsText;
};

// The Files settings pane: when comparison windows show the file shelf
// ("TSLFileShelfBehavior"), how SVG files are compared, which extensions skip
// type detection and whether unsupported files are tried as text. Every
// control stores its change at once and follows changes made elsewhere.
// Main thread.
class FilesPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 150;

    FilesPane(double pickerWidth, double longerWidth, QWidget *parent = nullptr);

    QComboBox *fileShelfPicker() const { return m_fileShelfPicker; }
    HelpButtonWithPopover *fileShelfHelpButton() const { return m_fileShelfHelp; }
    FilesFileTypesView *fileTypesView() const { return m_fileTypesView; }
    FilesFileTypeOverridesView *overridesView() const { return m_overridesView; }

private:
    QWidget *makeFileShelfColumn(double pickerWidth, double longerWidth);

    QComboBox *m_fileShelfPicker = nullptr;
    HelpButtonWithPopover *m_fileShelfHelp = nullptr;
    FilesFileTypesView *m_fileTypesView;
    FilesFileTypeOverridesView *m_overridesView;
};
