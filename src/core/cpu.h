// cpu: the one place that asks which processor the program runs on.
//
// KMP_DFA_X86 is 1 where the x86-64 vector paths are built: x86-64, unless
// the build forces the portable paths (KMP_DFA_PORTABLE, as the WebAssembly
// build and one CI run do). Every vector path has a portable twin that is
// always built, so the twins are held to each other by the same tests
// wherever those run; which one a search takes is asked here at run time.
#ifndef KMP_DFA_CPU_H
#define KMP_DFA_CPU_H

#if defined(__x86_64__) && !defined(KMP_DFA_PORTABLE)
#define KMP_DFA_X86 1
#else
#define KMP_DFA_X86 0
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KMP_DFA_LITTLE_ENDIAN 1
#else
#define KMP_DFA_LITTLE_ENDIAN 0
#endif

namespace cpu {

// The vector extensions a path may need beyond the x86-64 baseline (SSE2).
enum class Feature { sse2, ssse3, avx2 };

// has: whether this processor runs feature f; always false in a portable
// build. The answer is asked once and kept.
inline bool has(Feature f) {
#if KMP_DFA_X86
    static const bool ssse3 = __builtin_cpu_supports("ssse3"), avx2 = __builtin_cpu_supports("avx2");
    switch (f) {
    case Feature::sse2:
        return true;
    case Feature::ssse3:
        return ssse3;
    case Feature::avx2:
        return avx2;
    }
    return false;
#else
    (void)f;
    return false;
#endif
}

}  // namespace cpu

#endif
