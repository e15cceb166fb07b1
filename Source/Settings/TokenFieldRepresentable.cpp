/*
 * Edits a list of tokens as a row of chips followed by a line edit. Two lists are kept:
 * m_fieldTokens is what the chips show and m_tokens is the bound list. Typed text passes through
 * filterProposedTokens() into the field's list, and copyFieldIntoBoundList() then carries it over
 * and emits tokensChanged(). m_isEditing holds back redrawing for lists set from outside, while
 * removal works the other way round, from the bound list to the chips.
 */
#include "TokenFieldRepresentable.h"

#include "TSUniformTypeInfo.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QToolButton>

static const QString kCopyToolTip = QStringLiteral("Copy to Clipboard");

TokenFieldRepresentable::TokenFieldRepresentable(QStringList tokens, QString placeholder, std::optional<QFont> font,
                                                 std::function<void(const QString &)> onTokenRemove, QWidget *parent)
    : QWidget(parent)
    , m_tokens(std::move(tokens))
    , m_onTokenRemove(std::move(onTokenRemove))
    , m_chips(new QHBoxLayout)
    , m_lineEdit(new QLineEdit(this))
{
    if (font)
        setFont(*font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(4);
    layout->addLayout(m_chips);
    layout->addWidget(m_lineEdit, 1);
    m_lineEdit->setPlaceholderText(placeholder);
    m_lineEdit->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &TokenFieldRepresentable::textEdited);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &TokenFieldRepresentable::editingFinished);
    // The first tokens are shown as given, unfiltered and without a signal, so both lists start
    // out equal.
    showFieldTokens(m_tokens);
}

QStringList TokenFieldRepresentable::filterProposedTokens(const QStringList &proposed)
{
    static const QRegularExpression fullStops(QStringLiteral("^\\.+|\\.+$"));
    QStringList kept;
    for (QString token : proposed) {
        // ".tar.gz." becomes "tar.gz", since inner full stops stay, and "..." becomes empty and is
        // dropped.
        token.remove(fullStops);
        if (!token.isEmpty())
            kept.append(token);
    }
    return kept;
}

void TokenFieldRepresentable::setTokens(const QStringList &tokens)
{
    m_tokens = tokens;
    // While the user edits, only the bound list changes here. Equal tokens return early too, which
    // keeps the existing chips and their menus.
    if (m_isEditing || tokens == m_fieldTokens)
        return;
    showFieldTokens(tokens);
}

void TokenFieldRepresentable::showFieldTokens(const QStringList &tokens)
{
    m_fieldTokens = tokens;
    // takeAt() returns null once the layout is empty, which ends the loop. Deleting a chip also
    // deletes its menu, which is its child.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &token : tokens) {
        auto *chip = new QToolButton(this);
        chip->setText(token);
        chip->setPopupMode(QToolButton::InstantPopup);
        QMenu *menu = menuForToken(token);
        // Setting the parent makes the chip own the menu. The window flags are passed along
        // because setParent() without them would turn the popup into an embedded widget.
        menu->setParent(chip, menu->windowFlags());
        chip->setMenu(menu);
        m_chips->addWidget(chip);
    }
}

bool TokenFieldRepresentable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusIn)
        m_isEditing = true;
    return QWidget::eventFilter(watched, event);
}

// A comma or a blank ends a token; what follows the last one is still being typed.
void TokenFieldRepresentable::textEdited(const QString &text)
{
    // Return ends editing without moving the focus, so no new FocusIn comes and the next typed
    // character has to set the flag again.
    m_isEditing = true;
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    QStringList parts = text.split(separators);
    if (parts.size() < 2)
        return;
    // "txt, md" splits into "txt", an empty part and "md": "md" stays in the line edit, "txt"
    // becomes a chip and the filter drops the empty part.
    const QString rest = parts.takeLast();
    m_lineEdit->setText(rest);
    addTokens(parts);
}

void TokenFieldRepresentable::editingFinished()
{
    const QString rest = m_lineEdit->text();
    m_lineEdit->clear();
    if (!rest.isEmpty())
        addTokens({rest});
    // Copies at once instead of waiting for the call queued by addTokens(), which then finds both
    // lists equal and emits nothing.
    copyFieldIntoBoundList();
    m_isEditing = false;
}

void TokenFieldRepresentable::addTokens(const QStringList &proposed)
{
    const QStringList kept = filterProposedTokens(proposed);
    if (kept.isEmpty())
        return;
    showFieldTokens(m_fieldTokens + kept);
    // The field has taken the tokens; the bound list follows once control returns to the event loop.
    QMetaObject::invokeMethod(this, &TokenFieldRepresentable::copyFieldIntoBoundList, Qt::QueuedConnection);
}

void TokenFieldRepresentable::copyFieldIntoBoundList()
{
    if (m_suppressUpdate || m_fieldTokens == m_tokens)
        return;
    m_tokens = m_fieldTokens;
    emit tokensChanged(m_tokens);
}

void TokenFieldRepresentable::removeToken(const QString &token)
{
    // The bound list is shortened before the signal, so receivers that ask tokens() already get
    // the new one.
    m_tokens.removeAll(token);
    emit tokensChanged(m_tokens);
    m_suppressUpdate = true;
    showFieldTokens(m_tokens);
    m_suppressUpdate = false;
    // An empty std::function would throw when called, and the callback is optional.
    if (m_onTokenRemove)
        m_onTokenRemove(token);
}

static QAction *copyItem(QMenu *menu, const QString &title, const QIcon &icon = {})
{
    QAction *action = menu->addAction(icon, title);
    action->setToolTip(kCopyToolTip);
    action->setData(title);
    QObject::connect(action, &QAction::triggered, menu, [title] { QGuiApplication::clipboard()->setText(title); });
    return action;
}

QMenu *TokenFieldRepresentable::menuForToken(const QString &token)
{
    auto *menu = new QMenu(QStringLiteral("Token Options"));
    menu->setToolTipsVisible(true);
    QAction *remove = menu->addAction(QStringLiteral("Remove Override"));
    // Queued: the menu that sent it belongs to the token's chip, which the removal deletes.
    connect(remove, &QAction::triggered, this, [this, token] {
        QMetaObject::invokeMethod(
            this, [this, token] { removeToken(token); }, Qt::QueuedConnection);
    });

    menu->addSeparator();
    menu->addSection(QStringLiteral("System Defined Type"));
    // The made-up name "file." plus the token is matched by name patterns, so no such file has to
    // exist; an unknown extension gives an empty list.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + token);
    if (types.isEmpty()) {
        menu->addAction(QStringLiteral("No system type found on this device"))->setEnabled(false);
        return menu;
    }
    const TSUniformTypeInfo type = TSUniformTypeInfo::fromMimeType(types.first());
    if (!type.localizedDescription.isEmpty())
        copyItem(menu, type.localizedDescription, QIcon::fromTheme(types.first().iconName()));
    copyItem(menu, type.identifier);
    if (!type.mimeTypes.isEmpty())
        copyItem(menu, type.mimeTypes.first());
    if (!type.filenameExtensions.isEmpty())
        copyItem(menu, type.filenameExtensions.join(QStringLiteral(", ")));
    return menu;
}
