/*
 * Edits the settings that link a repository's commits, tickets and branches to web pages, in a
 * modal window with one tab per kind of host. The widgets work on one record, m_settingsData:
 * setRepository chooses it, showSettingsData copies it into the widgets, and typing or switching
 * tabs writes back to it at once. OK saves the record, while Cancel just ends the session. The
 * repository may be set before or after the view is loaded, since viewDidLoad shows whatever
 * record is there.
 */
#include "TSLGitRepositoryUserSettingsViewController.h"

#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettingsWindowController.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using Data = TSLGitRepositoryUserSettingsData;

// The default data for an empty URL serves until setRepository runs, because the field bindings
// and showSettingsData dereference m_settingsData without a check.
TSLGitRepositoryUserSettingsViewController::TSLGitRepositoryUserSettingsViewController(QObject *parent)
    : QKViewController(parent)
    , m_settingsData(Data::defaultDataForRepositoryURL(QUrl()))
{
}

int TSLGitRepositoryUserSettingsViewController::showSettingsForRepository(
    const std::shared_ptr<TSLGitRepository> &repository)
{
    TSLGitRepositoryUserSettingsWindowController windowController;
    windowController.contentViewController()->setRepository(repository);
    QWidget *sheet = windowController.window();
    if (const QScreen *screen = QApplication::primaryScreen()) {
        // The window takes its final size first, as centring it depends on that size.
        sheet->adjustSize();
        sheet->move(screen->availableGeometry().center() - sheet->rect().center());
    }
    return windowController.runModal();
}

// Tries three sources in turn: the data found for the common URL, defaults made from the first
// remote, and defaults from the common URL alone. A QVariantMap is sorted by key, so with remotes
// "origin" and "backup" the first is "backup". Remotes that cannot be read count as none.
void TSLGitRepositoryUserSettingsViewController::setRepository(std::shared_ptr<TSLGitRepository> repository)
{
    m_repository = std::move(repository);
    const QUrl common = m_repository ? m_repository->commonURL() : QUrl();
    m_remotes = m_repository ? m_repository->remotes().value_or(QVariantMap()) : QVariantMap();
    m_remoteNames = m_remotes.keys();
    m_settingsData = Data::withRepositoryURL(common);
    if (!m_settingsData && !m_remotes.isEmpty())
        m_settingsData = Data::defaultDataForKey(m_remotes.firstKey(), m_remotes.first().toString(), common);
    if (!m_settingsData)
        m_settingsData = Data::defaultDataForRepositoryURL(common);
    if (isViewLoaded())
        showSettingsData();
}

// The alpha comes first in the result: black at 0.5 gives "#80000000".
static QString hexColor(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color.name(QColor::HexArgb);
}

// "The URL format is https://host/<organization>/<project>" in the small
// font: the lead in the tertiary colour, the address in the secondary one,
// the placeholders bold.
static QString serviceDescription(const QString &host)
{
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const QString tertiary = hexColor(text, 0.5);
    const QString secondary = hexColor(text, 0.7);
    const auto part = [](const QString &colour, const QString &words, bool bold) {
        // The words are escaped so that "<organization>" appears as text and is not taken for a
        // tag.
        return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
            .arg(colour, bold ? QStringLiteral(" font-weight:bold;") : QString(), words.toHtmlEscaped());
    };
    // All parts go into one arg call, which fills the places in a single pass; a percent sign
    // inside a part is therefore not mistaken for another place.
    return QStringLiteral("<small>%1%2%3%4%5</small>")
        .arg(part(tertiary, QStringLiteral("The URL format is "), false),
             part(secondary, QStringLiteral("https://%1/").arg(host), false),
             part(secondary, QStringLiteral("<organization>"), true), part(secondary, QStringLiteral("/"), false),
             part(secondary, QStringLiteral("<project>"), true));
}

// A type that is not in the table gives an empty string.
static QString hostOf(qint64 type)
{
    for (const auto &[hostType, host] : Data::hostTable()) {
        if (hostType == type)
            return host;
    }
    return QString();
}

QString TSLGitRepositoryUserSettingsViewController::gitHubDescription()
{
    return serviceDescription(hostOf(Data::GitHub));
}

QString TSLGitRepositoryUserSettingsViewController::gitLabDescription()
{
    return serviceDescription(hostOf(Data::GitLab));
}

QString TSLGitRepositoryUserSettingsViewController::bitbucketDescription()
{
    return serviceDescription(hostOf(Data::Bitbucket));
}

// Ties a field to one member of the record, both ways: m_fields lets showSettingsData fill the
// field, and textEdited writes typing back. That signal is not sent for setText, so filling a
// field writes nothing. The record is looked up at each edit, so the tie still holds after
// m_settingsData has been replaced.
void TSLGitRepositoryUserSettingsViewController::bindField(QLineEdit *field, QString Data::*value)
{
    m_fields.append({field, value});
    connect(field, &QLineEdit::textEdited, this,
            [this, value](const QString &text) { (*m_settingsData).*value = text; });
    connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
}

// Each host page and the remote page have their own field for the same baseURLString, under the
// same object name, so a search by name has to start from the page.
QWidget *TSLGitRepositoryUserSettingsViewController::hostPage(const QString &description, QLineEdit **baseField)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *base = new QLineEdit(page);
    base->setObjectName(QStringLiteral("baseURLField"));
    bindField(base, &Data::baseURLString);
    form->addRow(QStringLiteral("Repository URL:"), base);
    auto *label = new QLabel(description, page);
    label->setTextFormat(Qt::RichText);
    form->addRow(QString(), label);
    *baseField = base;
    return page;
}

QWidget *TSLGitRepositoryUserSettingsViewController::remotePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // A row supplies the label, the object name and the member, so a further text setting needs
    // only a row here. Labels and names are read as Latin-1.
    const struct
    {
        const char *label;
        const char *name;
        QString Data::*value;
    } rows[] = {
        {"Repository URL:", "baseURLField", &Data::baseURLString},
        {"Ticket pattern:", "ticketPatternField", &Data::ticketPattern},
        {"Ticket URL:", "ticketFormatField", &Data::ticketFormat},
        {"Commit URL:", "commitFormatField", &Data::commitFormat},
        {"Branch URL:", "refFormatField", &Data::refFormat},
    };
    for (const auto &row : rows) {
        auto *field = new QLineEdit(page);
        field->setObjectName(QString::fromLatin1(row.name));
        bindField(field, row.value);
        form->addRow(QString::fromLatin1(row.label), field);
    }
    auto *hint = new QLabel(QStringLiteral("<small>Each URL takes the ticket number, commit hash or branch name in "
                                           "place of “%@”.</small>"),
                            page);
    form->addRow(QString(), hint);
    return page;
}

void TSLGitRepositoryUserSettingsViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    auto *remoteRow = new QHBoxLayout;
    m_remoteLabel = new QLabel(QStringLiteral("Remote:"), view);
    m_remoteChooser = new QComboBox(view);
    m_remoteChooser->setObjectName(QStringLiteral("remoteChooser"));
    remoteRow->addWidget(m_remoteLabel);
    remoteRow->addWidget(m_remoteChooser, 1);
    layout->addLayout(remoteRow);

    m_tabView = new QTabWidget(view);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    auto *none = new QLabel(QStringLiteral("Commits, tickets and branches are not linked to web pages."));
    none->setWordWrap(true);
    // The order of the tabs is part of the data: switchAccountType stores a page's index as the
    // account type, except for the last page, which stands for Remote. A page added or moved here
    // changes what the stored numbers mean.
    m_tabView->addTab(none, QStringLiteral("None"));
    QLineEdit *unused = nullptr;
    m_tabView->addTab(hostPage(gitHubDescription(), &unused), Data::accountName(Data::GitHub));
    m_tabView->addTab(hostPage(gitLabDescription(), &unused), Data::accountName(Data::GitLab));
    m_tabView->addTab(hostPage(bitbucketDescription(), &unused), Data::accountName(Data::Bitbucket));
    m_tabView->addTab(remotePage(), Data::accountName(Data::Remote));
    layout->addWidget(m_tabView);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, view);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSLGitRepositoryUserSettingsViewController::okAction);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSLGitRepositoryUserSettingsViewController::cancelAction);
    layout->addWidget(buttons);
    setView(view);
}

void TSLGitRepositoryUserSettingsViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    view()->setWindowTitle(QStringLiteral("Repository Settings"));
    // Connected only now because adding the first tab in loadView already changes the current
    // page; heard by switchAccountType, that would overwrite the account type with 0.
    connect(m_tabView, &QTabWidget::currentChanged, this,
            &TSLGitRepositoryUserSettingsViewController::switchAccountType);
    connect(m_remoteChooser, &QComboBox::textActivated, this,
            &TSLGitRepositoryUserSettingsViewController::chooseRemoteAction);
    showSettingsData();
}

void TSLGitRepositoryUserSettingsViewController::showSettingsData()
{
    // Choosing the tab below emits currentChanged, and the flag keeps switchAccountType from
    // writing that back into the record.
    m_showing = true;
    m_remoteChooser->clear();
    m_remoteChooser->addItems(m_remoteNames);
    m_remoteChooser->setCurrentText(m_settingsData->remoteName);
    m_remoteChooser->setHidden(hideRemoteUI());
    m_remoteLabel->setHidden(hideRemoteUI());
    const qint64 type = m_settingsData->accountType;
    // Remote is the last page, index 4 of the five built in loadView. Other types are their own
    // index, so 2 opens page 2, and are held to 0 to 3; this affects only the page shown and
    // leaves the stored type as it is.
    m_tabView->setCurrentIndex(type == Data::Remote ? m_tabView->count() - 1 : int(std::clamp<qint64>(type, 0, 3)));
    for (const auto &[field, value] : std::as_const(m_fields))
        field->setText((*m_settingsData).*value);
    m_showing = false;
}

void TSLGitRepositoryUserSettingsViewController::switchAccountType(int pageIndex)
{
    // Qt reports -1 when there is no current page.
    if (m_showing || pageIndex < 0)
        return;
    m_settingsData->accountType = pageIndex == m_tabView->count() - 1 ? qint64(Data::Remote) : qint64(pageIndex);
}

// Replaces the whole record with defaults for the chosen remote, so edits made so far in any tab
// are dropped, and the tab shown may change with the new account type.
void TSLGitRepositoryUserSettingsViewController::chooseRemoteAction(const QString &remoteName)
{
    if (m_showing || !m_repository)
        return;
    m_settingsData
        = Data::defaultDataForKey(remoteName, m_remotes.value(remoteName).toString(), m_repository->commonURL());
    showSettingsData();
}

void TSLGitRepositoryUserSettingsViewController::controlTextDidEndEditing(QLineEdit *field)
{
    if (!field)
        return;
    QString text = field->text();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text == field->text())
        return;
    field->setText(text);
    // setText does not send textEdited, so the shortened text has to be written to the record
    // here.
    for (const auto &[bound, value] : std::as_const(m_fields)) {
        if (bound == field)
            (*m_settingsData).*value = text;
    }
}

// Edits live only in m_settingsData, so there is nothing to undo.
void TSLGitRepositoryUserSettingsViewController::cancelAction()
{
    emit endModalSession(CancelResponse);
}

void TSLGitRepositoryUserSettingsViewController::okAction()
{
    // The record is saved after the signal, so this object must outlive the emit;
    // showSettingsForRepository ensures that by keeping the window controller on its stack until
    // runModal returns.
    emit endModalSession(OKResponse);
    m_settingsData->saveData();
}
