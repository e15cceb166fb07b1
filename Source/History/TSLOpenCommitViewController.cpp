/*
 * Finds a commit by its hash in the recent repositories and shows its details under the search
 * field. Typing, Return, a recent search or the view appearing all end in lookupCommit, which
 * checks the text and starts a walk that asks one repository after another on their worker queues.
 * Results come back to the main thread, where lookupAnswered sets the result line and opens or
 * closes the details, resizing the window to match. A generation number, raised by each lookup,
 * ties the steps together: an answer carrying an older number is dropped.
 */
#include "TSLOpenCommitViewController.h"

#include "PLMainThread.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitRepository.h"
#include "TSLHexUtils.h"
#include "TSLMarkdownStyling.h"
#include "TSLRecentGitRepositories.h"
#include "TSLStyledMarkdownField.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "VLOperationQueue.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// One opener serves all controllers in the process. Being a local static, it is built on first use
// and stays empty until it is set.
static TSLOpenCommitViewController::RepositoriesWindowOpener &openCommitRepositoriesWindowOpener()
{
    static TSLOpenCommitViewController::RepositoriesWindowOpener opener;
    return opener;
}

void TSLOpenCommitViewController::setRepositoriesWindowOpener(RepositoriesWindowOpener opener)
{
    openCommitRepositoriesWindowOpener() = std::move(opener);
}

TSLOpenCommitViewController::TSLOpenCommitViewController(QObject *parent)
    : TSViewController(parent)
    , m_commitFinder([](const std::shared_ptr<TSLGitRepository> &repository, const QString &hash) {
        // The default finder. It is called on the repository's working queue, not on the main
        // thread, and so must any replacement expect to be.
        return repository->references().commitForHash(hash);
    })
{
}

TSLOpenCommitViewController::~TSLOpenCommitViewController() = default;

// Null until a lookup has found its first commit; after that the same controller is used again.
TSLGitCommitDetailViewController *TSLOpenCommitViewController::detailController() const
{
    return m_detailController;
}

void TSLOpenCommitViewController::loadView()
{
    auto *root = new QWidget();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    m_commitField = new QLineEdit(root);
    m_commitField->setPlaceholderText(QStringLiteral("Commit Hash"));
    m_commitField->setClearButtonEnabled(true);
    m_commitField->setMinimumWidth(420);
    layout->addWidget(m_commitField);

    auto *resultRow = new QHBoxLayout();
    m_resultField = new TSLStyledMarkdownField(root);
    // The frame, scroll bars and background go so that the text field reads like a plain label;
    // setResult fits its height to the text instead of letting it scroll.
    m_resultField->setFrameShape(QFrame::NoFrame);
    m_resultField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resultField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resultField->viewport()->setAutoFillBackground(false);
    m_resultField->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    resultRow->addWidget(m_resultField, 1);
    m_jumpToRepositoriesButton = new QPushButton(QStringLiteral("Repositories…"), root);
    resultRow->addWidget(m_jumpToRepositoriesButton, 0, Qt::AlignTop);
    layout->addLayout(resultRow);

    m_detailsContainer = new QWidget(root);
    // Starts collapsed. The detail view is added and given height only when a commit is found.
    m_detailsContainer->setFixedHeight(0);
    auto *detailsLayout = new QVBoxLayout(m_detailsContainer);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_detailsContainer);
    layout->addStretch();
    setView(root);
}

void TSLOpenCommitViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font may come in another size, so it takes the application's.
    fixed.setPointSizeF(QApplication::font().pointSizeF());
    fixed.setWeight(QFont::Medium);
    m_commitField->setFont(fixed);
    // The placeholder keeps the interface's font in the tertiary colour.
    QPalette palette = m_commitField->palette();
    palette.setColor(QPalette::PlaceholderText, tertiaryLabelColor());
    m_commitField->setPalette(palette);
    QAction *searchAction = m_commitField->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("magnifyingglass")),
                                                     QLineEdit::LeadingPosition);
    connect(searchAction, &QAction::triggered, this, &TSLOpenCommitViewController::showSearchMenu);

    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(TypingPauseMilliseconds);
    connect(m_typingPause, &QTimer::timeout, this, &TSLOpenCommitViewController::lookupCommit);
    // Emitted for the user's edits but not for setText, so a text set by lookup does not start the
    // timer as well. Each start begins the pause anew, which means only the last keystroke of a
    // burst leads to a search.
    connect(m_commitField, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Clearing the field ends the search at once; typing waits for a pause.
        if (text.isEmpty())
            lookupCommit();
        else
            m_typingPause->start();
    });
    connect(m_commitField, &QLineEdit::returnPressed, this, [this] {
        // Only Return records a search; text looked up after a typing pause is not remembered.
        rememberSearch(m_commitField->text());
        lookupCommit();
    });
    connect(m_jumpToRepositoriesButton, &QPushButton::clicked, this, &TSLOpenCommitViewController::showRepositories);
    // Lets eventFilter notice when the view is shown.
    view()->installEventFilter(this);
}

bool TSLOpenCommitViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The result line and the details follow the field's text whenever the view appears.
    if (watched == view() && event->type() == QEvent::Show)
        lookupCommit();
    return TSViewController::eventFilter(watched, event);
}

void TSLOpenCommitViewController::lookup(const QString &text)
{
    // Asking for the view makes sure it is loaded, since the field does not exist before that.
    view();
    m_commitField->setText(text);
    lookupCommit();
}

void TSLOpenCommitViewController::lookupCommit()
{
    view();
    // A pause still running would repeat this same lookup when it ends.
    m_typingPause->stop();
    const QString text = m_commitField->text();
    // Raised before the text is checked, so an empty or invalid text also retires a running walk.
    // If lookup 4 is under way and the field is cleared, the number becomes 5 and the answer to 4
    // is ignored.
    const quint64 lookup = ++m_lookupGeneration;
    if (!isPotentialGitSHA1CommitHash(text)) {
        // Zero means that no answer is awaited.
        m_pendingLookup = 0;
        collapseDetails();
        // The repositories button is offered for an empty field, but not beside the message for an
        // invalid hash.
        setResult(text.isEmpty() ? EmptyFieldText : InvalidHashText, text.isEmpty());
        emit lookupFinished();
        return;
    }
    m_pendingLookup = lookup;
    askRepositories(lookup, text, TSLRecentGitRepositories::recentRepositories());
}

// The repositories are asked one after the other in the recent order, each
// on its own worker; the first that knows the hash wins. A newer lookup ends
// an older one's walk.
void TSLOpenCommitViewController::askRepositories(quint64 lookup, const QString &hash,
                                                  QList<std::shared_ptr<TSLGitRepository>> repositories)
{
    // Null entries are skipped, as the next step calls into the repository.
    while (!repositories.isEmpty() && !repositories.first())
        repositories.removeFirst();
    // The list has run out without a match, so the hash counts as not found.
    if (repositories.isEmpty()) {
        lookupAnswered(lookup, nullptr, nullptr);
        return;
    }
    const std::shared_ptr<TSLGitRepository> repository = repositories.takeFirst();
    // The controller may be destroyed while a worker searches; the guarded pointer lets the way
    // back notice that.
    const QPointer<TSLOpenCommitViewController> self(this);
    repository->workingQueue().addOperationWithBlock(
        [self, lookup, hash, repository, repositories, finder = m_commitFinder] {
            const std::shared_ptr<TSLGitCommit> commit = finder(repository, hash);
            runOnMainThreadWhileAlive(
                self, [lookup, hash, repository, repositories, commit](TSLOpenCommitViewController &controller) {
                    // Tested on the main thread, where the number is also changed, so no lock is
                    // needed. A retired walk stops here without asking further repositories or
                    // emitting lookupFinished.
                    if (lookup != controller.m_lookupGeneration)
                        return;
                    if (commit)
                        controller.lookupAnswered(lookup, commit, repository);
                    else
                        controller.askRepositories(lookup, hash, repositories);
                });
        });
}

void TSLOpenCommitViewController::lookupAnswered(quint64 lookup, const std::shared_ptr<TSLGitCommit> &commit,
                                                 const std::shared_ptr<TSLGitRepository> &repository)
{
    if (lookup != m_lookupGeneration)
        return;
    m_pendingLookup = 0;
    if (commit && repository) {
        // The result line is Markdown, so the repository's name passes through markdownLiteralText
        // first. The format is copied because replace changes the string it is called on.
        setResult(QString(FoundFormat).replace(QLatin1String("%@"), markdownLiteralText(repository->displayName())),
                  false);
        // The commit must be set before the details expand, because expanding measures the view's
        // content.
        setCommit(commit);
        expandDetails();
    } else {
        collapseDetails();
        setResult(NotFoundText, true);
    }
    emit lookupFinished();
}

void TSLOpenCommitViewController::setResult(const QString &markdown, bool showsRepositoriesButton)
{
    m_resultField->setStringValue(markdown);
    // The height depends on the text, so it is set after it. A width under 100 is taken as 100,
    // which keeps a very narrow field from asking for a huge height.
    m_resultField->setFixedHeight(m_resultField->heightForWidth(std::max(100, m_resultField->width())));
    m_jumpToRepositoriesButton->setVisible(showsRepositoriesButton);
}

void TSLOpenCommitViewController::showRepositories()
{
    // Without an opener the click does nothing.
    if (openCommitRepositoriesWindowOpener())
        openCommitRepositoriesWindowOpener()();
}

// Creates the detail controller for the first commit and only refills it for later ones.
void TSLOpenCommitViewController::setCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!m_detailController) {
        m_detailController = TSLGitCommitDetailViewControllerFactory::newDetailViewController(nullptr, nullptr, this);
        TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(*m_detailController);
        addChildViewController(m_detailController);
    }
    m_detailController->setCommit(commit);
    m_detailController->configureContent();
    QWidget *details = m_detailController->view();
    if (details->parentWidget() != m_detailsContainer)
        m_detailsContainer->layout()->addWidget(details);
    // Undoes the hide left by an earlier collapse.
    details->show();
}

void TSLOpenCommitViewController::expandDetails()
{
    if (!m_detailController)
        return;
    QWidget *details = m_detailController->view();
    details->adjustSize();
    const int newHeight = details->sizeHint().height() + DetailsPadding;
    // The window grows by the difference only. Going from 300 to 340 adds 40, so one hit after
    // another does not add the full height each time.
    const int change = newHeight - int(m_containerHeight);
    m_containerHeight = newHeight;
    m_detailsContainer->setFixedHeight(newHeight);
    // The container takes its new height at once; the fade only covers its appearance. Setting the
    // new effect deletes the one before it.
    auto *opacity = new QGraphicsOpacityEffect(m_detailsContainer);
    opacity->setOpacity(0);
    m_detailsContainer->setGraphicsEffect(opacity);
    auto *fade = new QPropertyAnimation(opacity, "opacity", m_detailsContainer);
    fade->setDuration(AnimationMilliseconds);
    fade->setEndValue(1.0);
    // Removing the effect at the end deletes it and lets the details paint directly again.
    connect(fade, &QPropertyAnimation::finished, m_detailsContainer,
            [container = m_detailsContainer] { container->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    resizeWindowBy(change);
}

// Does nothing before the first commit. When already collapsed the change is 0, which
// resizeWindowBy ignores.
void TSLOpenCommitViewController::collapseDetails()
{
    if (!m_detailController)
        return;
    const int change = -int(m_containerHeight);
    m_containerHeight = 0;
    m_detailsContainer->setFixedHeight(0);
    m_detailController->view()->hide();
    resizeWindowBy(change);
}

// The window keeps its top edge and grows or shrinks by the change, over half a second.
void TSLOpenCommitViewController::resizeWindowBy(int change)
{
    QWidget *window = view()->window();
    // A view that is its own window, or one whose window is hidden, is left at its size.
    if (change == 0 || !window || window == view() || !window->isVisible())
        return;
    const QRect start = window->geometry();
    QRect end = start;
    // Shrinking stops at the window's minimum: a height of 400 with a change of -300 and a minimum
    // of 150 ends at 150.
    end.setHeight(std::max(window->minimumSizeHint().height(), start.height() + change));
    auto *animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(AnimationMilliseconds);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The menu has no parent, so the caller owns it. The numbers stored as data mark the places that
// showSearchMenu fills in.
QMenu *TSLOpenCommitViewController::searchMenuTemplate()
{
    auto *menu = new QMenu(SearchMenuTitle);
    QAction *title = menu->addAction(RecentSearchesTitle);
    title->setData(RecentSearchesTag);
    title->setEnabled(false);
    QAction *recents = menu->addAction(RecentsTitle);
    recents->setData(RecentsTag);
    menu->addSeparator();
    QAction *clear = menu->addAction(ClearTitle);
    clear->setData(ClearRecentsTag);
    return menu;
}

void TSLOpenCommitViewController::rememberSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    // A repeated search moves to the front instead of appearing twice: with a and b stored,
    // searching b again gives b, a. The oldest entries drop out beyond the limit.
    m_recentSearches.removeAll(text);
    m_recentSearches.prepend(text);
    while (m_recentSearches.size() > RecentSearchesLimit)
        m_recentSearches.removeLast();
}

// The template's places filled the way a search field fills them: the
// recent searches where "Recents" stands, "Clear" empties them.
void TSLOpenCommitViewController::showSearchMenu()
{
    std::unique_ptr<QMenu> menu(searchMenuTemplate());
    // actions() returns a list of its own, so inserting and removing below does not disturb the
    // loop.
    for (QAction *action : menu->actions()) {
        const int tag = action->data().toInt();
        if (tag == RecentsTag) {
            for (const QString &search : std::as_const(m_recentSearches)) {
                QAction *item = new QAction(search, menu.get());
                connect(item, &QAction::triggered, this, [this, search] { lookup(search); });
                // Each item goes in before the placeholder, which keeps the stored order, newest
                // first; the placeholder itself is then removed.
                menu->insertAction(action, item);
            }
            menu->removeAction(action);
        } else if (tag == ClearRecentsTag) {
            action->setEnabled(!m_recentSearches.isEmpty());
            connect(action, &QAction::triggered, this, [this] { m_recentSearches.clear(); });
        } else if (tag == RecentSearchesTag) {
            action->setVisible(!m_recentSearches.isEmpty());
        }
    }
    // Blocks until the menu closes, so the menu and its items live long enough before the pointer
    // deletes them.
    menu->exec(m_commitField->mapToGlobal(QPoint(0, m_commitField->height())));
}
