#pragma once

#include "engine/text_source.h"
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
// takes them back in that same order. Each worker has a MessageDecoder of its own; a message
// is touched by one thread at a time, handed from the reader to a worker and back under the
// pool's lock, so a DecodedMessage needs no lock of its own.
//
//   MessagePool pool(options, 4);
//   pool.Submit(job);          // for each message, in order
//   pool.Wait(job, decoder);   // for each, in the same order; then read job.message
class MessagePool {
public:
    // One message handed to the pool, and what became of it. The reader owns it; between Submit
    // and the end of Wait it belongs to the pool.
    struct Job {
        // Read through buffers of the message's own (MailInput::ForMessage).
        std::shared_ptr<MailInput> input;
        MessageSpan span;
        DecodedMessage message;
        int error = 0;             // the file could not be read (errno)
        std::exception_ptr thrown; // what decoding threw (running out of memory)

    private:
        friend class MessagePool;
        bool taken = false; // by a worker; guarded by the pool's lock
        bool done = false;  // likewise
    };

    // No thread starts before the first Submit. Asked for `threads` workers.
    MessagePool(const engine::TextOptions& options, unsigned threads);
    // Stops the workers: messages not yet begun are dropped, and each worker ends once the
    // message in hand is decoded (messages are kept short enough for that to be prompt).
    ~MessagePool();
    MessagePool(const MessagePool&) = delete;
    MessagePool& operator=(const MessagePool&) = delete;

    // Queues `job` after those queued before it.
    void Submit(Job& job);
    // Returns once `job`, the oldest queued and not yet waited for, is decoded; when no worker
    // has begun it, the caller decodes it with `decoder`, rather than wait for one to wake.
    void Wait(Job& job, MessageDecoder& decoder);

private:
    void Start();
    void Work();
    static void Decode(MessageDecoder& decoder, Job& job);

    const engine::TextOptions options_;
    const unsigned threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable work_; // a job is queued, or the pool stops
    std::condition_variable done_; // the job the reader waits for is done
    std::deque<Job*> queued_;      // not yet taken
    unsigned idle_ = 0;            // workers waiting for a job
    const Job* awaited_ = nullptr; // the job the reader waits for
    bool stopping_ = false;
};

} // namespace quorvane::sources
