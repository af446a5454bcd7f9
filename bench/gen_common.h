// What the data generators share: the generator of their numbers, their
// command line (RECORDS OUTPUT) and their buffered output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// splitmix64, written out so every machine makes the same file; every output
// byte is well mixed (a record may use all 8 bytes of one draw).
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

struct GenArgs {
    long long records = 0;
    std::FILE* out = nullptr;
    const char* path = nullptr;
};

// Reads RECORDS OUTPUT and opens OUTPUT; 0, or the exit status after a message.
inline int openGenArgs(int argc, char** argv, GenArgs& a) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECORDS OUTPUT\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    a.records = std::strtoll(argv[1], &end, 10);
    if (*end != '\0' || a.records < 0) {
        std::fprintf(stderr, "bad record count: %s\n", argv[1]);
        return 2;
    }
    a.path = argv[2];
    a.out = std::fopen(argv[2], "wb");
    if (!a.out) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}

// Writes buf[0, n) and, when closing, closes the output; 0, or the exit
// status after a message.
inline int writeGen(const GenArgs& a, const char* buf, std::size_t n, bool close) {
    if ((n && std::fwrite(buf, 1, n, a.out) != n) || (close && std::fclose(a.out) != 0)) {
        std::perror(a.path);
        return 1;
    }
    return 0;
}
