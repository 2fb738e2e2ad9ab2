// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GuiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Said when the call has run, or was dropped, to a caller that waits for it.
struct CCallDone {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
};

// One queued call. It is freed by the event loop that delivers it (or by Qt when it is
// dropped), and that is when a waiting caller goes on, whether it ran or not.
class CCallEvent : public QEvent {
public:
    CCallEvent(QObject* target, std::function<void()> call, std::shared_ptr<CCallDone> done)
        : QEvent(Kind()), Target(target), Call(std::move(call)), Done(std::move(done)) {
        // Qt hands the event over under its own lock; this makes the hand-over plain to the
        // thread checker too.
        Made.store(true, std::memory_order_release);
    }
    ~CCallEvent() override {
        Made.load(std::memory_order_acquire);
        if (!Done)
            return;
        const std::lock_guard hold(Done->Lock);
        Done->Done = true;
        Done->Changed.notify_all();
    }
    CCallEvent(const CCallEvent&) = delete;
    CCallEvent& operator=(const CCallEvent&) = delete;

    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    void Run() {
        Made.load(std::memory_order_acquire);
        if (Target)
            Call();
    }

private:
    std::atomic<bool> Made{false};
    QPointer<QObject> Target;
    std::function<void()> Call;
    std::shared_ptr<CCallDone> Done;
};

// Receives the calls queued for its thread. One per thread, kept for the program's life.
class CCallRelay : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != CCallEvent::Kind())
            return QObject::event(event);
        static_cast<CCallEvent*>(event)->Run();
        return true;
    }
};

CCallRelay* RelayFor(QThread* thread) {
    static std::mutex lock;
    // Never destroyed: a call may be queued while the program ends.
    static auto* const relays = new std::map<QThread*, CCallRelay*>;
    const std::lock_guard hold(lock);
    CCallRelay*& relay = (*relays)[thread];
    if (!relay) {
        relay = new CCallRelay;
        relay->moveToThread(thread);
    }
    return relay;
}

void Queue(QObject* object, std::function<void()> call, std::shared_ptr<CCallDone> done) {
    QCoreApplication::postEvent(RelayFor(object->thread()),
                                new CCallEvent(object, std::move(call), std::move(done)));
}

}  // namespace

void PostCall(QObject* object, std::function<void()> call) {
    Queue(object, std::move(call), nullptr);
}

void WaitForCall(QObject* object, std::function<void()> call) {
    auto done = std::make_shared<CCallDone>();
    Queue(object, std::move(call), done);
    std::unique_lock hold(done->Lock);
    done->Changed.wait(hold, [&] { return done->Done; });
}
