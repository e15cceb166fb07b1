/*
 * Answers D-Bus method calls to the application and turns them into work on the main thread.
 * handleMessage first refuses callers of other users, then offers the call to the application,
 * services and actions handlers in turn; one that returns false passes it on. Service requests,
 * the compare actions and OpenWorkingCopyChanges are read on the single thread of m_requestReader
 * and queued back to the main thread, where they are carried out in the order they came.
 * Application calls and OpenChangeset do not go through that thread.
 */
#include "TSLApplicationBusObject.h"

#include "ComparisonIntentError.h"
#include "TSApplicationLauncherActions.h"
#include "TSLAppIntentActions.h"
#include "TSLRequestCheck.h"
#include "TSLServicesInterfaceXML.h"
#include "TSLTessellariumURLHandler.h"
#include "TSLUserNotificationCenter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

// introspect serves this text and replyNoSuchMethod searches it with a pattern, so the exact form
// of the interface and method tags matters. The argument types must agree with the signatures the
// handlers compare: CompareText takes as, s, b and s, hence "assbs".
static const char ApplicationBusInterfacesXML[] = R"XML(  <interface name="org.freedesktop.Application">
    <method name="Activate">
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
    <method name="Open">
      <arg name="uris" type="as" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg name="action_name" type="s" direction="in"/>
      <arg name="parameter" type="av" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
  </interface>
  <interface name="app.tessellarium.v4.Actions">
    <method name="CompareText">
      <arg name="input" type="as" direction="in"/>
      <arg name="inputName" type="s" direction="in"/>
      <arg name="openInNewWindow" type="b" direction="in"/>
      <arg name="documentTitle" type="s" direction="in"/>
    </method>
    <method name="CompareFiles">
      <arg name="input" type="as" direction="in"/>
      <arg name="openInNewWindow" type="b" direction="in"/>
      <arg name="documentTitle" type="s" direction="in"/>
    </method>
    <method name="CompareFolder">
      <arg name="input" type="as" direction="in"/>
      <arg name="folderName" type="s" direction="in"/>
      <arg name="openInNewWindow" type="b" direction="in"/>
      <arg name="documentTitle" type="s" direction="in"/>
    </method>
    <method name="OpenWorkingCopyChanges">
      <arg name="workingCopy" type="s" direction="in"/>
    </method>
    <method name="OpenChangeset">
      <arg name="commitHash" type="s" direction="in"/>
    </method>
  </interface>
)XML";

TSLApplicationBusObject::TSLApplicationBusObject(ActivateHandler activate, OpenHandler open, ActionHandler action)
    : m_activate(std::move(activate))
    , m_open(std::move(open))
    , m_action(std::move(action))
{
    // One thread is what keeps the requests in order. With two, a short request could be read, and
    // so staged, before a long one that came earlier.
    m_requestReader.setMaxThreadCount(1);
}

TSLApplicationBusObject::~TSLApplicationBusObject()
{
    // Unregistered before the wait below, so that no new call can add work to the reader while it
    // drains.
    if (m_registered)
        QDBusConnection::sessionBus().unregisterObject(ObjectPath);
    // The reader's tasks hold a bare pointer to this object and post back to it, so they have to
    // end before it goes away.
    m_requestReader.waitForDone();
}

bool TSLApplicationBusObject::registerOnSessionBus()
{
    // The result is kept because the destructor unregisters the path only if this object had
    // claimed it.
    m_registered = QDBusConnection::sessionBus().registerVirtualObject(ObjectPath, this);
    return m_registered;
}

QString TSLApplicationBusObject::introspect(const QString &) const
{
    const QString services = QString::fromUtf8(TSLServicesInterfaceXML);
    // The services' XML is a whole document, but the bus library puts its own node element around
    // what introspect returns. The cut therefore runs from the first interface tag to the last
    // closing one; mid stops just before that closing tag, so it is appended again.
    const qsizetype begin = services.indexOf(QLatin1String("<interface"));
    const qsizetype end = services.lastIndexOf(QLatin1String("</interface>"));
    const QString servicesInterface
        = begin < 0 || end < 0 ? QString() : services.mid(begin, end - begin) + QStringLiteral("</interface>\n");
    return QString::fromUtf8(ApplicationBusInterfacesXML) + servicesInterface;
}

bool TSLApplicationBusObject::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // False leaves the message to the bus library; true means that this object has answered it or
    // will do so later.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Comes before any dispatch, so a refused caller reaches no handler and gets no introspection
    // data either.
    if (m_callers.refuseOtherUsers(message, connection))
        return true;
    const QString interface = message.interface();
    // D-Bus lets a caller leave the interface out. Such a call is tried against all three
    // handlers, and the first that knows both its member and its signature takes it.
    if ((interface.isEmpty() || interface == ApplicationInterface) && handleApplication(message, connection))
        return true;
    if ((interface.isEmpty() || interface == ServicesInterface) && handleServices(message, connection))
        return true;
    if ((interface.isEmpty() || interface == ActionsInterface) && handleActions(message, connection))
        return true;
    // Introspection and properties are answered by the bus library itself.
    if (interface.startsWith(QLatin1String("org.freedesktop.DBus.")) || message.member() == QLatin1String("Introspect"))
        return false;
    replyNoSuchMethod(message, connection);
    return true;
}

// A known method called with other arguments is told what it takes; any
// other call is an unknown method of this object, whatever its interface.
void TSLApplicationBusObject::replyNoSuchMethod(const QDBusMessage &message, const QDBusConnection &connection) const
{
    const QString interfaces = introspect(ObjectPath);
    const QString member = message.member();
    // The lookahead keeps a match inside one interface element. Without it, a search for
    // CompareFiles would start at the first interface and capture org.freedesktop.Application
    // instead of app.tessellarium.v4.Actions. The dot has to match line breaks because the XML
    // spans many lines.
    const QRegularExpression method(
        QStringLiteral("<interface name=\"([^\"]+)\">(?:(?!</interface>).)*?<method name=\"%1\"")
            .arg(QRegularExpression::escape(member)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch known = method.match(interfaces);
    // CompareText called on the actions interface with just "s" gets InvalidArgs; the same member
    // on the application interface falls through to UnknownMethod.
    if (known.hasMatch() && (message.interface().isEmpty() || message.interface() == known.captured(1))) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1.%2 does not take the arguments \"%3\"; see its introspection data.")
                .arg(known.captured(1), member, message.signature())));
        return;
    }
    connection.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("No method \"%1\" with the arguments \"%2\" in %3 at %4.")
            .arg(member, message.signature(),
                 message.interface().isEmpty() ? QStringLiteral("any interface") : message.interface(), ObjectPath)));
}

bool TSLApplicationBusObject::handleApplication(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    // Replied to first: what follows may wait for the user (an alert, a question).
    if (member == QLatin1String("Activate") && message.signature() == QLatin1String("a{sv}")) {
        connection.send(message.createReply());
        // The handler is copied into the timer's function, so the later call does not touch this
        // object. The zero delay lets handleMessage return first.
        QTimer::singleShot(0, [activate = m_activate] { activate(); });
        return true;
    }
    if (member == QLatin1String("Open") && message.signature() == QLatin1String("asa{sv}")) {
        QList<QUrl> urls;
        for (const QString &uri : message.arguments().at(0).toStringList())
            urls.append(QUrl(uri));
        connection.send(message.createReply());
        QTimer::singleShot(0, [open = m_open, urls] { open(urls); });
        return true;
    }
    if (member == QLatin1String("ActivateAction") && message.signature() == QLatin1String("sava{sv}")) {
        const QString name = message.arguments().at(0).toString();
        // Checked before the reply, because once the empty reply is sent a wrong name can no
        // longer be reported; the result of the action handler is dropped.
        if (!TSApplicationLauncherActions::isLauncherAction(name)) {
            connection.send(
                message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No action \"%1\".").arg(name)));
            return true;
        }
        // Replied to first: the open panel waits for the user.
        connection.send(message.createReply());
        QTimer::singleShot(0, [action = m_action, name] { action(name); });
        return true;
    }
    return false;
}

// An array of maps arrives still marshalled, so it is walked by hand, one map at a time and in
// order. The caller must have checked the signature, since the extraction relies on the argument
// being aa{sv}.
static QList<QVariantMap> busServiceItems(const QVariant &argument)
{
    QList<QVariantMap> items;
    const QDBusArgument marshalled = argument.value<QDBusArgument>();
    marshalled.beginArray();
    while (!marshalled.atEnd()) {
        QVariantMap item;
        marshalled >> item;
        items.append(item);
    }
    marshalled.endArray();
    return items;
}

static void replyIntentError(const QDBusMessage &message, const QDBusConnection &connection,
                             const ComparisonIntentError &error)
{
    connection.send(message.createErrorReply(error.name(), error.message()));
}

static void replyServiceAnswer(const QDBusMessage &message, const QDBusConnection &connection,
                               const TSLApplicationServices::Answer &answer)
{
    // A service that went through answers with the boolean true, while an action that went through
    // sends an empty reply.
    if (answer.failure)
        replyIntentError(message, connection, *answer.failure);
    else
        connection.send(message.createReply(true));
}

bool TSLApplicationBusObject::handleServices(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The signature check also guards the reader task, which takes arguments 0 and 1 without
    // looking at their number or type.
    if (message.signature() != QLatin1String("aa{sv}a{sv}s") || !TSLApplicationServices::isService(message.member()))
        return false;
    // Reading a request (a long text out of the message, its files on disk,
    // its pictures) takes a while and a file can keep it waiting: it is read
    // on a thread of its own, one request after the other, and served on the
    // main thread in the order the requests came.
    m_requestReader.start([this, message, connection] {
        const QList<QVariant> arguments = message.arguments();
        TSLApplicationServices::Request request = TSLApplicationServices::read(
            message.member(), busServiceItems(arguments.at(0)), qdbus_cast<QVariantMap>(arguments.at(1)));
        // Queued with this object as context, the function runs on the object's own thread, and Qt
        // discards it if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, message, connection, request = std::move(request)] {
                // The message and connection are copied into the callback, so the answer can be
                // sent after this function has returned.
                m_services.serve(request, [message, connection](const TSLApplicationServices::Answer &answer) {
                    replyServiceAnswer(message, connection, answer);
                });
            },
            Qt::QueuedConnection);
    });
    // Counts as handled although the reply is still to come; false would pass the call on to the
    // next handler and end in an error reply.
    return true;
}

static std::optional<QString> intentOptionalString(const QVariant &value)
{
    // The bus has no null string, so an empty one stands for an argument left out: an empty
    // documentTitle means no title, and the run goes by recency.
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

static QList<QUrl> intentFileURLs(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(path.startsWith(QLatin1String("file:")) ? QUrl(path) : QUrl::fromLocalFile(path));
    return urls;
}

static void notifyFolderItemsLeftOut(const QStringList &names)
{
    TSLUserNotificationCenter::Request request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.threadIdentifier = QStringLiteral("app.tessellarium.UserNotification.Compare");
    request.title = TSLApplicationBusObject::FolderItemsLeftOutTitle;
    request.body = names.join(QStringLiteral(", "));
    request.presentation = TSLUserNotificationCenter::PresentationBanner;
    TSLUserNotificationCenter::defaultUserNotificationCenter().postUserNotification(request);
}

// The outcome of an action carried out at once: none when it went through.
using IntentOutcome = std::optional<ComparisonIntentError>;

static ComparisonIntentError intentError(ComparisonIntentError::Case error, const QString &detail = {})
{
    return ComparisonIntentError{error, detail};
}

// An action as read off the main thread (its arguments checked, its files
// looked at): why it cannot be run, or what the main thread then stages.
struct IntentRun
{
    // Either this is set or stage is callable. handleActions calls stage without testing it
    // whenever there is no failure, and an empty std::function would throw.
    IntentOutcome failure;
    // Runs on the main thread and can still fail, as when a working copy's changes cannot be
    // opened.
    std::function<IntentOutcome()> stage;
};

static IntentRun refusedIntent(const ComparisonIntentError &error)
{
    return {error, {}};
}

static IntentRun readCompareTextIntent(const QList<QVariant> &arguments)
{
    const QStringList texts = arguments.at(0).toStringList();
    if (texts.isEmpty())
        return refusedIntent(intentError(ComparisonIntentError::noInput));
    // Number and size are checked before writeTexts runs, so a refused request leaves no files
    // behind.
    if (IntentOutcome unusable = TSLRequestCheck::checkItemCount(texts.size()))
        return refusedIntent(*unusable);
    if (IntentOutcome tooLarge = TSLRequestCheck::checkTexts(texts))
        return refusedIntent(*tooLarge);
    // The captures are initialised here, on the reader thread, so the texts are written to disk
    // now. Only compareTexts is left for the main thread.
    return {std::nullopt,
            [texts = TSLAppIntentActions::writeTexts(texts), name = intentOptionalString(arguments.at(1)),
             newWindow = arguments.at(2).toBool(), title = intentOptionalString(arguments.at(3))] {
                TSLAppIntentActions::compareTexts(texts, name, newWindow, title);
                return IntentOutcome();
            }};
}

// The files of an action: some, and not more than a request takes.
static IntentOutcome checkIntentFileCount(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return intentError(ComparisonIntentError::noInput);
    return TSLRequestCheck::checkItemCount(urls.size());
}

static IntentRun readCompareFilesIntent(const QList<QVariant> &arguments)
{
    const QList<QUrl> urls = intentFileURLs(arguments.at(0).toStringList());
    // The count comes first, so a list that is too long is refused before its files are looked at.
    IntentOutcome unusable = checkIntentFileCount(urls);
    if (!unusable)
        unusable = TSLRequestCheck::checkFiles(urls);
    if (unusable)
        return refusedIntent(*unusable);
    // As with the texts, reliableFileURLs runs while the captures are set up, off the main thread.
    return {std::nullopt,
            [urls = TSLAppIntentActions::reliableFileURLs(urls), newWindow = arguments.at(1).toBool(),
             title = intentOptionalString(arguments.at(2))] {
                TSLAppIntentActions::compareFileURLs(urls, newWindow, title);
                return IntentOutcome();
            }};
}

static IntentRun readCompareFolderIntent(const QList<QVariant> &arguments)
{
    const QList<QUrl> urls = intentFileURLs(arguments.at(0).toStringList());
    IntentOutcome unusable = checkIntentFileCount(urls);
    if (!unusable)
        unusable = TSLRequestCheck::checkReadable(urls);
    if (unusable)
        return refusedIntent(*unusable);
    const std::optional<QString> folderName = intentOptionalString(arguments.at(1));
    const bool newWindow = arguments.at(2).toBool();
    const std::optional<QString> title = intentOptionalString(arguments.at(3));
    // Folders alone are staged as they are, and folderName plays no part. Any other mix is
    // gathered into one new folder below.
    if (TSLAppIntentActions::allURLsAreFolders(urls)) {
        return {std::nullopt, [urls, newWindow, title] {
                    TSLAppIntentActions::compareFolders(urls, newWindow, title);
                    return IntentOutcome();
                }};
    }
    QString error;
    QStringList unlinked;
    // The name is the folder name, else the document title, else the default: with no folder name
    // and the title "Release", the folder is called "Release-" plus eight characters.
    const QString folder = TSLAppIntentActions::makeFolderOfFileURLs(
        urls, folderName.value_or(title.value_or(TSLAppIntentActions::DefaultFolderName)), &error, &unlinked);
    // The cause was already logged and captured by makeFolderOfFileURLs; the caller gets the
    // general failure.
    if (folder.isEmpty())
        return refusedIntent(intentError(ComparisonIntentError::temporaryFolderFailure));
    // Items left out do not fail the action. The caller gets a normal reply, and the names go to
    // the user in a notification once the folder is staged.
    return {std::nullopt, [folder, folderName, newWindow, title, unlinked] {
                TSLAppIntentActions::compareMadeFolder(folder, folderName, newWindow, title);
                if (!unlinked.isEmpty())
                    notifyFolderItemsLeftOut(unlinked);
                return IntentOutcome();
            }};
}

static IntentRun readOpenWorkingCopyChangesIntent(const QList<QVariant> &arguments)
{
    const QString path = arguments.at(0).toString();
    if (path.isEmpty())
        return refusedIntent(intentError(ComparisonIntentError::noInput));
    const QUrl url = intentFileURLs({path}).first();
    // Built ahead because it serves twice: for a path refused here, and for an open that fails
    // later on the main thread.
    const IntentOutcome unusable
        = intentError(ComparisonIntentError::unableToOpenWorkingCopyChanges, url.toLocalFile());
    // checkReadable returns a value when something is wrong, so a set result means that there is
    // no usable file.
    const std::optional<QUrl> existing
        = TSLRequestCheck::checkReadable({url}) ? std::nullopt : TSLAppIntentActions::existingFileURLForURL(url);
    if (!existing)
        return refusedIntent(*unusable);
    return {std::nullopt, [existing = *existing, unusable] {
                return TSLTessellariumURLHandler::sharedHandler().openLiveChangesetForWorkingCopyURL(existing)
                    ? IntentOutcome()
                    : unusable;
            }};
}

bool TSLApplicationBusObject::handleActions(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    const QString signature = message.signature();
    const QList<QVariant> arguments = message.arguments();
    if (member == QLatin1String("OpenChangeset") && signature == QLatin1String("s")) {
        const QString text = arguments.at(0).toString();
        if (text.isEmpty()) {
            replyIntentError(message, connection, intentError(ComparisonIntentError::noInput));
            return true;
        }
        // The reply waits for the completion. As this action does not pass through the reader, it
        // can be answered before compare requests that came earlier.
        TSLAppIntentActions::openChangesetForCommitHash(text, [message, connection](bool opened) {
            if (opened)
                connection.send(message.createReply());
            else
                replyIntentError(message, connection, intentError(ComparisonIntentError::unableToOpenChangeset));
        });
        return true;
    }
    // The readers index their arguments without checks, so each may be chosen only on an exact
    // signature. CompareFiles has no name argument and takes "asbs": files, window flag, title.
    IntentRun (*read)(const QList<QVariant> &) = nullptr;
    if (member == QLatin1String("CompareText") && signature == QLatin1String("assbs"))
        read = readCompareTextIntent;
    else if (member == QLatin1String("CompareFiles") && signature == QLatin1String("asbs"))
        read = readCompareFilesIntent;
    else if (member == QLatin1String("CompareFolder") && signature == QLatin1String("assbs"))
        read = readCompareFolderIntent;
    else if (member == QLatin1String("OpenWorkingCopyChanges") && signature == QLatin1String("s"))
        read = readOpenWorkingCopyChangesIntent;
    else
        return false;
    // As the services: read off the main thread, in the order of all requests.
    m_requestReader.start([this, message, connection, read] {
        IntentRun run = read(message.arguments());
        QMetaObject::invokeMethod(
            this,
            [message, connection, run = std::move(run)] {
                // A refusal also waits its turn on the main thread, so it does not overtake the
                // replies to compare actions that came before it.
                const IntentOutcome outcome = run.failure ? run.failure : run.stage();
                if (outcome)
                    replyIntentError(message, connection, *outcome);
                else
                    connection.send(message.createReply());
            },
            Qt::QueuedConnection);
    });
    return true;
}
