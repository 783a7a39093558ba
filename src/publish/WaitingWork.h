#pragma once
// Blocking calls that keep a window alive: the work runs on a worker thread while the calling
// thread's Qt event loop keeps running (a nested QEventLoop), so the window repaints and its
// Cancel button is handled. Called from another thread than the application's, or without an
// application, the work simply runs in place.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <thread>
#include <utility>

namespace vantor {

// Runs `work` and returns once it has finished. `abandon` is called when the event loop was
// ended from outside (the program quits) before the work finished: it must make the work stop
// soon, for it is waited for all the same.
template <typename Work, typename Abandon>
void RunKeepingEventsGoing(Work&& work, Abandon&& abandon)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    if (!finished) std::forward<Abandon>(abandon)();
    worker.join();
}

} // namespace vantor
