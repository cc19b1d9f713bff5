// Search for the first of a few characters, sixteen bytes at a time where the processor has SSE2:
// the tokenizer spends most of its time looking for the next "<", ">" or quote.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class TCharFinder {
public:
    // More than four characters are searched one byte at a time.
    explicit TCharFinder(std::string_view chars)
    {
        for (const char c : chars)
            Table[static_cast<unsigned char>(c)] = true;
#if defined(__SSE2__)
        Vector = !chars.empty() && chars.size() <= 4;
        for (std::size_t i = 0; Vector && i < 4; ++i)
            Needles[i] = _mm_set1_epi8(chars[i < chars.size() ? i : 0]);
#endif
    }

    bool Has(char c) const { return Table[static_cast<unsigned char>(c)]; }

    // The first position in [begin, end) holding one of the characters, or end. The bytes up to
    // readable (at least end) may be loaded, so that short ranges inside a larger buffer are also
    // searched sixteen bytes at a time.
    const char* Find(const char* begin, const char* end, const char* readable) const
    {
#if defined(__SSE2__)
        if (Vector) {
            while (begin < end && readable - begin >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(block, Needles[0]), _mm_cmpeq_epi8(block, Needles[1])),
                    _mm_or_si128(_mm_cmpeq_epi8(block, Needles[2]), _mm_cmpeq_epi8(block, Needles[3])));
                unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
                if (end - begin < 16)
                    mask &= (1u << (end - begin)) - 1;
                if (mask)
                    return begin + __builtin_ctz(mask);
                begin = end - begin < 16 ? end : begin + 16;
            }
        }
#endif
        while (begin < end && !Has(*begin))
            ++begin;
        return begin;
    }

    // The offset of the first hit in text from the offset from, or text.size().
    std::size_t Find(std::string_view text, std::size_t from, const char* readable) const
    {
        return static_cast<std::size_t>(
            Find(text.data() + from, text.data() + text.size(), readable) - text.data());
    }

private:
    std::array<bool, 256> Table {};
#if defined(__SSE2__)
    __m128i Needles[4] {};
    bool Vector = false;
#endif
};

// Bit i of First set when p[i] == first, of Second when p[i] == second, for the first len (at
// most 64) bytes; the 64 bytes from p are loaded at once when readable allows.
struct TCharMasks {
    std::uint64_t First = 0;
    std::uint64_t Second = 0;
};

inline TCharMasks CharMasks(const char* p, std::size_t len, char first, char second, const char* readable)
{
    TCharMasks masks;
#if defined(__SSE2__)
    if (readable - p >= 64) {
        const __m128i a = _mm_set1_epi8(first);
        const __m128i b = _mm_set1_epi8(second);
        const auto bits = [](__m128i block, __m128i needle, int shift) {
            return static_cast<std::uint64_t>(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, needle))))
                << shift;
        };
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
        masks.First = bits(b0, a, 0) | bits(b1, a, 16) | bits(b2, a, 32) | bits(b3, a, 48);
        masks.Second = bits(b0, b, 0) | bits(b1, b, 16) | bits(b2, b, 32) | bits(b3, b, 48);
        if (len < 64) {
            const std::uint64_t keep = (std::uint64_t { 1 } << len) - 1;
            masks.First &= keep;
            masks.Second &= keep;
        }
        return masks;
    }
#endif
    for (std::size_t i = 0; i < len && i < 64; ++i) {
        masks.First |= static_cast<std::uint64_t>(p[i] == first) << i;
        masks.Second |= static_cast<std::uint64_t>(p[i] == second) << i;
    }
    return masks;
}

// Bit i set when an odd number of the bits 0..i of x are set: which bytes stand inside quotes
// when x marks the quote characters.
inline std::uint64_t PrefixXor(std::uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Where the stop characters (up to four), the ">" and the double quotes stand among 64 bytes: the
// tokenizer passes over a run of tags it does not act on from one block of masks to the next.
struct TTagMasks {
    std::uint64_t Stops = 0;
    std::uint64_t Ends = 0;
    std::uint64_t Quotes = 0;
};

class TTagMaskFinder {
public:
    explicit TTagMaskFinder(std::string_view stops)
    {
        for (const char c : stops) {
            bool known = false;
            for (std::size_t i = 0; i < Count; ++i)
                known = known || Chars[i] == c;
            if (known)
                continue;
            if (Count == Chars.size()) {
                Count = 0;
                return;
            }
            Chars[Count++] = c;
        }
#if defined(__SSE2__)
        // The missing characters repeat the first one, so that four compares always do.
        for (std::size_t i = 0; i < 4; ++i)
            Needles[i] = _mm_set1_epi8(Chars[i < Count ? i : 0]);
#endif
    }

    // False for an empty set or one of more than four characters.
    bool Usable() const { return Count > 0; }

    // The masks of the 64 bytes from p, all of which must be readable.
    TTagMasks Load(const char* p) const
    {
        TTagMasks masks;
#if defined(__SSE2__)
        for (int part = 0; part < 4; ++part) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const __m128i stops = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, Needles[0]), _mm_cmpeq_epi8(block, Needles[1])),
                _mm_or_si128(_mm_cmpeq_epi8(block, Needles[2]), _mm_cmpeq_epi8(block, Needles[3])));
            const auto bits = [part](__m128i hits) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                    << (16 * part);
            };
            masks.Stops |= bits(stops);
            masks.Ends |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
            masks.Quotes |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
        }
#else
        for (std::size_t i = 0; i < 64; ++i) {
            bool stop = false;
            for (std::size_t k = 0; k < Count; ++k)
                stop = stop || p[i] == Chars[k];
            masks.Stops |= static_cast<std::uint64_t>(stop) << i;
            masks.Ends |= static_cast<std::uint64_t>(p[i] == '>') << i;
            masks.Quotes |= static_cast<std::uint64_t>(p[i] == '"') << i;
        }
#endif
        return masks;
    }

private:
    std::array<char, 4> Chars {};
    std::size_t Count = 0;
#if defined(__SSE2__)
    __m128i Needles[4] {};
#endif
};
