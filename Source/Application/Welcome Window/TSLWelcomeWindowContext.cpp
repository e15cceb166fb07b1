/*
 * Remembers the selected welcome page in the user defaults and decides whether a window closes
 * when a document opens. A selection enters through setSelectedIdentifier, which writes the
 * defaults before announcing the change; the static queries read the same keys back for a later
 * opening. The closing decision takes the KeepWelcomeWindowOpen default and inverts it when Alt is
 * held or a flag shared by the contexts is set.
 */
#include "TSLWelcomeWindowContext.h"

#include "TSDocumentController.h"

#include "PLUserDefaults.h"
#include "TSLDictionaryAdditions.h"
#include "TSLPreferenceKeys.h"
#include "TSLWelcomeIdentifiers.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

// Lives from its setting until the next closing decision of any window.
bool s_welcomeContextInvertFlag = false;
// The contexts that hear the inversion notification, in their order of making.
std::vector<TSLWelcomeWindowContext *> s_welcomeContextListeners;

TSLWelcomeWindowContext::ModifierQuery &welcomeContextModifierQuery()
{
    // Asks the keyboard itself at the moment of the call, not the state left by the last event. A
    // replacement must be callable, since invertClosingBehavior calls it unchecked.
    static TSLWelcomeWindowContext::ModifierQuery query = [] { return QGuiApplication::queryKeyboardModifiers(); };
    return query;
}

QString storedIdentifierOrRecents(const QString &key)
{
    const QString stored = PLUserDefaults::standardUserDefaults().stringForKey(key);
    return stored.isEmpty() ? TSLWelcomeIdentifiers::Recents : stored;
}

} // namespace

void TSLWelcomeWindowContext::setModifierQuery(ModifierQuery query)
{
    welcomeContextModifierQuery() = std::move(query);
}

// Every constructor comes through here, yet the function-local static makes the connection only
// once; a second one would broadcast each posting twice.
void TSLWelcomeWindowContext::initialize()
{
    PLUserDefaults::standardUserDefaults().registerDefaults({{KeepWelcomeWindowOpenKey, KeepWelcomeWindowOpenDefault}});
    // The documents post the notification through their controller, a layer below.
    static const QMetaObject::Connection postedByDocuments = QObject::connect(
        &TSDocumentController::sharedDocumentController(),
        &TSDocumentController::welcomeWindowInvertClosingBehaviorPosted, &postInvertClosingBehaviorNotification);
    Q_UNUSED(postedByDocuments);
}

QString TSLWelcomeWindowContext::preferredSelectionIdentifier()
{
    return storedIdentifierOrRecents(WelcomeWindowSelectedEntryKey);
}

QString TSLWelcomeWindowContext::lastSelectedDocumentCreationIdentifier()
{
    return storedIdentifierOrRecents(WelcomeWindowLastSelectedFileCreationEntryKey);
}

bool TSLWelcomeWindowContext::defaultClosingBehavior()
{
    return !PLUserDefaults::standardUserDefaults().boolForKey(KeepWelcomeWindowOpenKey);
}

bool TSLWelcomeWindowContext::invertClosingBehavior()
{
    // Alt stands for the other platform's Option key.
    return welcomeContextModifierQuery()().testFlag(Qt::AltModifier) || s_welcomeContextInvertFlag;
}

void TSLWelcomeWindowContext::setInvertClosingBehavior(bool invert)
{
    s_welcomeContextInvertFlag = invert;
}

QString TSLWelcomeWindowContext::invertClosingBehaviorString()
{
    // Names the opposite of the default, so a closing default gives the text about keeping the
    // window open. Neither Alt nor the flag is consulted.
    return defaultClosingBehavior() ? KeepOpenBehaviorString : CloseBehaviorString;
}

void TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(const QVariant &object)
{
    // Walks a copy, so a context made meanwhile cannot invalidate the loop. With no live context
    // nothing sets the flag.
    for (TSLWelcomeWindowContext *context : std::vector(s_welcomeContextListeners))
        context->invertClosingBehaviorFromNotification(object);
}

TSLWelcomeWindowContext::TSLWelcomeWindowContext(QObject *parent)
    : QObject(parent)
{
    initialize();
    s_welcomeContextListeners.push_back(this);
}

TSLWelcomeWindowContext::~TSLWelcomeWindowContext()
{
    std::erase(s_welcomeContextListeners, this);
}

void TSLWelcomeWindowContext::setSelectedIdentifier(const QString &identifier)
{
    m_selectedIdentifier = identifier;
    selectedIdentifierDidChange();
    emit selectedIdentifierChanged(identifier);
}

bool TSLWelcomeWindowContext::shouldPersistSelectionIdentifier(const QString &identifier) const
{
    // The update page is shown for an event, not chosen; an initial welcome is the application's choice.
    if (identifier == TSLWelcomeIdentifiers::SoftwareUpdate)
        return false;
    return !m_initialWelcome;
}

bool TSLWelcomeWindowContext::shouldPersistLastSelectedDocumentCreationForIdentifier(const QString &identifier)
{
    return identifier == TSLWelcomeIdentifiers::Recents || identifier == TSLWelcomeIdentifiers::Repositories
        || identifier == TSLWelcomeIdentifiers::Favorites;
}

void TSLWelcomeWindowContext::selectedIdentifierDidChange()
{
    // The two keys are judged separately. Favorites in an ordinary window writes both, Blog only
    // the first, Favorites during an initial welcome only the second, and SoftwareUpdate neither.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    if (shouldPersistSelectionIdentifier(m_selectedIdentifier))
        defaults.setObject(m_selectedIdentifier, WelcomeWindowSelectedEntryKey);
    if (shouldPersistLastSelectedDocumentCreationForIdentifier(m_selectedIdentifier))
        defaults.setObject(m_selectedIdentifier, WelcomeWindowLastSelectedFileCreationEntryKey);
}

void TSLWelcomeWindowContext::invertClosingBehaviorFromNotification(const QVariant &object)
{
    s_welcomeContextInvertFlag = isNumberObject(object) ? object.toBool() : true;
}

bool TSLWelcomeWindowContext::closeWindowOnDocumentOpen()
{
    const bool defaultBehavior = defaultClosingBehavior();
    // Must be read before the reset below, as the flag is one of its inputs. With
    // KeepWelcomeWindowOpen off the default is to close, so holding Alt returns false; Alt and the
    // flag together invert once, not twice.
    const bool invert = invertClosingBehavior();
    s_welcomeContextInvertFlag = false;
    return invert ? !defaultBehavior : defaultBehavior;
}
