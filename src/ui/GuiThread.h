// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <type_traits>
#include <utility>

// A send run works on a thread of its own; what it shows or asks of the window goes to the
// window's thread through these.

// True when the caller runs on the thread object lives on.
inline bool OnThreadOf(const QObject* object) {
    return QThread::currentThread() == object->thread();
}

// Runs call on object's thread: now when the caller is there, else later, in the order posted,
// while the caller goes on. Dropped when object is gone by then.
template <class Call>
void PostToThreadOf(QObject* object, Call call) {
    if (OnThreadOf(object))
        call();
    else
        QMetaObject::invokeMethod(object, std::move(call), Qt::QueuedConnection);
}

// Runs call on object's thread and returns its result; the caller waits meanwhile. A result
// made by default when object is gone before the call could run.
template <class Call>
auto CallOnThreadOf(QObject* object, Call call) -> decltype(call()) {
    using Result = decltype(call());
    if (OnThreadOf(object))
        return call();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(object, std::move(call), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            object, [&result, &call] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}
