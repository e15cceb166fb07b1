#pragma once

#include "PLError.h"
#include "QKViewController.h"
#include "TSTextFilter.h"
#include "VLRange.h"

#include <QPointer>
#include <QVariantList>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TSLTextFilterSampleViewController;

// The detail side of the text filters window: the selected filter's name,
// notes, pattern with a live validity mark and replacement with its switch.
// A user filter is edited on a copy that is saved through the filter manager
// whenever the pattern is valid, so every edit, the first one included,
// reaches the sidebar and the open comparisons; a built-in filter is shown
// read-only. Two pickers insert a ready-made pattern or a capture group or
// character into the replacement; help opens the regular-expression guide.
// Main thread only.
class TSLTextFilterEditorViewController : public QKViewController
{
    Q_OBJECT

public:
    static inline const QString PatternsResource = QStringLiteral(":/TSLTextFilterPatterns.plist");
    static inline const QString ReplacementCharactersResource = QStringLiteral(":/TSLTextReplacementCharacters.plist");
    static inline const QString RegularExpressionGuideURL
        = QStringLiteral("https://unicode-org.github.io/icu/userguide/strings/regexp.html");

    explicit TSLTextFilterEditorViewController(QObject *parent = nullptr);

    // The monospaced system font, medium, at the regular size; made once.
    static const QFont &editorFont();

    void setSampleViewController(TSLTextFilterSampleViewController *sample);
    // The filter shown, a copy of the one selected; null for none.
    TSTextFilterPtr currentTextFilter() const { return m_currentTextFilter; }
    void setCurrentTextFilter(const TSTextFilterPtr &filter);
    bool isEdited() const { return m_isEdited; }
    const std::optional<PLError> &lastPatternError() const { return m_lastPatternError; }

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *notesField() const { return m_notesField; }
    QLineEdit *patternField() const { return m_patternField; }
    QLineEdit *replacementField() const { return m_replacementField; }
    QCheckBox *replaceSwitch() const { return m_replaceSwitch; }
    QLabel *validityTextField() const { return m_validityTextField; }
    QToolButton *patternPickerButton() const { return m_patternPickerButton; }
    QToolButton *replacementPickerButton() const { return m_replacementPickerButton; }
    // The pattern field's error highlight: the range tinted, none without one.
    std::optional<VLRange> patternErrorHighlight() const { return m_patternErrorHighlight; }

    bool patternIsValid();
    void validatePatternUI();
    void validateReplacementUIWithReadonly(bool readonly);
    // True when there was nothing to save or it was saved; false while the pattern is invalid.
    bool commitEditing();
    // What a field's change does: the pattern validates (and saves when valid); the others save.
    void controlTextDidChange(QLineEdit *field);
    void replaceAction();

    // The pickers: where their choice goes is taken when they open.
    void preparePatternPicker();
    void prepareReplacementPicker();
    int numberOfReplacementPatterns() const;
    void patternViewControllerDidSelectString(const QString &pattern);
    void charactersViewControllerDidSelectString(const QString &string);
    // The pattern picker's sections (title, then pattern and description pairs) and the replacement characters.
    static QList<std::pair<QString, QList<std::pair<QString, QString>>>> patternSections();
    static QStringList replacementCharacters();
    // "Group 1" … with "$1" …, then the characters.
    QList<std::pair<QString, QString>> replacementChoices() const;

signals:
    void editedChanged(bool edited);

protected:
    void loadView() override;

private:
    void updateUIForFilter(const TSTextFilterPtr &filter);
    void updateValuesOfCurrentTextFilter();
    void setIsEdited(bool edited);
    void setPatternErrorHighlight(std::optional<VLRange> range);
    void showPatternPicker();
    void showReplacementPicker();

    bool m_isEdited = false;
    TSTextFilterPtr m_currentTextFilter;
    TSTextFilterPtr m_unchangedTextFilter;
    std::optional<PLError> m_lastPatternError;
    std::optional<VLRange> m_patternErrorHighlight;
    QPointer<TSLTextFilterSampleViewController> m_sampleViewController;
    VLRange m_patternEditRange = VLNotFoundRange;
    VLRange m_replacementEditRange = VLNotFoundRange;

    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_notesField = nullptr;
    QWidget *m_validityStackView = nullptr;
    QLabel *m_validityImageView = nullptr;
    QLabel *m_validityTextField = nullptr;
    QLineEdit *m_patternField = nullptr;
    QToolButton *m_patternPickerButton = nullptr;
    QCheckBox *m_replaceSwitch = nullptr;
    QLineEdit *m_replacementField = nullptr;
    QToolButton *m_replacementPickerButton = nullptr;
};
