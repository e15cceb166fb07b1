#pragma once

#include "VLRange.h"

#include <QStringView>

#include <concepts>
#include <memory>
#include <type_traits>

// A non-owning reference to the callable that an enumeration of lines, words
// or tokens reports to: (text, range, flag, index, stop). The text is a view
// into the enumerated string, null where the options say that no text is
// wanted; it lives only for the call. Setting stop ends the enumeration after
// the current report. The referenced callable must outlive the call that
// receives this reference; any thread, no state of its own.
class VLStringEnumerationFunction
{
public:
    template <typename Callable>
    requires(
        !std::same_as<
            std::remove_cvref_t<Callable>,
            VLStringEnumerationFunction> && std::invocable<Callable &, QStringView, VLRange, bool, VLInteger, bool &>)
        VLStringEnumerationFunction(Callable &&callable)
        : m_callable(const_cast<void *>(static_cast<const void *>(std::addressof(callable))))
        , m_call([](void *target, QStringView string, VLRange range, bool flag, VLInteger index, bool &stop) {
            (*static_cast<std::remove_reference_t<Callable> *>(target))(string, range, flag, index, stop);
        })
    {
    }

    void operator()(QStringView string, VLRange range, bool flag, VLInteger index, bool &stop) const
    {
        m_call(m_callable, string, range, flag, index, stop);
    }

private:
    void *m_callable;
    void (*m_call)(void *target, QStringView string, VLRange range, bool flag, VLInteger index, bool &stop);
};
