#pragma once

#include "PLValueTransformer.h"
#include "TSTheme.h"

#include <QColor>

#include <functional>
#include <memory>

// How a theme property is kept in a file: as it is (strings, flags, nested
// themes) or through a converter (colours, shadows, edges).
enum class TSThemeValueForm { String, Flag, Color, Shadow, Edge, Theme };

// A new converter for the form; none for the forms kept as they are.
std::unique_ptr<PLValueTransformer> TSThemeValueTransformerForForm(TSThemeValueForm form);

// One archived property of the theme class T: its key, its form in a file
// and access to its value as a QVariant.
template <class T> struct TSThemeProperty
{
    QString key;
    TSThemeValueForm form;
    std::function<QVariant(const T &)> get;
    std::function<void(T &, const QVariant &)> set;
};

// Colours: an invalid QColor is an absent colour.
template <class T, class Owner> TSThemeProperty<T> TSThemePropertyOf(QString key, QColor Owner::*member)
{
    return {std::move(key), TSThemeValueForm::Color,
            [member](const T &theme) { return (theme.*member).isValid() ? QVariant(theme.*member) : QVariant(); },
            [member](T &theme, const QVariant &value) {
                theme.*member = value.metaType().id() == QMetaType::QColor ? value.value<QColor>() : QColor();
            }};
}

// Strings: a null string is absent.
template <class T, class Owner> TSThemeProperty<T> TSThemePropertyOf(QString key, QString Owner::*member)
{
    return {std::move(key), TSThemeValueForm::String,
            [member](const T &theme) { return (theme.*member).isNull() ? QVariant() : QVariant(theme.*member); },
            [member](T &theme, const QVariant &value) {
                theme.*member = value.metaType().id() == QMetaType::QString ? value.toString() : QString();
            }};
}

// Flags: no value is false.
template <class T, class Owner> TSThemeProperty<T> TSThemePropertyOf(QString key, bool Owner::*member)
{
    return {std::move(key), TSThemeValueForm::Flag, [member](const T &theme) { return QVariant(theme.*member); },
            [member](T &theme, const QVariant &value) {
                const int type = value.metaType().id();
                theme.*member = (type == QMetaType::Bool || type == QMetaType::LongLong || type == QMetaType::Int)
                    && value.toBool();
            }};
}

// The one edge (0 to 3).
template <class T, class Owner> TSThemeProperty<T> TSThemePropertyOf(QString key, unsigned Owner::*member)
{
    return {std::move(key), TSThemeValueForm::Edge, [member](const T &theme) { return QVariant(theme.*member); },
            [member](T &theme, const QVariant &value) { theme.*member = value.toUInt(); }};
}

// Shadows, kept as a QVariant holding a PLShadow (invalid: none), the form
// text attributes take.
template <class T, class Owner> TSThemeProperty<T> TSThemeShadowPropertyOf(QString key, QVariant Owner::*member)
{
    return {std::move(key), TSThemeValueForm::Shadow, [member](const T &theme) { return theme.*member; },
            [member](T &theme, const QVariant &value) { theme.*member = value; }};
}

// Nested themes: a file may name a subclass of the declared class; a class
// that does not fit leaves the component absent.
template <class T, class Owner, class Component>
TSThemeProperty<T> TSThemePropertyOf(QString key, std::shared_ptr<Component> Owner::*member)
{
    return {std::move(key), TSThemeValueForm::Theme,
            [member](const T &theme) {
                return theme.*member ? QVariant::fromValue(std::shared_ptr<TSTheme>(theme.*member)) : QVariant();
            },
            [member](T &theme, const QVariant &value) {
                theme.*member = std::dynamic_pointer_cast<Component>(value.value<std::shared_ptr<TSTheme>>());
            }};
}
