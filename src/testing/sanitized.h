// Test support: whether this build runs under AddressSanitizer or
// ThreadSanitizer. Sanitizers reserve far more address space than any
// memory limit worth setting (ulimit -v, RLIMIT_AS), so tests that limit
// memory leave sanitized builds out.
#ifndef MORAVEL_TESTING_SANITIZED_H_
#define MORAVEL_TESTING_SANITIZED_H_

namespace moravel::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace moravel::testing

#endif  // MORAVEL_TESTING_SANITIZED_H_
