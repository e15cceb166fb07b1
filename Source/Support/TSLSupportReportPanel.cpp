/*
 * Provides a small question-and-progress window in two parts: a model with the text, the options
 * and one waiting callback, and a dialog that lays them out again whenever the model emits
 * changed(). A button press goes to select() and from there to the callback, while Escape and
 * closing the window pass on an empty answer. Callers set the options first and then call
 * awaitSelection(), since a press before that finds no one waiting.
 */
#include "TSLSupportReportPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int SupportPanelMargin = 16;
constexpr int SupportPanelSpacing = 20;
constexpr int SupportPanelButtonSpacing = 6;

// Lays the model's content into `layout`, which must be empty; returns its option buttons in id order.
QList<QPushButton *> supportPanelFill(QVBoxLayout *layout, const TSLSupportReportModel &model,
                                      TSLSupportReportModel *target)
{
    auto *header = new QVBoxLayout;
    header->setSpacing(10);
    auto *title = new QLabel(model.title());
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setWordWrap(true);
    // Plain text keeps Qt from treating markup-like characters in the title as formatting.
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title);
    if (!model.message().isEmpty()) {
        auto *message = new QLabel(model.message());
        message->setWordWrap(true);
        message->setTextFormat(Qt::PlainText);
        header->addWidget(message);
    }
    layout->addLayout(header);
    layout->addStretch(1);
    // An unset list means progress; a set but empty list would still take the branch below and
    // show no buttons.
    if (!model.options()) {
        auto *spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        layout->addWidget(spinner);
        layout->addStretch(1);
        return {};
    }
    QList<QPushButton *> made;
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(SupportPanelButtonSpacing);
    for (const TSLSupportReportModel::Option &option : *model.options()) {
        auto *button = new QPushButton(option.title);
        // An auto-default button would take over Enter when it gets the focus; this leaves Enter
        // to the preferred one.
        button->setAutoDefault(false);
        button->setDefault(option.role == TSLSupportReportModel::Role::Preferred);
        if (target)
            QObject::connect(button, &QPushButton::clicked, target, [target, id = option.id] { target->select(id); });
        buttons->addWidget(button);
        made << button;
    }
    layout->addLayout(buttons);
    return made;
}

void supportPanelClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *child = item->layout())
            supportPanelClear(child);
        // Hidden at once: the deletion waits for the event loop.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deferred because the rebuild can start from this very button's click: select() runs
            // the handler, which may call showProgress(), which emits changed().
            widget->deleteLater();
        }
        // For a nested layout the item is the layout itself, so this frees it too; a widget is not
        // owned by its item and is handled above.
        delete item;
    }
}

} // namespace

TSLSupportReportModel::TSLSupportReportModel(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

TSLSupportReportModel::~TSLSupportReportModel()
{
    cancelSelection();
}

void TSLSupportReportModel::showOptions(const QString &title, const QString &message, const QList<OptionSpec> &options)
{
    m_title = title;
    m_message = message;
    QList<Option> numbered;
    for (qsizetype index = 0; index < options.size(); ++index)
        numbered << Option{index, options.at(index).first, options.at(index).second};
    m_options = numbered;
    // Emitted last, since the panel reads all the fields as soon as it gets the signal.
    emit changed();
}

void TSLSupportReportModel::showProgress(const QString &title)
{
    m_title = title;
    m_message.clear();
    // Unset, not emptied: rebuild() and reject() tell progress from a question by this.
    m_options.reset();
    emit changed();
}

void TSLSupportReportModel::awaitSelection(Answer answer)
{
    cancelSelection();
    m_answer = std::move(answer);
}

void TSLSupportReportModel::select(qint64 id)
{
    answer(id);
}

void TSLSupportReportModel::cancelSelection()
{
    answer(std::nullopt);
}

void TSLSupportReportModel::answer(std::optional<qint64> selection)
{
    if (!m_answer)
        return;
    // Taken before it runs: a handler is never called twice.
    const Answer pending = std::exchange(m_answer, nullptr);
    // The handler may call awaitSelection() itself, as after a cancelled save; m_answer is already
    // empty by then, so the new question is kept.
    pending(selection);
}

TSLSupportReportPanel::TSLSupportReportPanel(TSLSupportReportModel *model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
{
    setWindowTitle(tr("Save Log File As"));
    m_layout->setContentsMargins(SupportPanelMargin, SupportPanelMargin, SupportPanelMargin, SupportPanelMargin);
    m_layout->setSpacing(SupportPanelSpacing);
    setFixedWidth(ContentWidth);
    setFixedHeight(std::max(FirstHeight, heightFor(*model)));
    connect(model, &TSLSupportReportModel::changed, this, &TSLSupportReportPanel::rebuild);
    rebuild();
}

// Lays the content into an unseen widget with the same margins and spacing as the panel, so the
// two setups must be changed together.
int TSLSupportReportPanel::heightFor(const TSLSupportReportModel &model)
{
    QWidget probe;
    auto *layout = new QVBoxLayout(&probe);
    layout->setContentsMargins(SupportPanelMargin, SupportPanelMargin, SupportPanelMargin, SupportPanelMargin);
    layout->setSpacing(SupportPanelSpacing);
    supportPanelFill(layout, model, nullptr);
    return layout->heightForWidth(ContentWidth) > 0 ? layout->heightForWidth(ContentWidth)
                                                    : layout->sizeHint().height();
}

void TSLSupportReportPanel::reserveHeight(const QString &title, const QString &message,
                                          const QList<TSLSupportReportModel::OptionSpec> &options)
{
    TSLSupportReportModel probe(title);
    probe.showOptions(title, message, options);
    const int needed = heightFor(probe);
    // With a height of 220, a need of 260 grows the panel, and a later need of 240 leaves it at
    // 260.
    if (height() < needed)
        setFixedHeight(needed);
}

void TSLSupportReportPanel::present()
{
    // A window closed a moment ago can still be, or only now become, the
    // active one until the window system says otherwise; sitting on it, the
    // panel would be hidden and deleted with it.
    QWidget *front = QApplication::activeWindow();
    if (front && front != this && front->isVisible()) {
        // The flags are passed again because setParent() without them would turn the panel into an
        // embedded child widget. The call also hides the panel, so show() has to follow.
        setParent(front, windowFlags());
        setWindowModality(Qt::WindowModal);
        show();
        move(front->geometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        setWindowModality(Qt::ApplicationModal);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    raise();
    activateWindow();
}

QList<QPushButton *> TSLSupportReportPanel::optionButtons() const
{
    return m_buttons;
}

void TSLSupportReportPanel::rebuild()
{
    supportPanelClear(m_layout);
    m_buttons = supportPanelFill(m_layout, *m_model, m_model);
}

// Leaves out QDialog's own reject(), so the window stays until the handler of the question closes
// it.
void TSLSupportReportPanel::reject()
{
    // Escape answers only a question; in the progress state it does nothing.
    if (m_model->options())
        m_model->cancelSelection();
}

void TSLSupportReportPanel::closeEvent(QCloseEvent *event)
{
    // Tells a waiting flow that the user left. With no question pending this does nothing, and a
    // running preparation learns of it later from the vanished panel.
    m_model->cancelSelection();
    // QDialog's own handling would go through reject(), which keeps the panel open.
    event->accept();
}
