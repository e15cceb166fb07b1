/*
 * Turns a class's type information into a readable name and throws the error for an operation that
 * a subclass has not supplied.
 */
#include "TSAbstractOperation.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

QString TSClassName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free. If demangling
    // fails, the mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

void TSRaiseAbstractOperation(const std::type_info &receiverClass, const char *operation)
{
    // Both arguments go into one arg() call, so a percent sign in the class name is not taken for
    // a placeholder.
    const QString message = QString::fromLatin1(TSAbstractOperationMessageFormat)
                                .arg(TSClassName(receiverClass), QString::fromUtf8(operation));
    throw std::logic_error(message.toStdString());
}
