#pragma once

#include <QString>

#include <typeinfo>

// The programming error of calling an operation that a subclass must supply.
// The base classes of data representations, processing requests and tasks
// raise it from their abstract operations; any thread.

// "<class> is designed such that subclasses are required to implement <operation>".
inline constexpr const char *TSAbstractOperationMessageFormat
    = "%1 is designed such that subclasses are required to implement %2";

// The readable (demangled) name of a class, e.g. "TSPlainTextRep".
QString TSClassName(const std::type_info &type);

// Throws std::logic_error with the message above, naming the receiver's dynamic
// class; pass typeid(*this).
[[noreturn]] void TSRaiseAbstractOperation(const std::type_info &receiverClass, const char *operation);
