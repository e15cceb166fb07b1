#pragma once

#include <QFont>
#include <QString>
#include <QVariantMap>

// Reading flags from dictionaries of outside origin, and the text attributes
// of path labels. Main thread for pathAttributes (fonts); any thread otherwise.

// A number object in the other platform's sense: booleans and numbers, never text.
bool isNumberObject(const QVariant &object);
// The key's value as a flag when it is a number (a boolean included); false
// for a missing key and for any other kind of value, such as the text "YES".
bool validatedBOOLForKey(const QVariantMap &dictionary, const QString &key);

// Path labels are set in the bold system font at the system font size.
QFont pathAttributes();
