#include "core/NText.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Spent frame storage is poisoned, so that a text read after its upkeep is
// still caught in sanitizer builds although its bytes are not freed.
#define GRISUM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define GRISUM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define GRISUM_POISON(p, n) ((void)(p), (void)(n))
#define GRISUM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// ---- Per-frame text -------------------------------------------------------

std::atomic<NStringMgr*> NStringMgr::Instance{nullptr};
int NStringMgr::InitCount = 0;

namespace {
// Guards the making and unmaking of the manager, so that the first Text calls
// of several threads agree on one manager.
std::mutex gStringMgrCreation;

// The thread whose texts go on the shared list, and how many upkeeps ran.
std::atomic<std::thread::id> gUpkeepThread;
std::atomic<uint64_t> gUpkeeps{0};

// Texts made on a thread other than the upkeep thread. Only that thread
// touches its list.
struct ThreadTexts {
    uint64_t upkeep = 0;  // the upkeep count when the texts were made
    NUtilVector<char*> texts;

    void freeAll()
    {
        for (char* text : texts)
            delete[] text;
        texts.clear();
    }
    ~ThreadTexts() { freeAll(); }
};
thread_local ThreadTexts tThreadTexts;
}  // namespace

NStringMgr* NStringMgr::GetInstance()
{
    NStringMgr* mgr = Instance.load(std::memory_order_acquire);
    if (mgr)
        return mgr;
    const std::lock_guard<std::mutex> lock(gStringMgrCreation);
    mgr = Instance.load(std::memory_order_relaxed);
    if (!mgr) {
        mgr = new NStringMgr();
        Instance.store(mgr, std::memory_order_release);
    }
    return mgr;
}

void NStringMgr::DestroyInstance()
{
    const std::lock_guard<std::mutex> lock(gStringMgrCreation);
    delete Instance.exchange(nullptr, std::memory_order_acq_rel);
}

NStringMgr::NStringMgr()
{
    ++InitCount;
    gUpkeepThread.store(std::this_thread::get_id());
    texts.setFixed(true);
    blocks.setFixed(true);
}

NStringMgr::~NStringMgr()
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (char* text : texts)
        delete[] text;
    texts.free();
    for (Block& block : blocks) {
        GRISUM_UNPOISON(block.bytes, block.size);
        delete[] block.bytes;
    }
    blocks.free();
}

void NStringMgr::add(char* text)
{
    if (std::this_thread::get_id() != gUpkeepThread.load()) {
        ThreadTexts& own = tThreadTexts;
        const uint64_t upkeeps = gUpkeeps.load();
        if (own.upkeep != upkeeps) {
            own.freeAll();
            own.upkeep = upkeeps;
        }
        own.texts.push(text);
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    texts.push(text);
}

char* NStringMgr::place(uint32_t size)
{
    const bool outsized = size > BlockSize;
    // An outsized text takes a spare outsized block of its own; ordinary
    // texts fill the ordinary blocks from the front.
    for (uint32_t i = outsized ? 0 : currentBlock; i < blocks.count; ++i) {
        Block& block = blocks[i];
        if ((block.size > BlockSize) != outsized || block.size - block.used < size ||
            (outsized && block.used > 0))
            continue;
        if (!outsized)
            currentBlock = i;
        char* const at = block.bytes + block.used;
        block.used += size;
        GRISUM_UNPOISON(at, size);
        return at;
    }
    Block block;
    // Whole blocks, so that a long text a little longer next frame still fits.
    block.size = outsized ? (size + BlockSize - 1) / BlockSize * BlockSize : BlockSize;
    block.bytes = new char[block.size];
    GRISUM_POISON(block.bytes, block.size);
    blocks.push(block);
    return place(size);
}

char* NStringMgr::format(const char* format, va_list args)
{
    // The arguments are walked twice (measure, then write), so the second
    // walk needs its own copy of the list.
    va_list again;
    va_copy(again, args);
    const int needed = format ? vsnprintf(nullptr, 0, format, args) : 0;
    const size_t size = needed > 0 ? static_cast<size_t>(needed) + 1 : 1;

    char* text = nullptr;
    if (std::this_thread::get_id() == gUpkeepThread.load() && size <= UINT32_MAX - BlockSize) {
        const std::lock_guard<std::mutex> lock(mutex);
        text = place(static_cast<uint32_t>(size));
        memset(text, 0, size);
        if (needed > 0)
            vsnprintf(text, size, format, again);
        ++frameTexts;
    } else {
        text = new char[size]();
        if (needed > 0)
            vsnprintf(text, size, format, again);
        add(text);
    }
    va_end(again);
    return text;
}

void NStringMgr::update()
{
    gUpkeepThread.store(std::this_thread::get_id());
    gUpkeeps.fetch_add(1);
    const std::lock_guard<std::mutex> lock(mutex);
    for (char* text : texts)
        delete[] text;
    texts.count = 0;
    // Every block is kept for the next frame but an outsized one this frame
    // did not touch.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < blocks.count; ++i) {
        Block block = blocks[i];
        if (block.used == 0 && block.size > BlockSize) {
            GRISUM_UNPOISON(block.bytes, block.size);
            delete[] block.bytes;
            continue;
        }
        GRISUM_POISON(block.bytes, block.used);
        block.used = 0;
        blocks[kept++] = block;
    }
    blocks.count = kept;
    currentBlock = 0;
    frameTexts = 0;
}

uint32_t NStringMgr::count()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return texts.count + frameTexts;
}

char* Text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* const text = NStringMgr::GetInstance()->format(format, args);
    va_end(args);
    return text;
}

// ---- Hashes ----------------------------------------------------------------

namespace {
uint32_t SignedByte(char c)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}
}  // namespace

int32_t GetTextHashValue(const char* s)
{
    uint32_t h = 5381;
    for (; s && *s; ++s)
        h = h * 33u + SignedByte(*s);
    return static_cast<int32_t>(h);
}

int32_t GetTextHashValue_ELF(const char* s)
{
    uint32_t h = 0;
    for (; s && *s; ++s) {
        h = (h << 4) + SignedByte(*s);
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return static_cast<int32_t>(h);
}

// ---- Buffers ---------------------------------------------------------------

char* StringCopy(const char* s, int n)
{
    if (!s)
        return nullptr;
    size_t length = strlen(s);
    if (n >= 0 && static_cast<size_t>(n) < length)
        length = static_cast<size_t>(n);
    char* copy = new char[length + 1];
    memcpy(copy, s, length);
    copy[length] = '\0';
    return copy;
}

char* StringCat(const char* a, int lengthA, const char* b, int lengthB)
{
    if (!a || !b)
        return nullptr;
    const size_t first = lengthA > 0 ? static_cast<size_t>(lengthA) : 0;
    const size_t second = lengthB > 0 ? static_cast<size_t>(lengthB) : 0;
    char* joined = new char[first + second + 1];
    if (first)
        memcpy(joined, a, first);
    if (second)
        memcpy(joined + first, b, second);
    joined[first + second] = '\0';
    return joined;
}

char* StringCat(const char* a, const char* b)
{
    if (!a || !b)
        return nullptr;
    return StringCat(a, static_cast<int>(strlen(a)), b, static_cast<int>(strlen(b)));
}

// ---- Converters ------------------------------------------------------------

int32_t StringToInt32(const char* s)
{
    if (!s)
        return 0;
    // long is 64 bits here: a value past the 32-bit range is pinned to its end
    // instead of being truncated into an unrelated number.
    const long value = strtol(s, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool StringToBool(const char* s)
{
    if (!s)
        return false;
    static const char* const truths[] = {"true", "t", "yes", "y", "on"};
    static const char* const falsehoods[] = {"false", "f", "no", "n", "off"};
    for (const char* word : truths) {
        if (CompareIgnoringCase(s, word) == 0)
            return true;
    }
    for (const char* word : falsehoods) {
        if (CompareIgnoringCase(s, word) == 0)
            return false;
    }
    return StringToInt32(s) != 0;
}

const int32_t CharsPerDigit[10] = {0, 1, 2, 3, 2, 1, 2, 3, 4, 2};
const char* const RomanOnes[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
const char* const RomanTens[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
const char* const RomanHundreds[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
const char* const RomanThousands[4] = {"", "M", "MM", "MMM"};

int RomanNumeralChars(int digit)
{
    if (digit < 0 || digit > 9)
        return 0;
    return CharsPerDigit[digit];
}

int TotalRomanNumeralChars(int n)
{
    int total = 0;
    for (; n > 0; n /= 10)
        total += CharsPerDigit[n % 10];
    return total;
}

NString RomanNumeral(int n)
{
    if (n < 1 || n > 3999)
        return NString();
    const char* const* const tables[4] = {RomanOnes, RomanTens, RomanHundreds, RomanThousands};
    // The longest numeral (3888) has 15 letters. The buffer is the caller's
    // own stack, so any thread may ask.
    char numeral[16];
    int end = TotalRomanNumeralChars(n);
    numeral[end] = '\0';
    for (int position = 0; n > 0; ++position, n /= 10) {
        const char* letters = tables[position][n % 10];
        const int length = static_cast<int>(strlen(letters));
        end -= length;
        memcpy(numeral + end, letters, static_cast<size_t>(length));
    }
    return NString(numeral);
}

int HexCharToInt(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

char* StripNonAlphanumeric_Alloc(const char* s)
{
    if (!s)
        return nullptr;
    const size_t length = strlen(s);
    char* kept = new char[length + 1]();
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = AsciiLower(s[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_')
            kept[out++] = c;
    }
    return kept;
}

int StripNonAlphanumeric_Inline(char* s)
{
    if (!s)
        return 0;
    const size_t length = strlen(s);
    char* kept = StripNonAlphanumeric_Alloc(s);
    memcpy(s, kept, length + 1);  // kept is zero-filled to the same length
    delete[] kept;
    return 0;
}
