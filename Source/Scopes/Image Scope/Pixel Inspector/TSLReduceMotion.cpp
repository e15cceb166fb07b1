/*
 * Keeps one answer for the whole program, in which the desktop's setting and a forced value have
 * separate fields, so clearing the forced value brings back the desktop's latest state.
 */
#include "TSLReduceMotion.h"

#include "TSLPortalSetting.h"

namespace {

struct ReduceMotionAnswer
{
    std::optional<bool> forced;
    bool desktopReducesMotion = false;
    bool desktopAsked = false;
};

ReduceMotionAnswer &reduceMotionAnswer()
{
    static ReduceMotionAnswer answer;
    return answer;
}

void askDesktop()
{
    // Kept for the program's life: it follows the setting's changes.
    auto *setting = new TSLPortalSetting(QStringLiteral("org.gnome.desktop.interface"),
                                         QStringLiteral("enable-animations"), nullptr);
    QObject::connect(setting, &TSLPortalSetting::valueChanged, setting, [](const QVariant &enabled) {
        // The setting says that animations are on, so it is inverted: false gives true here, while
        // true or a value that is not a bool gives false.
        reduceMotionAnswer().desktopReducesMotion = enabled.typeId() == QMetaType::Bool && !enabled.toBool();
    });
    setting->follow();
    setting->read();
}

} // namespace

bool TSLAccessibilityDisplayShouldReduceMotion()
{
    ReduceMotionAnswer &answer = reduceMotionAnswer();
    // The desktop is asked even while an answer is forced.
    if (!answer.desktopAsked) {
        answer.desktopAsked = true;
        askDesktop();
    }
    return answer.forced.value_or(answer.desktopReducesMotion);
}

void TSLSetReduceMotionOverride(std::optional<bool> reduceMotion)
{
    reduceMotionAnswer().forced = reduceMotion;
}
