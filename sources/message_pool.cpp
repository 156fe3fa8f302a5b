#include "sources/message_pool.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>

namespace quorvane::sources {

unsigned DecodeThreads(unsigned asked) {
    if (asked > 0)
        return asked;
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A process pinned to some processors (taskset, a container's cpuset) runs no faster with
    // more threads than it may use.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const auto count = static_cast<unsigned>(CPU_COUNT(&allowed));
        if (count > 0)
            cores = cores == 0 ? count : std::min(cores, count);
    }
    return std::max(cores, 1u);
}

MessagePool::MessagePool(const engine::TextOptions& options, unsigned threads)
    : options_(options), threads_(std::max(threads, 1u)) {}

MessagePool::~MessagePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    work_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void MessagePool::Start() {
    // SIGINT and SIGTERM go to the run's own thread: their handler removes the pages in
    // progress, which must not be begun anew by the run meanwhile, as they could be were the
    // handler to run on a worker. The workers inherit the mask.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    workers_.reserve(threads_);
    try {
        for (unsigned i = 0; i < threads_; ++i)
            workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No more threads to be had (a cap on processes or on address space): those started do
        // the work, and without any the reader decodes every message itself in Wait.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void MessagePool::Submit(Job& job) {
    if (workers_.empty() && !stopping_)
        Start();
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        job.taken = false;
        job.done = false;
        job.error = 0;
        job.thrown = nullptr;
        queued_.push_back(&job);
        wake = idle_ > 0;
    }
    if (wake)
        work_.notify_one();
}

void MessagePool::Wait(Job& job, MessageDecoder& decoder) {
    std::unique_lock lock(mutex_);
    if (!job.taken) {
        // Jobs are taken and waited for in the order they were queued: this one is first.
        queued_.pop_front();
        job.taken = true;
        lock.unlock();
        Decode(decoder, job);
        return;
    }
    awaited_ = &job;
    done_.wait(lock, [&] { return job.done; });
    awaited_ = nullptr;
}

void MessagePool::Work() {
    std::unique_ptr<MessageDecoder> made;
    try {
        made = std::make_unique<MessageDecoder>(options_);
    } catch (const std::bad_alloc&) {
        return; // the others, or the reader, decode what this one would have
    }
    MessageDecoder& decoder = *made;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        work_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        --idle_;
        if (stopping_)
            return;
        Job& job = *queued_.front();
        queued_.pop_front();
        job.taken = true;
        lock.unlock();
        Decode(decoder, job);
        lock.lock();
        job.done = true;
        if (awaited_ == &job)
            done_.notify_one();
    }
}

void MessagePool::Decode(MessageDecoder& decoder, Job& job) {
    try {
        if (!decoder.Decode(job.input, job.span, job.message, job.error) && job.error == 0)
            job.error = EIO;
    } catch (...) {
        // Given to the reader as it would have met it, decoding the message itself.
        job.thrown = std::current_exception();
    }
}

} // namespace quorvane::sources
