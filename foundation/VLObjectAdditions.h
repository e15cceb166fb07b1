#pragma once

#include <QString>
#include <QVariant>

#include <typeinfo>

// Additions for every object: the guard of abstract methods, short
// identifiers for log lines and one-line descriptions of values. Reentrant.

// Throws std::logic_error "<class> is designed such that subclasses are
// required to implement <selector>", naming the receiver's dynamic class
// (pass typeid(*this)). Base-class methods that a subclass must replace call it.
[[noreturn]] void subclassShouldImplementSelector(const std::type_info &receiverClass, const char *selectorName);

// "#" and three hexadecimal digits (000 to ffe) for log lines: the same
// object always shows the same identifier. Derived from the object's address,
// so an object made later at the same address shows it too.
QString VL_shortLoggingID(const void *object);

// A one-line description of a value for logs: "(null)" for none; texts as
// they are; numbers in their shortest exact form; lists as "[a, b]"; maps as
// VL_compactDescription does.
QString VL_description(const QVariant &value);

// Whether the value holds a number (an integer, character or floating-point type).
bool VLVariantIsNumber(const QVariant &value);
