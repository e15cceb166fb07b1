/*
 * Builds a dialog that collects a name, an expression and a switch, and hands them back as one
 * pattern on Save. Each change of the expression field goes to compileExpression, which updates
 * m_regex and m_patternError and then refreshes the validity row, the Save button and the path
 * test from them. m_regex holds the last expression that compiled, while m_patternError describes
 * the current text, so the two can belong to different texts. The path test reports through
 * showMatchState, whether it was started by typing, by a drop or by opening the test section.
 */
#include "FolderIgnorePatternEditor.h"

#include "TSIgnoredNameRegex.h"
#include "TSLSymbolImage.h"
#include "TSRegularExpressionImprovedError.h"
#include "VLRange.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kEditorMargin = 20;
static constexpr int kRegexSectionMinimumHeight = 54;
static constexpr int kMatchSymbolSize = 34;

FolderIgnorePatternEditor::FolderIgnorePatternEditor(const std::optional<FolderIgnorePattern> &pattern, QWidget *parent)
    : QDialog(parent)
    , m_pattern(pattern)
    , m_nameField(new QLineEdit(this))
    , m_regexField(new QLineEdit(this))
    , m_validityLabel(new QLabel(this))
    , m_enabledBox(new QCheckBox(tr("Enabled"), this))
    , m_testingDisclosure(new QToolButton(this))
    , m_saveButton(new QPushButton(tr("Save"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(pattern ? tr("Edit Pattern") : tr("Add Pattern"));
    auto *form = new QWidget(this);
    form->setFixedWidth(FormWidth);
    // The tint is set as the palette's Window colour, which a plain child widget paints only when
    // it fills its own background.
    form->setAutoFillBackground(true);
    QPalette tinted = form->palette();
    QColor green(Qt::green);
    green.setAlphaF(0.05f);
    tinted.setColor(QPalette::Window, green);
    form->setPalette(tinted);

    m_nameField->setPlaceholderText(tr("Enter a name"));
    m_regexField->setPlaceholderText(tr("Enter a regex pattern"));
    QFont regexFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    regexFont.setBold(true);
    m_regexField->setFont(regexFont);
    // The validity texts carry coloured spans, so user text must be HTML-escaped before it goes
    // in; errorText does this.
    m_validityLabel->setTextFormat(Qt::RichText);
    m_validityLabel->setWordWrap(true);
    m_validityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *formLayout = new QVBoxLayout(form);
    auto *patternBox = new QGroupBox(tr("Pattern"), form);
    auto *patternLayout = new QFormLayout(patternBox);
    patternLayout->addRow(QStringLiteral("<b>%1</b>").arg(tr("Name")), m_nameField);
    formLayout->addWidget(patternBox);
    auto *regexSection = new QWidget(form);
    regexSection->setMinimumHeight(kRegexSectionMinimumHeight);
    auto *regexLayout = new QFormLayout(regexSection);
    regexLayout->addRow(QStringLiteral("<b>%1</b>").arg(tr("Regular Expression")), m_regexField);
    regexLayout->addRow(m_validityLabel);
    formLayout->addWidget(regexSection, 0, Qt::AlignTop);
    auto *explanation = new QLabel(tr("This expression will be used to match file paths (not file names)."), form);
    explanation->setWordWrap(true);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    formLayout->addWidget(explanation);
    formLayout->addWidget(m_enabledBox);
    m_testingDisclosure->setText(tr("Pattern Testing"));
    m_testingDisclosure->setCheckable(true);
    m_testingDisclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_testingDisclosure->setArrowType(Qt::RightArrow);
    m_testingDisclosure->setAutoRaise(true);
    formLayout->addWidget(m_testingDisclosure);
    // makeTestArea creates m_pathField, so it has to run before the connections below and before
    // the first compileExpression, which reads that field through updateMatchState.
    formLayout->addWidget(makeTestArea());

    for (QPushButton *button : {m_cancelButton, m_saveButton})
        button->setMinimumWidth(MinimumButtonWidth);
    // Return triggers Save. Cancel gives up autoDefault because a focused autoDefault button in a
    // dialog would otherwise take over the Return key.
    m_saveButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kEditorMargin, kEditorMargin, kEditorMargin, kEditorMargin);
    layout->addWidget(form);
    layout->addLayout(buttons);

    connect(m_regexField, &QLineEdit::textChanged, this, &FolderIgnorePatternEditor::compileExpression);
    connect(m_nameField, &QLineEdit::textChanged, this, &FolderIgnorePatternEditor::updateSaveButton);
    connect(m_pathField, &QLineEdit::textChanged, this, &FolderIgnorePatternEditor::updateMatchState);
    connect(m_testingDisclosure, &QToolButton::toggled, this, [this](bool expanded) {
        m_testingDisclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_testArea->setVisible(expanded);
        // Clearing the field refreshes the match only if it held text, since textChanged is not
        // emitted for an unchanged value; the next line therefore resets the indicator itself.
        m_pathField->clear();
        showMatchState(MatchState::none);
        adjustSize();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &FolderIgnorePatternEditor::savePattern);

    // Loading the pattern compiles its expression at once.
    m_nameField->setText(pattern ? pattern->name : QString());
    m_enabledBox->setChecked(pattern ? pattern->isEnabled : true);
    m_regexField->setText(pattern ? pattern->regexString : QString());
    // Setting an empty expression on the empty field emits no textChanged. This direct call gives
    // a new pattern its starting state: Save off, switch greyed out although checked, and no
    // validity text.
    compileExpression(m_regexField->text());
}

FolderIgnorePatternEditor::~FolderIgnorePatternEditor() = default;

QWidget *FolderIgnorePatternEditor::makeTestArea()
{
    m_testArea = new QWidget(this);
    m_testArea->setAcceptDrops(true);
    // The drag and drop events of the plain test widget are handled in eventFilter, so no subclass
    // is needed for it.
    m_testArea->installEventFilter(this);
    m_pathField = new QLineEdit(m_testArea);
    m_pathField->setPlaceholderText(tr("Drop a file or folder or enter a path"));
    m_pathField->setAlignment(Qt::AlignRight);
    m_matchIndicator = new QLabel(m_testArea);
    m_matchIndicator->setFixedSize(kMatchSymbolSize, kMatchSymbolSize);
    m_matchIndicator->setAlignment(Qt::AlignCenter);
    m_matchErrorLabel = new QLabel(m_testArea);
    m_matchErrorLabel->setWordWrap(true);
    m_matchErrorLabel->hide();
    auto *hint = new QLabel(tr("Test your expression by dropping a file or folder or by entering a path."), m_testArea);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QVBoxLayout(m_testArea);
    auto *pathForm = new QFormLayout;
    pathForm->addRow(QStringLiteral("<b>%1</b>").arg(tr("Path")), m_pathField);
    layout->addLayout(pathForm);
    layout->addWidget(m_matchIndicator, 0, Qt::AlignHCenter);
    layout->addWidget(m_matchErrorLabel);
    layout->addWidget(hint);
    // Hidden explicitly, so that showing the dialog does not reveal the area before the disclosure
    // button is toggled.
    m_testArea->hide();
    // Needs the indicator and the error label created above, because showMatchState writes to
    // both.
    showMatchState(MatchState::none);
    return m_testArea;
}

// Starts with the escaped description and appends the expression in three pieces when the error
// carries a usable range. For "ab(c" with location 2 and length 1, the pieces are a dimmed "ab", a
// "(" on red and a dimmed "c".
QString FolderIgnorePatternEditor::errorText(const PLError &error, const QString &regexString)
{
    const QString secondary = QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText).name();
    QString text = error.localizedDescription().toHtmlEscaped();
    const QVariant rangeValue = error.userInfo().value(TSRegularExpressionErrorRangeKey);
    if (!rangeValue.canConvert<VLRange>())
        return text;
    const VLRange range = rangeValue.value<VLRange>();
    // The range is checked against this very string before it is cut; without a usable range the
    // description stands alone.
    if (range.isNotFound() || !VLRangeLiesIn(range, size_t(regexString.size())))
        return text;
    const auto mono = [](const QString &part, const QString &style) {
        // Both places are filled in one pass, so an expression that itself contains "%1" is shown
        // as typed. Escaping keeps a "<", as in a named group, from being read as a tag.
        return QStringLiteral("<span style=\"font-family: monospace; font-weight: bold; %1\">%2</span>")
            .arg(style, part.toHtmlEscaped());
    };
    text += QStringLiteral(": ");
    text += mono(regexString.left(range.location), QStringLiteral("color: %1;").arg(secondary));
    text += mono(regexString.mid(range.location, range.length),
                 QStringLiteral("background-color: rgba(255, 59, 48, 84);"));
    text += mono(regexString.mid(range.end()), QStringLiteral("color: %1;").arg(secondary));
    return text;
}

// Empty text clears the error but leaves m_regex alone, and so does text that fails to compile.
// After "a" and then "a(", the error belongs to "a(" while the path test still uses "a". The
// refreshes at the end read the error and m_regex, so they must come after both are settled.
void FolderIgnorePatternEditor::compileExpression(const QString &text)
{
    if (text.isEmpty()) {
        m_patternError.reset();
    } else {
        PLError error;
        // This first compilation supplies the detailed error for the validity row, which is why
        // the second one below is given no error to fill.
        if (regularExpressionWithPatternString(text, TSRegularExpression::CaseInsensitive, &error)) {
            // The test matches the way the folder scan does, with its time limit.
            m_regex = TSIgnoredNameRegex::compile(text, nullptr);
            m_patternError.reset();
        } else {
            qWarning("Error creating regular expression: %s", qUtf8Printable(error.localizedDescription()));
            m_patternError = error;
        }
    }
    // Follows the last compiled expression, not the current text, so the switch stays usable while
    // a once valid expression is being retyped.
    m_enabledBox->setEnabled(m_regex != nullptr);
    updateValidity();
    updateSaveButton();
    updateMatchState();
}

void FolderIgnorePatternEditor::updateValidity()
{
    const int symbolSize = fontMetrics().height();
    // The error is tested first because a faulty text is also non-empty and would otherwise be
    // shown as valid.
    if (m_patternError) {
        const QString symbol = QStringLiteral("<span style=\"color: #ff3b30;\">⚠</span> ");
        m_validityLabel->setText(symbol + errorText(*m_patternError, m_regexField->text()));
    } else if (!m_regexField->text().isEmpty()) {
        m_validityLabel->setText(QStringLiteral("<span style=\"color: #28cd41;\">✔</span> %1").arg(tr("Valid")));
    } else {
        m_validityLabel->clear();
    }
    // Keeps the row at least one text line high, so that it does not collapse when the label is
    // cleared.
    m_validityLabel->setMinimumHeight(symbolSize);
}

// Emptiness has to be tested separately from the error, since compileExpression records no error
// for an empty expression.
void FolderIgnorePatternEditor::updateSaveButton()
{
    m_saveButton->setEnabled(!m_nameField->text().isEmpty() && !m_regexField->text().isEmpty() && !m_patternError);
}

void FolderIgnorePatternEditor::updateMatchState()
{
    // Dropped before each attempt, so that a message from an earlier path is not shown with the
    // new result.
    m_matchErrorText.clear();
    const QString path = m_pathField->text();
    if (!m_regex || path.isEmpty()) {
        showMatchState(MatchState::none);
        return;
    }
    PLError error;
    // False can mean no match or a failed attempt; a non-zero error code tells them apart. A
    // failed attempt still shows the notMatched symbol, with the reason in the label beneath.
    const bool found = m_regex->isFoundIn(path, &error);
    if (!found && error.code() != 0)
        m_matchErrorText = tr("The expression could not be tried on this path: %1").arg(error.localizedDescription());
    showMatchState(found ? MatchState::matched : MatchState::notMatched);
}

void FolderIgnorePatternEditor::showMatchState(MatchState state)
{
    m_matchState = state;
    struct Look
    {
        const char *symbol;
        QColor color;
    };
    const QColor accent = palette().color(QPalette::Highlight);
    const Look look = state == MatchState::dropping ? Look{"doc.viewfinder.fill", accent}
        : state == MatchState::matched              ? Look{"checkmark.diamond.fill", QColor(0x28, 0xcd, 0x41)}
        : state == MatchState::notMatched           ? Look{"xmark.octagon.fill", QColor(0xff, 0x3b, 0x30)}
                                          : Look{"doc.viewfinder", palette().color(QPalette::PlaceholderText)};
    // The symbol is 2 pixels smaller than the fixed indicator, 32 in 34, which leaves one pixel on
    // each side for the border drawn while dropping.
    m_matchIndicator->setPixmap(
        TSLSymbolImage::pixmapForSymbol(QLatin1String(look.symbol), kMatchSymbolSize - 2, look.color));
    m_matchIndicator->setStyleSheet(state == MatchState::dropping
                                        ? QStringLiteral("border: 1px solid palette(highlight); border-radius: 6px;")
                                        : QString());
    m_matchErrorLabel->setText(m_matchErrorText);
    m_matchErrorLabel->setVisible(!m_matchErrorText.isEmpty());
}

void FolderIgnorePatternEditor::setDropAreaActive(bool active)
{
    showMatchState(active ? MatchState::dropping : MatchState::none);
}

void FolderIgnorePatternEditor::dropFileURLs(const QList<QUrl> &urls)
{
    // Must precede setText: the new path starts a match through textChanged, and resetting the
    // indicator afterwards would wipe out its result.
    setDropAreaActive(false);
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        QString path = url.toLocalFile();
        // A folder URL may end in a slash: "/tmp/dir/" is tested as "/tmp/dir". The length check
        // keeps the root "/" from becoming empty.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        m_pathField->setText(path);
        return;
    }
}

// Takes over drag enter, leave and drop for the test area and passes everything else to QDialog. A
// drag without URLs is consumed but not accepted, and the indicator stays as it was.
bool FolderIgnorePatternEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_testArea)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            setDropAreaActive(true);
        }
        return true;
    }
    case QEvent::DragLeave:
        setDropAreaActive(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        drop->acceptProposedAction();
        dropFileURLs(drop->mimeData()->urls());
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void FolderIgnorePatternEditor::savePattern()
{
    // The button's state stands for the whole rule in updateSaveButton, so nothing is saved while
    // the name or expression is empty or faulty.
    if (!m_saveButton->isEnabled())
        return;
    // Starting from the edited pattern keeps its id, by which the caller finds the row to replace;
    // only a new pattern gets a freshly made one.
    FolderIgnorePattern saved = m_pattern.value_or(FolderIgnorePattern::make({}, {}, true));
    saved.name = m_nameField->text();
    saved.isEnabled = m_enabledBox->isChecked();
    saved.regexString = m_regexField->text();
    // Has to be set before accept, because slots connected to accepted read savedPattern at that
    // moment.
    m_savedPattern = saved;
    accept();
}
