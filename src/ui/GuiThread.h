// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <type_traits>
#include <utility>

// A send run works on a thread of its own; what it shows or asks of the window goes to the
// window's thread through these.

// True when the caller runs on the thread object lives on.
inline bool OnThreadOf(const QObject* object) {
    return QThread::currentThread() == object->thread();
}

// Queues call for object's thread, in the order posted; dropped when object is gone by then.
void PostCall(QObject* object, std::function<void()> call);
// Queues call for object's thread and waits until it ran there or was dropped.
void WaitForCall(QObject* object, std::function<void()> call);

// Runs call on object's thread: now when the caller is there, else later, in the order posted,
// while the caller goes on. Dropped when object is gone by then.
template <class Call>
void PostToThreadOf(QObject* object, Call call) {
    if (OnThreadOf(object))
        call();
    else
        PostCall(object, std::move(call));
}

// Runs call on object's thread and returns its result; the caller waits meanwhile. A result
// made by default when object is gone before the call could run.
template <class Call>
auto CallOnThreadOf(QObject* object, Call call) -> decltype(call()) {
    using Result = decltype(call());
    if (OnThreadOf(object))
        return call();
    if constexpr (std::is_void_v<Result>) {
        WaitForCall(object, std::move(call));
    } else {
        Result result{};
        WaitForCall(object, [&result, &call] { result = call(); });
        return result;
    }
}
