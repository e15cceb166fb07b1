#pragma once

#include "OptionRow.h"
#include "PLUserDefaultsKey.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

// Ties the settings panes' controls to typed keys: a control shows the key's
// value at once and again after every change of the key, whoever made it, and
// the user's every change is stored at once. The keys are the shared objects
// of TSLPreferences, which outlive every control. Main thread.
namespace TSLPreferenceBindings {

// A check box (or switch) shows the key's value, or its inverse.
inline void bindCheckBox(QAbstractButton *box, const PLUserDefaultsKey<bool> &key, bool inverted = false)
{
    key.observe(box, [box, inverted](const bool &value) {
        const QSignalBlocker blocker(box);
        box->setChecked(value != inverted);
    });
    QObject::connect(box, &QAbstractButton::toggled, box, [&key, inverted](bool on) { key.setValue(on != inverted); });
}

// An option row's switch shows the key's value, or its inverse.
inline void bindOptionRow(OptionRow *row, const PLUserDefaultsKey<bool> &key, bool inverted = false)
{
    key.observe(row, [row, inverted](const bool &value) {
        const QSignalBlocker blocker(row);
        row->setOn(value != inverted);
    });
    QObject::connect(row, &OptionRow::toggled, row, [&key, inverted](bool on) { key.setValue(on != inverted); });
}

// A pop-up whose items carry their values as item data, compared as integers;
// a value no item carries selects none.
template <typename T>
void bindComboBox(QComboBox *comboBox, const PLUserDefaultsKey<T> &key, std::function<qint64(const T &)> toItemData,
                  std::function<T(qint64)> fromItemData)
{
    key.observe(comboBox, [comboBox, toItemData](const T &value) {
        const QSignalBlocker blocker(comboBox);
        comboBox->setCurrentIndex(comboBox->findData(toItemData(value)));
    });
    QObject::connect(comboBox, &QComboBox::activated, comboBox, [comboBox, &key, fromItemData](int index) {
        const QVariant data = comboBox->itemData(index);
        if (data.isValid())
            key.setValue(fromItemData(data.toLongLong()));
    });
}

// A pop-up over an integer enumeration stored as its raw value.
template <typename E> void bindEnumComboBox(QComboBox *comboBox, const PLUserDefaultsKey<E> &key)
{
    bindComboBox<E>(
        comboBox, key, [](const E &value) { return qint64(value); }, [](qint64 raw) { return E(raw); });
}

// A pop-up over a Boolean key: items carry 0 for false and 1 for true.
inline void bindBoolComboBox(QComboBox *comboBox, const PLUserDefaultsKey<bool> &key)
{
    bindComboBox<bool>(
        comboBox, key, [](const bool &value) { return qint64(value); }, [](qint64 raw) { return raw != 0; });
}

} // namespace TSLPreferenceBindings
