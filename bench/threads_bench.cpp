// Times the thread page's ordering of a large archive's messages: adding them as the run meets
// them, then visiting them in thread order, as the page is written. The messages are as a
// mailing list has them: most reply to a recent message with the whole chain in References,
// some start threads, some reply to messages the archive lacks. Each size runs in a child
// process of its own, so that its peak resident memory can be read.
//
//   quorvane-threads-bench [--messages N] [--repeat N]

#include "bench/measurement.h"
#include "archive/message_threads.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace quorvane;

namespace {

bool OrderMessages(std::size_t count) {
    std::mt19937 random(11);
    std::vector<std::vector<std::string>> chains;
    chains.reserve(count);
    archive::MessageThreads threads(engine::PageEncoding::ShiftJis);
    for (std::size_t i = 0; i < count; ++i) {
        engine::MessageInfo m;
        m.messageId = std::to_string(i) + ".20240101090000@list.example.jp";
        m.subject = "Re: [list:" + std::to_string(i % 5000) + "] question about the build";
        m.from = "User " + std::to_string(i % 300) + " <user" + std::to_string(i % 300) +
                 "@example.jp>";
        m.date = "Mon, 1 Jan 2024 09:00:00 +0900";
        std::size_t kind = random() % 10;
        if (i > 0 && kind < 8) {
            std::size_t parent = i - 1 - random() % std::min<std::size_t>(i, 50);
            m.references = chains[parent];
            m.references.push_back(std::to_string(parent) + ".20240101090000@list.example.jp");
            if (m.references.size() > 10)
                m.references.erase(m.references.begin(), m.references.end() - 10);
            m.inReplyTo = m.references.back();
        } else if (kind == 8) {
            m.inReplyTo = "missing." + std::to_string(i) + "@example.jp";
            m.references = {m.inReplyTo};
        }
        // Only the newest references are needed for the replies to come.
        chains.push_back(std::move(m.references));
        threads.Add(&m, i);
        if (i >= 50)
            std::vector<std::string>().swap(chains[i - 50]);
    }
    std::size_t shown = 0;
    threads.ForEach([&](const archive::MessageThreads::Message&, std::size_t) { ++shown; });
    return shown == count && threads.Error() == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t largest = 1000000;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--messages")
            largest = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--repeat")
            repeat = std::atoi(argv[i + 1]);
    }
    bool ok = true;
    for (std::size_t count : {largest / 10, largest}) {
        bench::Measurement m = bench::Measure(repeat, [&] { return OrderMessages(count); }, [] {});
        std::printf("%9zu messages: %6.3f s (cpu %6.3f s), %6.1f MiB peak (with the generator's "
                    "own)%s\n",
                    count, m.seconds, m.cpuSeconds, static_cast<double>(m.peakKiB) / 1024.0,
                    m.ok ? "" : "  FAILED");
        ok &= m.ok;
    }
    return ok ? 0 : 1;
}
