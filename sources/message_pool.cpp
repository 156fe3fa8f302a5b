#include "sources/message_pool.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <system_error>

namespace quorvane::sources {
namespace {

// A message's text buffer is kept for the next message of its job unless it grew larger.
constexpr std::size_t kKeptText = 1024 * 1024;
// The address space a worker takes though it uses little of it: its stack, and the C library's
// allocator arena of its own.
constexpr rlim_t kAddressSpacePerWorker = 72 << 20;

// How many of `wanted` workers a cap on the address space (ulimit -v) leaves room for, keeping
// half of it for the run itself: over the cap, an allocation of GLib's ends the program.
unsigned WorkersRoomFor(unsigned wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    return static_cast<unsigned>(
        std::min<rlim_t>(wanted, limit.rlim_cur / 2 / kAddressSpacePerWorker));
}

} // namespace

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
    : options_(options), workerCount_(std::max(threads, 1u) - 1) {}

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
    released_.resize(workerCount_);
    // SIGINT and SIGTERM go to the run's own thread: their handler removes the pages in
    // progress, which must not be begun anew by the run meanwhile, as they could be were the
    // handler to run on a worker. The workers inherit the mask.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const unsigned count = WorkersRoomFor(workerCount_);
    workers_.reserve(count);
    try {
        for (unsigned i = 0; i < count; ++i)
            workers_.emplace_back([this, i] { Work(static_cast<int>(i)); });
    } catch (const std::system_error&) {
        // No more threads to be had (a cap on processes or on address space): those started
        // share the work with the reader, which without any decodes every message in Wait.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

MessagePool::Job& MessagePool::NewJob() {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
        Job& job = *free_.back();
        free_.pop_back();
        job.worker = -1;
        return job;
    }
    jobs_.push_back(std::make_unique<Job>());
    return *jobs_.back();
}

void MessagePool::Submit(const std::vector<Job*>& jobs) {
    if (jobs.empty())
        return;
    if (!started_) {
        started_ = true;
        Start();
    }
    unsigned idle = 0;
    {
        std::lock_guard lock(mutex_);
        for (Job* job : jobs) {
            job->taken = false;
            job->done = false;
            job->worker = -1;
            job->error = 0;
            job->thrown = nullptr;
            queued_.push_back(job);
        }
        idle = idle_;
    }
    if (idle > 1 && jobs.size() > 1)
        work_.notify_all();
    else if (idle > 0)
        work_.notify_one();
}

void MessagePool::Wait(Job& job, MessageDecoder& decoder) {
    std::unique_lock lock(mutex_);
    while (!job.done) {
        // Jobs are taken in the order they were queued, and waited for in the same order: when
        // this one is not taken yet, it is the first queued.
        if (!job.taken || !queued_.empty()) {
            Job& next = *queued_.front();
            queued_.pop_front();
            next.taken = true;
            lock.unlock();
            Decode(decoder, callerReader_, next, -1);
            lock.lock();
            next.done = true;
            continue;
        }
        awaited_ = &job;
        done_.wait(lock, [&] { return job.done; });
        awaited_ = nullptr;
    }
}

void MessagePool::Release(Job& job) {
    {
        std::lock_guard lock(mutex_);
        if (job.worker >= 0 && !stopping_) {
            released_[static_cast<std::size_t>(job.worker)].push_back(&job);
            return;
        }
    }
    LetGo(job);
    std::lock_guard lock(mutex_);
    free_.push_back(&job);
}

void MessagePool::Work(int worker) {
    std::unique_ptr<MessageDecoder> made;
    try {
        made = std::make_unique<MessageDecoder>(options_);
    } catch (const std::bad_alloc&) {
        return; // the others, or the reader, decode what this one would have
    }
    MessageDecoder& decoder = *made;
    std::shared_ptr<MailInput> reader;
    std::vector<Job*> letGo;
    std::unique_lock lock(mutex_);
    for (;;) {
        free_.insert(free_.end(), letGo.begin(), letGo.end());
        letGo.clear();
        ++idle_;
        work_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        --idle_;
        if (stopping_)
            return;
        letGo.swap(released_[static_cast<std::size_t>(worker)]);
        Job& job = *queued_.front();
        queued_.pop_front();
        job.taken = true;
        lock.unlock();
        for (Job* done : letGo)
            LetGo(*done);
        Decode(decoder, reader, job, worker);
        lock.lock();
        job.done = true;
        if (awaited_ == &job)
            done_.notify_one();
    }
}

void MessagePool::Decode(MessageDecoder& decoder, std::shared_ptr<MailInput>& reader, Job& job,
                         int worker) {
    job.worker = worker;
    try {
        // Each thread reads an input through buffers of its own, message after message; a
        // message's attachments are read later, on the reader's thread, through buffers of the
        // message's own.
        if (!reader || reader->file() != job.input.get())
            reader = MailInput::Share(job.input);
        reader->SetCrOnly(job.crOnly);
        if (!decoder.Decode(reader, job.span, job.message, job.error,
                            reader->BlocksForMessage(job.span.end - job.span.start)) &&
            job.error == 0)
            job.error = EIO;
    } catch (...) {
        // Given to the reader as it would have met it, decoding the message itself.
        job.thrown = std::current_exception();
    }
}

void MessagePool::LetGo(Job& job) {
    DecodedMessage& message = job.message;
    message.attachments.clear();
    message.streams.clear();
    message.message.reset();
    message.input.reset();
    if (message.text.capacity() > kKeptText)
        std::string().swap(message.text);
    job.input.reset();
}

} // namespace quorvane::sources
