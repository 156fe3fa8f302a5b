#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/decoded_message.h"
#include "sources/mail_input.h"
#include "sources/mail_scanner.h"
#include "sources/message_decoder.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane::sources {

// The number of threads to decode with when `asked` for (TextOptions::decodeThreads): `asked`,
// or for 0 the processors this process may run on (its CPU affinity), at least 1.
[[nodiscard]] unsigned DecodeThreads(unsigned asked);

// Decodes messages on worker threads, in the order they are handed in, for one reader that
// takes them back in that same order. The reader is one of the decoding threads: waiting for a
// message that a worker is still decoding, it decodes the next ones queued itself. Each thread
// has a MessageDecoder of its own; a message is touched by one thread at a time, handed over
// under the pool's lock, so a DecodedMessage needs no lock of its own. A message the reader is
// done with goes back to the thread that decoded it, which lets go of it: GLib's and the C
// library's allocators keep memory per thread, and are slow to take back another thread's.
//
//   MessagePool pool(options, 4);
//   MessagePool::Job& job = pool.NewJob();  // for each message, in order: fill in, then
//   pool.Submit({&job});                    //   several at a time
//   pool.Wait(job, decoder);                // for each, in the same order; read job.message
//   pool.Release(job);                      // done with it
class MessagePool {
public:
    // One message handed to the pool, and what became of it. Between Submit and the end of
    // Wait it belongs to the pool; after Release, to the pool again.
    struct Job {
        std::shared_ptr<MailInput> input; // read through buffers of the message's own
        MessageSpan span;
        bool crOnly = false;
        DecodedMessage message;
        int error = 0;             // the file could not be read (errno)
        std::exception_ptr thrown; // what decoding threw (running out of memory)

    private:
        friend class MessagePool;
        bool taken = false; // by a thread; guarded by the pool's lock
        bool done = false;  // likewise
        int worker = -1;    // the worker that decoded it; -1: the reader
    };

    // `threads` decoding threads in all, the reader among them: threads - 1 workers, started
    // at the first Submit.
    MessagePool(const engine::TextOptions& options, unsigned threads);
    // Stops the workers: messages not yet begun are dropped, and each worker ends once the
    // message in hand is decoded (messages are kept short enough for that to be prompt).
    ~MessagePool();
    MessagePool(const MessagePool&) = delete;
    MessagePool& operator=(const MessagePool&) = delete;

    // A job to fill in (input, span, crOnly) and submit: one released before, or a new one.
    [[nodiscard]] Job& NewJob();
    // Queues `jobs`, in their order, after those queued before them; idle workers are woken
    // once for them all.
    void Submit(const std::vector<Job*>& jobs);
    // Returns once `job`, the oldest submitted and not yet waited for, is decoded; meanwhile
    // the caller decodes jobs that no worker has begun with `decoder`, that one first.
    void Wait(Job& job, MessageDecoder& decoder);
    // The caller is done with `job` and its message.
    void Release(Job& job);

private:
    void Start();
    void Work(int worker);
    // Decodes `job` on the calling thread, reading through `reader`, that thread's own.
    void Decode(MessageDecoder& decoder, std::shared_ptr<MailInput>& reader, Job& job, int worker);
    static void LetGo(Job& job);

    const engine::TextOptions options_;
    const unsigned workerCount_;
    std::vector<std::thread> workers_;
    std::vector<std::unique_ptr<Job>> jobs_;  // every job made; only the reader adds to it
    std::shared_ptr<MailInput> callerReader_; // what the reader decodes in Wait is read through
    std::mutex mutex_;
    std::condition_variable work_;            // a job is queued, or the pool stops
    std::condition_variable done_;            // the job the reader waits for is done
    std::deque<Job*> queued_;                 // not yet taken
    std::vector<Job*> free_;                  // released and let go of
    std::vector<std::vector<Job*>> released_; // by the worker that is to let go of them
    unsigned idle_ = 0;                       // workers waiting for a job
    const Job* awaited_ = nullptr;            // the job the reader waits for
    bool started_ = false;                    // Start has run (only the reader reads and writes it)
    bool stopping_ = false;
};

} // namespace quorvane::sources
