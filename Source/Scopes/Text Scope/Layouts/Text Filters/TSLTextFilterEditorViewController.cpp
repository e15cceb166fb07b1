/*
 * Connects a form of text fields to a working copy of the selected text filter. A selection change
 * fills the fields from a fresh copy; a user's edit sets the edited flag and then tries to commit,
 * which compiles the pattern, writes all fields into the copy and hands it to the filter manager.
 * An edit made while the pattern does not compile stays pending in the fields until a later commit
 * succeeds. The picker menus join the same path: they note the target range before opening, insert
 * the chosen string and report it as an edit.
 */
#include "TSLTextFilterEditorViewController.h"

#include "TSLSymbolImage.h"
#include "TSLTextFilterSampleViewController.h"
#include "TSLTextFiltersSidebarViewController.h"
#include "TSPropertyListReader.h"
#include "TSRegularExpressionImprovedError.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilterManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextCharFormat>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

static constexpr int kValidityIconSize = 14;

TSLTextFilterEditorViewController::TSLTextFilterEditorViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLTextFilterEditorViewController::setSampleViewController(TSLTextFilterSampleViewController *sample)
{
    // Held weakly, so the pattern validation checks it for null before enabling or disabling the
    // sample.
    m_sampleViewController = sample;
}

const QFont &TSLTextFilterEditorViewController::editorFont()
{
    // Built on the first call and kept, so a later change of the system fonts does not reach it.
    // The point size comes from the general font because the fixed font may have a different one.
    static const QFont font = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
        fixed.setWeight(QFont::Medium);
        return fixed;
    }();
    return font;
}

void TSLTextFilterEditorViewController::loadView()
{
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    m_nameField = new QLineEdit;
    m_notesField = new QLineEdit;
    m_patternField = new QLineEdit;
    m_replacementField = new QLineEdit;
    m_patternField->setFont(editorFont());
    m_replacementField->setFont(editorFont());
    m_replaceSwitch = new QCheckBox(tr("Replace with"));

    // A tool button shows just its icon by default and falls back to the text when the icon is
    // null, so the braces appear only if the symbol cannot be had.
    const auto pickerButton = [](const QString &toolTip) {
        auto *button = new QToolButton;
        button->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("ellipsis.curlybraces")));
        button->setText(QStringLiteral("{…}"));
        button->setToolTip(toolTip);
        return button;
    };
    m_patternPickerButton = pickerButton(tr("Insert a Pattern"));
    m_replacementPickerButton = pickerButton(tr("Insert a Group or Character"));
    auto *patternRow = new QHBoxLayout;
    patternRow->addWidget(m_patternField, 1);
    patternRow->addWidget(m_patternPickerButton);
    auto *replacementRow = new QHBoxLayout;
    replacementRow->addWidget(m_replacementField, 1);
    replacementRow->addWidget(m_replacementPickerButton);

    m_validityStackView = new QWidget;
    auto *validity = new QHBoxLayout(m_validityStackView);
    validity->setContentsMargins(0, 0, 0, 0);
    m_validityImageView = new QLabel;
    m_validityTextField = new QLabel;
    m_validityTextField->setWordWrap(true);
    validity->addWidget(m_validityImageView);
    validity->addWidget(m_validityTextField, 1);
    auto *help = new QToolButton;
    help->setText(QStringLiteral("?"));
    help->setToolTip(tr("Regular Expression Documentation"));
    validity->addWidget(help);

    form->addRow(tr("Name"), m_nameField);
    form->addRow(tr("Notes"), m_notesField);
    form->addRow(tr("Pattern"), patternRow);
    form->addRow(QString(), m_validityStackView);
    form->addRow(m_replaceSwitch, replacementRow);
    setView(view);

    // textEdited fires for the user's typing but not for setText, so filling the fields from a
    // filter never counts as an edit. Code that inserts text itself has to call
    // controlTextDidChange.
    for (QLineEdit *field : {m_nameField, m_notesField, m_patternField, m_replacementField})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    // clicked, unlike toggled, is not sent by setChecked, so showing a filter does not run the
    // action.
    connect(m_replaceSwitch, &QCheckBox::clicked, this, &TSLTextFilterEditorViewController::replaceAction);
    connect(m_patternPickerButton, &QToolButton::clicked, this, &TSLTextFilterEditorViewController::showPatternPicker);
    connect(m_replacementPickerButton, &QToolButton::clicked, this,
            &TSLTextFilterEditorViewController::showReplacementPicker);
    connect(help, &QToolButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(RegularExpressionGuideURL)); });
    connect(&TSLTextFiltersWindowSelection::defaultCenter(), &TSLTextFiltersWindowSelection::selectionDidChange, this,
            &TSLTextFilterEditorViewController::setCurrentTextFilter);
    // No filter is shown yet, so the form starts without a validity mark and read-only; the first
    // selected user filter unlocks it.
    validatePatternUI();
    validateReplacementUIWithReadonly(true);
}

void TSLTextFilterEditorViewController::setCurrentTextFilter(const TSTextFilterPtr &filter)
{
    // Loads the view if needed, since the steps below write straight to its widgets. The edited
    // flag must be cleared before the pattern is validated, because validation commits a valid
    // pattern and would otherwise save the new filter as if the user had changed it.
    view();
    // Edits of the filter shown before that were never valid are dropped.
    m_isEdited = false;
    // The editor works on a copy: the manager then reports the stored version as
    // the previous one, so the first edit already counts as a change.
    m_currentTextFilter = filter ? filter->copy() : nullptr;
    m_unchangedTextFilter = filter ? filter->copy() : nullptr;
    updateUIForFilter(m_currentTextFilter);
    setPatternErrorHighlight(std::nullopt);
    validatePatternUI();
    // Comes after the fields are filled, because the replacement field's enabled state is read
    // from the switch. No filter at all is treated like a preset.
    validateReplacementUIWithReadonly(!m_currentTextFilter || m_currentTextFilter->isPreset());
    setIsEdited(false);
}

void TSLTextFilterEditorViewController::updateUIForFilter(const TSTextFilterPtr &filter)
{
    // Null for no filter and for a filter of another kind; either way the pattern and replacement
    // show empty and the switch is off.
    const auto regexFilter = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(filter);
    m_nameField->setText(filter ? filter->name() : QString());
    m_notesField->setText(filter ? filter->notes() : QString());
    m_validityStackView->setVisible(!filter || !filter->isPreset());
    m_patternField->setText(regexFilter ? regexFilter->regex().pattern() : QString());
    const QString replacement = regexFilter ? regexFilter->replaceTemplate() : QString();
    m_replacementField->setText(replacement);
    // The switch has no stored value of its own and is derived from the template. A filter saved
    // with the switch on but an empty replacement therefore comes back with it off.
    m_replaceSwitch->setChecked(regexFilter && !replacement.isEmpty());
}

void TSLTextFilterEditorViewController::validateReplacementUIWithReadonly(bool readonly)
{
    // Read-only rather than disabled, so a preset's text can still be selected and copied. The
    // replacement field is in addition disabled whenever the switch is off, in both modes.
    for (QLineEdit *field : {m_nameField, m_notesField, m_patternField, m_replacementField})
        field->setReadOnly(readonly);
    m_replaceSwitch->setEnabled(!readonly);
    m_patternPickerButton->setEnabled(!readonly);
    m_replacementPickerButton->setEnabled(!readonly);
    m_replacementField->setEnabled(m_replaceSwitch->isChecked());
}

bool TSLTextFilterEditorViewController::patternIsValid()
{
    PLError error;
    // Compiles the text now in the field, not the saved pattern. The error is kept for the
    // validity message and cleared again as soon as a compile succeeds.
    const bool compiled = regularExpressionWithPatternString(m_patternField->text(), &error).has_value();
    m_lastPatternError = compiled ? std::nullopt : std::optional<PLError>(error);
    return compiled;
}

void TSLTextFilterEditorViewController::setPatternErrorHighlight(std::optional<VLRange> range)
{
    m_patternErrorHighlight = range;
    // A line edit takes formats only as input-method attributes.
    QList<QInputMethodEvent::Attribute> attributes;
    if (range) {
        QTextCharFormat tint;
        QColor red(Qt::red);
        red.setAlphaF(0.5);
        tint.setBackground(red);
        const int cursor = m_patternField->cursorPosition();
        // The start of a format attribute counts from the cursor, not from the beginning of the
        // text: a range at 3 with the cursor at 7 is sent as -4.
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, int(range->location) - cursor,
                                                   int(range->length), tint);
    }
    // The event carries no text, so the field's content stays as it is. Its attributes replace the
    // earlier ones, which is why an empty list removes the tint.
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(m_patternField, &event);
}

void TSLTextFilterEditorViewController::validatePatternUI()
{
    const QString pattern = m_patternField->text();
    // An empty pattern gets neither mark, and the return comes before the commit, so clearing the
    // field saves nothing by itself.
    if (pattern.isEmpty()) {
        m_validityImageView->clear();
        m_validityTextField->clear();
        return;
    }
    if (patternIsValid()) {
        m_validityImageView->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("checkmark.seal.fill"),
                                                                       kValidityIconSize, QColor(Qt::darkGreen)));
        m_validityImageView->setAccessibleName(tr("valid"));
        m_validityTextField->setText(tr("Valid"));
        setPatternErrorHighlight(std::nullopt);
        // Saves the pending edits, including those made in other fields while the pattern was
        // invalid. When a filter has just been selected the edited flag is off and this does
        // nothing.
        commitEditing();
        if (m_sampleViewController)
            m_sampleViewController->setEnabled(true);
        return;
    }
    if (m_sampleViewController)
        m_sampleViewController->setEnabled(false);
    m_validityImageView->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("exclamationmark.octagon.fill"),
                                                                   kValidityIconSize, QColor(Qt::red)));
    m_validityImageView->setAccessibleName(tr("invalid"));
    // Only errors of this domain bring a description worth showing and perhaps a range; others get
    // the general message below.
    if (m_lastPatternError && m_lastPatternError->domain() == TSUnicodeErrorDomain) {
        m_validityTextField->setText(m_lastPatternError->localizedDescription());
        const QVariant range = m_lastPatternError->userInfo().value(TSRegularExpressionErrorRangeKey);
        if (range.isValid()) {
            // The reported range is cut to the pattern so the tint cannot reach past the text. An
            // error at offset 5 of a five-character pattern leaves nothing to tint, and the
            // highlight is removed.
            const VLRange inside = VLIntersectionRange(range.value<VLRange>(), {0, VLInteger(pattern.size())}, false);
            setPatternErrorHighlight(inside.isNotFound() || inside.length == 0 ? std::nullopt
                                                                               : std::optional<VLRange>(inside));
        }
    } else {
        m_validityTextField->setText(tr("Pattern is invalid"));
    }
}

bool TSLTextFilterEditorViewController::commitEditing()
{
    if (!m_isEdited)
        return true;
    if (!patternIsValid())
        return false;
    // The flag goes down before the manager is called, so a commit triggered from within that
    // update returns at once. Listeners of editedChanged hear false before the copy holds the new
    // values.
    setIsEdited(false);
    updateValuesOfCurrentTextFilter();
    if (m_currentTextFilter)
        TSTextFilterManager::sharedTextFilterManager()->updateCustomFilter(m_currentTextFilter);
    return true;
}

void TSLTextFilterEditorViewController::updateValuesOfCurrentTextFilter()
{
    // Filters of another kind have no pattern to write to and are left untouched, name and notes
    // included.
    const auto filter = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(m_currentTextFilter);
    if (!filter)
        return;
    filter->setName(m_nameField->text());
    filter->setNotes(m_notesField->text());
    if (auto regex = regularExpressionWithPatternString(m_patternField->text(), nullptr))
        filter->setRegex(*regex);
    // Switching the replacement off saves an empty template, though the field keeps its text until
    // another filter is shown. Switching it on again before then restores that text.
    filter->setReplaceTemplate(m_replaceSwitch->isChecked() ? m_replacementField->text() : QString());
}

void TSLTextFilterEditorViewController::setIsEdited(bool edited)
{
    m_isEdited = edited;
    if (view()->window())
        view()->window()->setWindowModified(edited);
    // Sent on every call, even when the value is the same. A keystroke that leaves a valid pattern
    // sends true and then false.
    emit editedChanged(edited);
}

void TSLTextFilterEditorViewController::controlTextDidChange(QLineEdit *field)
{
    setIsEdited(true);
    // Validation does the commit itself when the pattern is valid. The other fields leave the
    // validity mark alone and commit directly, which still fails while the pattern does not
    // compile.
    if (field == m_patternField)
        validatePatternUI();
    else
        commitEditing();
}

void TSLTextFilterEditorViewController::replaceAction()
{
    setIsEdited(true);
    // The switch can be clicked only while the form is editable, so passing false changes nothing
    // but the replacement field's enabled state.
    validateReplacementUIWithReadonly(false);
    commitEditing();
}

int TSLTextFilterEditorViewController::numberOfReplacementPatterns() const
{
    const auto filter = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(m_currentTextFilter);
    // Counts the groups of the working copy, which follows the field only at a commit. While the
    // typed pattern is invalid, this is still the count of the last one committed.
    return filter ? filter->regex().captureGroupCount() : 0;
}

static VLRange fieldSelection(const QLineEdit *field)
{
    if (field->hasSelectedText())
        return {VLInteger(field->selectionStart()), VLInteger(field->selectionLength())};
    return {VLInteger(field->cursorPosition()), 0};
}

void TSLTextFilterEditorViewController::preparePatternPicker()
{
    // Taken before the menu opens, as the popup may take the focus and with it the user's
    // position. Without focus the choice is appended at the end.
    m_patternEditRange = m_patternField->hasFocus() ? fieldSelection(m_patternField)
                                                    : VLRange{VLInteger(m_patternField->text().size()), 0};
}

void TSLTextFilterEditorViewController::prepareReplacementPicker()
{
    // Unlike the pattern, a replacement field without focus yields no range, and the choice then
    // replaces its whole text.
    m_replacementEditRange = m_replacementField->hasFocus() ? fieldSelection(m_replacementField) : VLNotFoundRange;
}

// Replaces the range (cut to the text) of the field's text; where the string went.
static qsizetype replaceFieldRange(QLineEdit *field, VLRange range, const QString &string)
{
    QString text = field->text();
    // The text may have become shorter than the stored range expects. With text "abc" and a range
    // at 5 of length 2, the start becomes 3 and the length 0, so the string is appended. Callers
    // deal with a not-found range beforehand.
    const qsizetype at = std::min<qsizetype>(qsizetype(range.location), text.size());
    text.replace(at, std::min<qsizetype>(qsizetype(range.length), text.size() - at), string);
    field->setText(text);
    return at;
}

void TSLTextFilterEditorViewController::patternViewControllerDidSelectString(const QString &pattern)
{
    if (m_patternField->isReadOnly())
        return;
    if (m_patternEditRange.isNotFound()) {
        m_patternField->setText(pattern);
    } else {
        const qsizetype at = replaceFieldRange(m_patternField, m_patternEditRange, pattern);
        m_patternField->setFocus();
        // The inserted pattern stays selected, so typing, or a second choice from the picker,
        // replaces it instead of adding to it.
        m_patternField->setSelection(int(at), int(pattern.size()));
    }
    controlTextDidChange(m_patternField);
}

void TSLTextFilterEditorViewController::charactersViewControllerDidSelectString(const QString &string)
{
    if (m_replacementEditRange.isNotFound()) {
        m_replacementField->setText(string);
    } else {
        const qsizetype at = replaceFieldRange(m_replacementField, m_replacementEditRange, string);
        // The cursor goes behind the insertion so that typing continues after it.
        m_replacementField->setCursorPosition(int(at + string.size()));
    }
    controlTextDidChange(m_replacementField);
}

static QVariant readBundledPropertyList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return propertyListWithXMLData(file.readAll(), nullptr);
}

QList<std::pair<QString, QList<std::pair<QString, QString>>>> TSLTextFilterEditorViewController::patternSections()
{
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> sections;
    // Each section is a map of one title to a list, and each entry a map of one pattern to its
    // description. Only the first key is read, and empty maps are skipped because they have no
    // first key.
    for (const QVariant &section : readBundledPropertyList(PatternsResource).toList()) {
        const QVariantMap titled = section.toMap();
        if (titled.isEmpty())
            continue;
        QList<std::pair<QString, QString>> entries;
        for (const QVariant &entry : titled.first().toList()) {
            const QVariantMap pair = entry.toMap();
            if (!pair.isEmpty())
                entries.append({pair.firstKey(), pair.first().toString()});
        }
        sections.append({titled.firstKey(), entries});
    }
    return sections;
}

QStringList TSLTextFilterEditorViewController::replacementCharacters()
{
    return readBundledPropertyList(ReplacementCharactersResource).toStringList();
}

QList<std::pair<QString, QString>> TSLTextFilterEditorViewController::replacementChoices() const
{
    // Groups must come first, as the replacement menu places its separator by their count. A
    // pattern with two capture groups yields $1 and $2, followed by the characters.
    QList<std::pair<QString, QString>> choices;
    for (int group = 1; group <= numberOfReplacementPatterns(); ++group)
        choices.append({tr("Group %1").arg(group), QStringLiteral("$%1").arg(group)});
    for (const QString &character : replacementCharacters())
        choices.append({character, character});
    return choices;
}

void TSLTextFilterEditorViewController::showPatternPicker()
{
    preparePatternPicker();
    QMenu menu;
    for (const auto &[title, entries] : patternSections()) {
        menu.addSection(title);
        for (const auto &[pattern, description] : entries) {
            // A menu shows what follows the tab in its shortcut column, which lines up the
            // descriptions.
            QAction *item = menu.addAction(pattern + QStringLiteral("\t") + description);
            item->setFont(editorFont());
            connect(item, &QAction::triggered, this,
                    [this, pattern] { patternViewControllerDidSelectString(pattern); });
        }
    }
    // Blocks until the menu closes, so the menu can live on the stack; the chosen action's slot
    // has run by then.
    menu.exec(m_patternPickerButton->mapToGlobal(QPoint(0, m_patternPickerButton->height())));
}

void TSLTextFilterEditorViewController::showReplacementPicker()
{
    prepareReplacementPicker();
    QMenu menu;
    const int groups = numberOfReplacementPatterns();
    const QList<std::pair<QString, QString>> choices = replacementChoices();
    for (int index = 0; index < choices.size(); ++index) {
        // The index equals the group count at the first character, so the line falls between the
        // two kinds. Without groups there is nothing to separate.
        if (index == groups && groups > 0)
            menu.addSeparator();
        const QString inserted = choices.at(index).second;
        QAction *item = menu.addAction(choices.at(index).first);
        connect(item, &QAction::triggered, this,
                [this, inserted] { charactersViewControllerDidSelectString(inserted); });
    }
    menu.exec(m_replacementPickerButton->mapToGlobal(QPoint(0, m_replacementPickerButton->height())));
}
