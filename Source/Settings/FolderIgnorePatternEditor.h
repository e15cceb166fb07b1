#pragma once

#include "FolderIgnorePattern.h"
#include "PLError.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSIgnoredNameRegex;

// The sheet in which one folder ignore pattern is made or edited: name,
// expression and switch. The expression is checked at every keystroke
// ("Valid", or a readable error with its faulty part marked); "Pattern
// Testing" tries the last expression that compiled on a path typed or
// dropped, ignoring case, over the whole path. Save hands back the pattern;
// Cancel hands back nothing. It never touches the settings. Main thread.
class FolderIgnorePatternEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FormWidth = 460;
    static constexpr int MinimumButtonWidth = 72;

    enum class MatchState { none = 0, dropping = 1, matched = 2, notMatched = 3 };

    // None makes a new pattern, switched on.
    explicit FolderIgnorePatternEditor(const std::optional<FolderIgnorePattern> &pattern, QWidget *parent = nullptr);
    ~FolderIgnorePatternEditor() override;

    // The pattern Save made: a new one (fresh id), or the edited one with its id.
    const std::optional<FolderIgnorePattern> &savedPattern() const { return m_savedPattern; }

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *regexField() const { return m_regexField; }
    QCheckBox *enabledBox() const { return m_enabledBox; }
    QLabel *validityLabel() const { return m_validityLabel; }
    QToolButton *testingDisclosure() const { return m_testingDisclosure; }
    QLineEdit *pathField() const { return m_pathField; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    const std::optional<PLError> &patternError() const { return m_patternError; }
    MatchState matchState() const { return m_matchState; }
    // Why the last test gave no answer (the expression ran out of time), or empty.
    QString matchErrorText() const { return m_matchErrorText; }
    // The validity row's text as rich text: the error's description and, when
    // the error places itself, the expression with its faulty part on red.
    static QString errorText(const PLError &error, const QString &regexString);

    // A drop of file URLs on the test area; the first local file's path is tested.
    void dropFileURLs(const QList<QUrl> &urls);
    void setDropAreaActive(bool active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTestArea();
    void compileExpression(const QString &text);
    void updateValidity();
    void updateMatchState();
    void updateSaveButton();
    void showMatchState(MatchState state);
    void savePattern();

    std::optional<FolderIgnorePattern> m_pattern;
    std::optional<FolderIgnorePattern> m_savedPattern;
    std::shared_ptr<const TSIgnoredNameRegex> m_regex;
    std::optional<PLError> m_patternError;
    MatchState m_matchState = MatchState::none;
    QString m_matchErrorText;

    QLineEdit *m_nameField;
    QLineEdit *m_regexField;
    QLabel *m_validityLabel;
    QCheckBox *m_enabledBox;
    QToolButton *m_testingDisclosure;
    QWidget *m_testArea = nullptr;
    QLineEdit *m_pathField = nullptr;
    QLabel *m_matchIndicator = nullptr;
    QLabel *m_matchErrorLabel = nullptr;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};
