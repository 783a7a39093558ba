#include "publish/WaitingWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantor {

namespace {

// Threads that wait for the next piece of work. They are never ended: the program's end takes
// them, idle.
class Workers {
public:
    static Workers& Instance()
    {
        static Workers* workers = new Workers; // never destroyed: its threads outlive every caller
        return *workers;
    }

    void Run(std::function<void()> task)
    {
        Worker* worker = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                worker = idle_.back();
                idle_.pop_back();
            }
        }
        if (!worker) worker = Start();
        std::lock_guard lock(worker->mutex);
        worker->task = std::move(task);
        worker->wake.notify_one();
    }

private:
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::function<void()> task;
    };

    Worker* Start()
    {
        auto* worker = new Worker; // lives as long as its thread: to the program's end
        std::thread([this, worker] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(worker->mutex);
                    worker->wake.wait(lock, [worker] { return bool(worker->task); });
                    task = std::move(worker->task);
                    worker->task = nullptr;
                }
                task();
                std::lock_guard lock(mutex_);
                idle_.push_back(worker);
            }
        }).detach();
        return worker;
    }

    std::mutex mutex_;
    std::vector<Worker*> idle_;
};

// What the caller and the worker share; kept by both, so either may be the last to let go.
struct Wait {
    std::mutex mutex;
    std::condition_variable over;
    bool finished = false;
    QEventLoop* loop = nullptr; // set while the caller waits in its event loop: the worker ends it
};

} // namespace

void RunKeepingEventsGoing(const std::function<void()>& work, const std::function<void()>& abandon)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    const auto wait = std::make_shared<Wait>();
    Workers::Instance().Run([wait, &work] {
        work();
        std::lock_guard lock(wait->mutex);
        wait->finished = true;
        if (wait->loop) QMetaObject::invokeMethod(wait->loop, "quit", Qt::QueuedConnection);
        wait->over.notify_one();
    });
    {
        std::unique_lock lock(wait->mutex);
        if (wait->over.wait_for(lock, kQuietWait, [&] { return wait->finished; })) return;
    }
    QEventLoop loop;
    {
        std::lock_guard lock(wait->mutex);
        if (!wait->finished) wait->loop = &loop;
    }
    if (wait->loop) loop.exec(); // read without the lock: only this thread writes it
    bool finished = false;
    {
        std::lock_guard lock(wait->mutex);
        wait->loop = nullptr;
        finished = wait->finished;
    }
    if (!finished) abandon();
    std::unique_lock lock(wait->mutex);
    wait->over.wait(lock, [&] { return wait->finished; });
}

} // namespace vantor
