/*
 * Serves a menu on the session bus by answering raw D-Bus messages, so that a dock can show it and
 * report clicks. registerOnSessionBus() exports the object and announces its path; after that
 * handleMessage() refuses other users' calls and passes the rest on to the menu or property
 * handlers. The item list and the revision are their shared state: rebuild() renews the list from
 * the menu maker and raises the revision when the shown content differs. Ids in requests are
 * positions in that list, so they have to be read against the list as it stands at that moment.
 */
#include "TSLLauncherQuicklist.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>

namespace {

// One node of a dbusmenu layout, (ia{sv}av): its id, its properties and its
// children, each child a variant holding a node.
struct LayoutNode
{
    int id = 0;
    QVariantMap properties;
    QList<LayoutNode> children;
};

// One item's properties, (ia{sv}).
struct ItemProperties
{
    int id = 0;
    QVariantMap properties;
};

} // namespace

// QVariant::fromValue() and the registrations in the constructor need these types declared to the
// meta-type system.
Q_DECLARE_METATYPE(LayoutNode)
Q_DECLARE_METATYPE(ItemProperties)

static QDBusArgument &operator<<(QDBusArgument &argument, const LayoutNode &node)
{
    // The writes have to follow the order of the signature: id, properties, children.
    argument.beginStructure();
    argument << node.id << node.properties;
    // The elements are variants because a D-Bus signature cannot contain itself. The array is
    // opened even for a node without children, since the signature requires it.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const LayoutNode &child : node.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Only sent: a dock never hands a layout or properties back.
static const QDBusArgument &operator>>(const QDBusArgument &argument, LayoutNode &)
{
    // Leaves the argument unread; the operator exists because qDBusRegisterMetaType() requires one
    // for each direction.
    return argument;
}

static QDBusArgument &operator<<(QDBusArgument &argument, const ItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, ItemProperties &)
{
    return argument;
}

// introspect() returns this text as it stands. No adaptor is generated from it, so the argument
// types here and the signatures that the handlers compare by hand have to be changed together.
static const char QuicklistInterfacesXML[] = R"XML(  <interface name="com.canonical.Unity.LauncherEntry">
    <method name="Query">
      <arg name="app_uri" type="s" direction="out"/>
      <arg name="properties" type="a{sv}" direction="out"/>
    </method>
    <signal name="Update">
      <arg name="app_uri" type="s"/>
      <arg name="properties" type="a{sv}"/>
    </signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
  </interface>
)XML";

// The menu's root has id 0; item n of the menu has id n + 1.
static constexpr int RootID = 0;

// dbusmenu reads "_" as the mark of the access key: a file name's own is doubled.
static QString menuLabel(const QString &title)
{
    // "my_file.txt" becomes "my__file.txt". replace() works in place, hence the copy.
    return QString(title).replace(QLatin1Char('_'), QStringLiteral("__"));
}

static QByteArray pngData(const QIcon &icon)
{
    // An empty result makes itemProperties() leave out the icon.
    if (icon.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16, 16).toImage().save(&buffer, "PNG");
    return data;
}

static QVariantMap itemProperties(const TSLLauncherQuicklist::Item &item)
{
    // A separator carries its type alone; a title, icon or description set on the item is not
    // sent.
    if (item.separator)
        return {{QStringLiteral("type"), QStringLiteral("separator")}};
    QVariantMap properties{{QStringLiteral("label"), menuLabel(item.title)}};
    // Sent only when false, because dbusmenu takes an item without this property as enabled.
    if (!item.enabled)
        properties.insert(QStringLiteral("enabled"), false);
    if (!item.description.isEmpty())
        properties.insert(QStringLiteral("accessible-desc"), item.description);
    const QByteArray icon = pngData(item.icon);
    if (!icon.isEmpty())
        properties.insert(QStringLiteral("icon-data"), icon);
    return properties;
}

static QVariantMap rootProperties()
{
    return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
}

// The named properties only; all of them when no name is given.
static QVariantMap filtered(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names) {
        // A name the item lacks is passed over: asking a separator for "label" gives an empty map,
        // not an error.
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    }
    return kept;
}

static bool sameShownMenu(const QList<TSLLauncherQuicklist::Item> &menu, const QList<TSLLauncherQuicklist::Item> &other)
{
    if (menu.size() != other.size())
        return false;
    for (qsizetype index = 0; index < menu.size(); ++index) {
        // Items are compared by what the dock is sent, icon bytes included. Actions are left out,
        // as std::function offers no comparison, so two menus that differ only there count as the
        // same.
        if (itemProperties(menu.at(index)) != itemProperties(other.at(index)))
            return false;
    }
    return true;
}

TSLLauncherQuicklist::TSLLauncherQuicklist(MenuMaker makeMenu)
    : m_makeMenu(std::move(makeMenu))
{
    // Both types have to be registered before a reply carries them. A layout is sent as one node,
    // properties as a list, hence the list type in the second call.
    qDBusRegisterMetaType<LayoutNode>();
    qDBusRegisterMetaType<QList<ItemProperties>>();
}

TSLLauncherQuicklist::~TSLLauncherQuicklist()
{
    // After a failed registration the path is not this object's to release.
    if (m_registered)
        QDBusConnection::sessionBus().unregisterObject(QuicklistPath);
}

bool TSLLauncherQuicklist::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_registered = bus.registerVirtualObject(QuicklistPath, this);
    if (!m_registered)
        return false;
    // Sent after the object is exported, so a dock that reacts at once can already call the path
    // named here.
    QDBusMessage update = QDBusMessage::createSignal(QuicklistPath, LauncherEntryInterface, QStringLiteral("Update"));
    update.setArguments({ApplicationURI, QVariantMap{{QStringLiteral("quicklist"), QuicklistPath}}});
    // True says that the signal was handed to the connection, not that a dock received it.
    return bus.send(update);
}

void TSLLauncherQuicklist::menuChanged()
{
    if (!m_registered)
        return;
    QDBusMessage updated = QDBusMessage::createSignal(QuicklistPath, MenuInterface, QStringLiteral("LayoutUpdated"));
    // Raised before sending, so going from 4 to 5 announces 5. The root as parent marks the whole
    // menu as changed. The list itself is renewed only when the dock asks, and that may raise the
    // number again.
    updated.setArguments({++m_revision, RootID});
    QDBusConnection::sessionBus().send(updated);
}

void TSLLauncherQuicklist::rebuild()
{
    QList<Item> items = m_makeMenu();
    // Compared before the old list is replaced. An unchanged menu keeps its revision, which lets
    // AboutToShow answer that no update is needed.
    if (!sameShownMenu(items, m_items))
        ++m_revision;
    // Replaced even when nothing shown differs, because the new items may carry other actions.
    m_items = std::move(items);
}

QString TSLLauncherQuicklist::introspect(const QString &) const
{
    return QString::fromUtf8(QuicklistInterfacesXML);
}

bool TSLLauncherQuicklist::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The result tells Qt whether the message was dealt with: true after a reply was sent, false
    // to leave the message to Qt's own handling.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (m_callers.refuseOtherUsers(message, connection))
        return true;
    const QString interface = message.interface();
    // D-Bus lets a method call omit its interface; the member name alone then decides.
    if ((interface.isEmpty() || interface == LauncherEntryInterface) && message.member() == QLatin1String("Query")) {
        connection.send(
            message.createReply({ApplicationURI, QVariantMap{{QStringLiteral("quicklist"), QuicklistPath}}}));
        return true;
    }
    // When handleMenu() does not know the member or its arguments, the call goes on to the checks
    // below.
    if ((interface.isEmpty() || interface == MenuInterface) && handleMenu(message, connection))
        return true;
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return handleProperties(message, connection);
    // Left to Qt, whose built-in handling of introspection calls introspect().
    if (interface.startsWith(QLatin1String("org.freedesktop.DBus.")))
        return false;
    // A known method with the wrong arguments also ends here, which is why the text names the
    // signature.
    connection.send(
        message.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No method \"%1\" with the arguments \"%2\" in the launcher's menu.")
                                     .arg(message.member(), message.signature())));
    return true;
}

bool TSLLauncherQuicklist::handleMenu(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // With three items the ids 1 to 3 are known; 0 and 4 are not.
    auto itemIsKnown = [this](int id) { return id > RootID && id <= m_items.size(); };
    // Id 1 is the item at index 0. Any id but the root's has to pass itemIsKnown() first, as at()
    // requires a valid index. Both helpers read the list when called, so after a rebuild they see
    // the new one.
    auto propertiesOf = [this](int id) { return id == RootID ? rootProperties() : itemProperties(m_items.at(id - 1)); };

    // Comparing the signature first guarantees that the arguments read below exist and have the
    // expected types.
    if (member == QLatin1String("GetLayout") && message.signature() == QLatin1String("iias")) {
        const int parent = arguments.at(0).toInt();
        const int depth = arguments.at(1).toInt();
        const QStringList names = arguments.at(2).toStringList();
        // The menu is made anew for each showing, so that it lists the recents of that moment.
        if (parent == RootID)
            rebuild();
        else if (!itemIsKnown(parent)) {
            connection.send(
                message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1.").arg(parent)));
            return true;
        }
        LayoutNode node{parent, filtered(propertiesOf(parent), names), {}};
        // Depth 0 asks for the node alone. A depth of 1 and -1, which stands for all levels, give
        // the same result, because the items have no children of their own.
        if (parent == RootID && depth != 0) {
            for (int id = RootID + 1; id <= m_items.size(); ++id)
                node.children.append({id, filtered(propertiesOf(id), names), {}});
        }
        // The revision is read after the rebuild, so the number and the layout belong together.
        connection.send(message.createReply({m_revision, QVariant::fromValue(node)}));
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && message.signature() == QLatin1String("aias")) {
        // An array of integers arrives as an undecoded QDBusArgument, so it needs the cast; a
        // string array arrives ready as a QStringList.
        const QList<int> ids = qdbus_cast<QList<int>>(arguments.at(0));
        const QStringList names = arguments.at(1).toStringList();
        QList<ItemProperties> found;
        // Unknown ids are left out without an error: of 0, 2 and 9 in a menu of three items, the
        // reply holds 0 and 2.
        for (int id : ids) {
            if (id == RootID || itemIsKnown(id))
                found.append({id, filtered(propertiesOf(id), names)});
        }
        connection.send(message.createReply(QVariant::fromValue(found)));
        return true;
    }
    if (member == QLatin1String("GetProperty") && message.signature() == QLatin1String("is")) {
        const int id = arguments.at(0).toInt();
        // An unknown id gets an empty map and so shares the error reply for a missing name.
        const QVariantMap properties = id == RootID || itemIsKnown(id) ? propertiesOf(id) : QVariantMap{};
        const QString name = arguments.at(1).toString();
        if (!properties.contains(name)) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("Menu item %1 has no property \"%2\".").arg(id).arg(name)));
            return true;
        }
        // The method is declared to return a variant; without the wrapper the value would go out
        // under its own type.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        return true;
    }
    if (member == QLatin1String("Event") && message.signature() == QLatin1String("isvu")) {
        const int id = arguments.at(0).toInt();
        const QString event = arguments.at(1).toString();
        if (!itemIsKnown(id) && id != RootID) {
            connection.send(
                message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1.").arg(id)));
            return true;
        }
        // Replied to first: the open panel waits for the user.
        connection.send(message.createReply());
        // Other events are acknowledged and have no effect. The root has to return here as well,
        // since it has no entry in the list.
        if (event != QLatin1String("clicked") || id == RootID)
            return true;
        const Item &item = m_items.at(id - 1);
        // The action is copied because a rebuild may replace the list before the timer fires. The
        // zero timeout lets this handler return to the event loop before the action runs.
        if (item.enabled && item.action)
            QTimer::singleShot(0, [action = item.action] { action(); });
        return true;
    }
    if (member == QLatin1String("AboutToShow") && message.signature() == QLatin1String("i")) {
        // Kept from before the rebuild, so the reply says whether the dock has to fetch the layout
        // again. For other ids nothing is rebuilt and the answer is false.
        const uint shown = m_revision;
        if (arguments.at(0).toInt() == RootID)
            rebuild();
        connection.send(message.createReply(m_revision != shown));
        return true;
    }
    return false;
}

bool TSLLauncherQuicklist::handleProperties(const QDBusMessage &message, const QDBusConnection &connection) const
{
    // The value types decide what is sent: the version is unsigned to match the "u" declared for
    // it in the introspection text.
    const QVariantMap properties{{QStringLiteral("Version"), 3u},
                                 {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                                 {QStringLiteral("Status"), QStringLiteral("normal")},
                                 {QStringLiteral("IconThemePath"), QStringList{}}};
    const QVariantList arguments = message.arguments();
    if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        // Another interface name gets an empty map here, whereas Get below answers it with an
        // error.
        connection.send(message.createReply(
            QVariant::fromValue(arguments.at(0).toString() == MenuInterface ? properties : QVariantMap{})));
        return true;
    }
    if (message.member() == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        const QString name = arguments.at(1).toString();
        if (arguments.at(0).toString() != MenuInterface || !properties.contains(name)) {
            connection.send(
                message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property \"%1\".").arg(name)));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        return true;
    }
    // Other property calls, such as Set, go back to Qt.
    return false;
}
