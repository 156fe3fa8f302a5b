// Writes a generated mail archive, for benchmarks run by hand (bench/search_bench.py).
//
//   quorvane-mail-generator PATH BYTES [SEED]

#include "bench/mail_archive_generator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvane-mail-generator PATH BYTES [SEED]\n");
        return 2;
    }
    quorvane::bench::MailArchiveShape shape;
    shape.targetBytes = std::stoull(argv[2]);
    if (argc > 3)
        shape.seed = static_cast<std::uint32_t>(std::stoul(argv[3]));
    return quorvane::bench::GenerateMailArchive(argv[1], shape) == 0 ? 1 : 0;
}
