#pragma once

// QUORVANE_SANITIZED is defined under AddressSanitizer or ThreadSanitizer, whose allocators and
// shadow memory measure otherwise and need the address space: tests of peak memory or of a cap
// on the address space skip themselves there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVANE_SANITIZED 1
#endif
#endif
