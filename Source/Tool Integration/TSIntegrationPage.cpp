/*
 * Builds a grid with one row for each tool the window lists, followed by the tools the user sets
 * up by hand. Buttons do no work themselves: a click emits call() with an operation and its
 * argument, and the row changes when a mark function is called later. m_rows ties a tool's
 * identifier to its label and buttons, so a row has to be added before it can be marked.
 */
#include "TSIntegrationPage.h"

#include "TSIntegrationConfigurationLines.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

namespace {

// The window shows the two Git tools and the two Bazaar tools as separate rows, while
// prettyNameForTool gives both of a pair the same name; they get titles of their own here, and the
// other tools fall back to the pretty name.
QString integrationPageToolTitle(const QString &tool)
{
    if (tool == QLatin1String("git-default"))
        return QStringLiteral("Git: default diff and merge tool");
    if (tool == QLatin1String("git-normal"))
        return QStringLiteral("Git: tool named Tessellarium");
    if (tool == QLatin1String("bzr-diff"))
        return QStringLiteral("Bazaar: bzr diff");
    if (tool == QLatin1String("bzr-tsdiff"))
        return QStringLiteral("Bazaar: bzr tsdiff command");
    if (tool == QLatin1String("tsdiff"))
        return QStringLiteral("tsdiff command line tool");
    return TSIntegrationTools::prettyNameForTool(tool);
}

} // namespace

TSIntegrationPage::TSIntegrationPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setColumnStretch(1, 1);
    for (const QString &tool : TSIntegrationTools::windowTools())
        addRow(tool);
    for (const TSIntegrationConfigurationLines &tool : TSIntegrationConfigurationLines::uncheckedTools())
        addLinesRow(tool);
}

void TSIntegrationPage::addRow(const QString &tool)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    // Read before any widget of this row is added, since adding one raises the count.
    const int line = grid->rowCount();
    Row row;
    row.state = new QLabel(QStringLiteral("Checking…"), this);
    row.state->setObjectName(QStringLiteral("state-") + tool);
    grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(integrationPageToolTitle(tool).toHtmlEscaped()), this),
                    line, 0);
    grid->addWidget(row.state, line, 1);
    // The outer lambda may capture by reference because it is used only inside this call. The
    // click handler outlives it and so holds copies of the operation and the tool. Install on the
    // lldb row emits "runScript:", a newline and "lldb".
    const auto addButton = [&](const QString &title, const QString &operation, int column) {
        auto *button = new QPushButton(title, this);
        button->setObjectName(operation + tool);
        // No button is offered while the state still reads "Checking…"; mark shows the fitting
        // ones.
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, operation, tool] { emit call(operation + u'\n' + tool); });
        grid->addWidget(button, line, column);
        return button;
    };
    row.install = addButton(QStringLiteral("Install"), QStringLiteral("runScript:"), 2);
    row.update = addButton(QStringLiteral("Update"), QStringLiteral("runUpdateScript:"), 3);
    row.remove = addButton(QStringLiteral("Remove"), QStringLiteral("runUninstallScript:"), 4);
    m_rows.insert(tool, row);
}

// A tool set up by hand: the lines to add, and a button that opens the file.
void TSIntegrationPage::addLinesRow(const TSIntegrationConfigurationLines &tool)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int line = grid->rowCount();
    grid->addWidget(
        new QLabel(QStringLiteral("<b>%1</b>").arg(TSIntegrationTools::prettyNameForTool(tool.tool).toHtmlEscaped()),
                   this),
        line, 0);
    grid->addWidget(new QLabel(QStringLiteral("Add these lines to %1:").arg(tool.file), this), line, 1);
    auto *open = new QPushButton(QStringLiteral("Open %1").arg(tool.file), this);
    open->setObjectName(QStringLiteral("openPath:") + tool.tool);
    // The file name is copied into the handler, since the tool is a reference that need not
    // outlive the constructor's loop.
    connect(open, &QPushButton::clicked, this,
            [this, file = tool.file] { emit call(QStringLiteral("openPath:\n") + file); });
    // Spans columns 2 to 4, the place of the three buttons in the rows above.
    grid->addWidget(open, line, 2, 1, 3);
    auto *lines = new QPlainTextEdit(tool.lines, this);
    lines->setObjectName(QStringLiteral("lines-") + tool.tool);
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every line shows whole: a line cut off or scrolled away would be copied wrong.
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(lines->font());
    int widest = 0;
    for (const QString &text : tool.lines.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Frame and document margin count on both sides, and one average character is added as slack.
    // With a frame of 1, a document margin of 4 and a character of 8 pixels this gives 2 * (1 + 4)
    // + 8 = 18.
    const int margins
        = 2 * (lines->frameWidth() + int(lines->document()->documentMargin())) + metrics.averageCharWidth();
    lines->setMinimumWidth(widest + margins);
    // The height counts newlines, not pieces of text, so each line has to end in one: "a\nb\n"
    // gets two line heights. Scroll bars are off, which makes this size the only way to see the
    // text whole.
    lines->setFixedHeight(metrics.lineSpacing() * int(tool.lines.count(u'\n')) + margins);
    grid->addWidget(lines, line + 1, 0, 1, 5);
}

void TSIntegrationPage::mark(const QString &tool, TSIntegrationTools::Mark mark)
{
    // A tool without a row, such as one set up by hand, is ignored.
    const auto found = m_rows.constFind(tool);
    if (found == m_rows.cend())
        return;
    using TSIntegrationTools::Mark;
    static const QHash<int, QString> texts{
        {int(Mark::Installed), QStringLiteral("Installed")},
        {int(Mark::Outdated), QStringLiteral("Needs an update")},
        {int(Mark::MissingSystemRequirements), QStringLiteral("Cannot be installed on this system")},
        {int(Mark::Uninstalled), QStringLiteral("Not installed")},
    };
    found->state->setText(texts.value(int(mark)));
    // At most two buttons show: Install alone when uninstalled, Update with Remove when outdated,
    // Remove alone when installed. With system requirements missing none is left.
    found->install->setVisible(mark == Mark::Uninstalled);
    found->update->setVisible(mark == Mark::Outdated);
    found->remove->setVisible(mark == Mark::Installed || mark == Mark::Outdated);
}

void TSIntegrationPage::markAsNotOffered(const QString &tool)
{
    const auto found = m_rows.constFind(tool);
    if (found == m_rows.cend())
        return;
    // This text lasts until the next mark call for the tool, which sets text and buttons anew.
    found->state->setText(QStringLiteral("Not available"));
    for (QPushButton *button : {found->install, found->update, found->remove})
        button->hide();
}

QString TSIntegrationPage::stateText(const QString &tool) const
{
    const auto found = m_rows.constFind(tool);
    return found == m_rows.cend() ? QString() : found->state->text();
}
