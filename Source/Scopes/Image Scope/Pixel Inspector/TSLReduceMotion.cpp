#include "TSLReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

static std::optional<bool> &tslReduceMotionAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

// The portal wraps the value in a variant, some versions twice.
static QVariant tslUnwrappedVariant(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

static bool tslDesktopReducesMotion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // A desktop without the portal must not hold up the first animation.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant enabled = tslUnwrappedVariant(reply.arguments().first());
    return enabled.typeId() == QMetaType::Bool && !enabled.toBool();
}

bool TSLAccessibilityDisplayShouldReduceMotion()
{
    std::optional<bool> &answer = tslReduceMotionAnswer();
    if (!answer)
        answer = tslDesktopReducesMotion();
    return *answer;
}

void TSLSetReduceMotionOverride(std::optional<bool> reduceMotion)
{
    tslReduceMotionAnswer() = reduceMotion;
}
