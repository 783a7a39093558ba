#pragma once
// Blocking calls that keep a window alive: the work runs on a worker thread while the calling
// thread's Qt event loop keeps running (a nested QEventLoop), so the window repaints and its
// Cancel button is handled. Called from another thread than the application's, or without an
// application, the work simply runs in place.
//
// A publish of many small files makes a few requests per file, each a blocking call; two things
// would cost more than the requests themselves, and are avoided: a new thread for each call
// (the threads are kept for the next one), and an event loop entered for work that is over in a
// few milliseconds (it is waited for quietly first: nobody sees a window stand still that long).

#include <chrono>
#include <functional>

namespace vantor {

// How long work may keep the caller waiting before its events run again.
inline constexpr std::chrono::milliseconds kQuietWait{4};

// Runs `work` and returns once it has finished. `abandon` is called when the event loop was
// ended from outside (the program quits) before the work finished: it must make the work stop
// soon, for it is waited for all the same.
void RunKeepingEventsGoing(const std::function<void()>& work, const std::function<void()>& abandon);

} // namespace vantor
