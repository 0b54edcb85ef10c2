#pragma once
// NHashedString: the engine's interned name, one 32-bit id per distinct text.
// Ids come from NHashedStringTable: (position in the bucket's chain << 10) |
// bucket, the bucket being the case-insensitive djb2 hash of the text & 0x3FF.
// Names compare by id only; a name keeps the spelling it was first interned
// with. gNullStr ("NULL") is the null name and the default of every name.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class NHashedString {
public:
    // "NULL" is always the first entry of its bucket (the table interns it
    // when it is made), so the null name's id is a constant: bucket 320,
    // position 0. A default name therefore needs no table and no static
    // initialisation order.
    static constexpr int32_t NullId = 320;
    // Texts are cut to this many bytes before hashing, comparing and storing.
    static constexpr int MaxTextLength = 255;

    constexpr NHashedString() noexcept : id(NullId) {}
    // Interns text; a null text gives the null name without touching the table.
    explicit NHashedString(const char* text, bool caseSensitive = false);

    // The name for an id handed out earlier (read back from an image token).
    static constexpr NHashedString FromId(int32_t id) noexcept { return NHashedString(id, 0); }

    constexpr int32_t GetId() const noexcept { return id; }
    constexpr int32_t GetBucket() const noexcept { return id & 0x3FF; }
    constexpr int32_t GetPosition() const noexcept { return id >> 10; }

    // The stored text of the id, or null when no entry has it. Valid until
    // the table is destroyed; copy it rather than hold on to it.
    const char* getString() const;

    constexpr bool operator==(const NHashedString& other) const noexcept { return id == other.id; }
    constexpr bool operator!=(const NHashedString& other) const noexcept { return id != other.id; }
    constexpr bool operator<(const NHashedString& other) const noexcept { return id < other.id; }
    constexpr bool operator>(const NHashedString& other) const noexcept { return id > other.id; }
    constexpr bool operator<=(const NHashedString& other) const noexcept { return id <= other.id; }
    constexpr bool operator>=(const NHashedString& other) const noexcept { return id >= other.id; }

private:
    constexpr NHashedString(int32_t rawId, int) noexcept : id(rawId) {}

    int32_t id;
};

// The null name, "NULL". Constant-initialised: valid before any other static.
extern const NHashedString gNullStr;

// The text of a name for printing and saving; an id naming no entry reads
// "NULL", as the null name does, so what is written reads back as no name.
const char* NameText(const NHashedString& name);

// Maps keyed by name order their keys by id as a signed 32-bit integer (id
// order, not text order).
template <class K>
struct NUtilMapKeyOrder;
template <>
struct NUtilMapKeyOrder<NHashedString> {
    static constexpr int Compare(const NHashedString& a, const NHashedString& b) noexcept
    {
        return a.GetId() < b.GetId() ? -1 : (b.GetId() < a.GetId() ? 1 : 0);
    }
};

// The process-wide table of interned names: 1024 buckets of chained entries,
// guarded by one mutex. Entries are never removed until the table is destroyed.
class NHashedStringTable {
public:
    static constexpr int BucketCount = 1024;

    // The table, made on first use (with "NULL" as its first name).
    static NHashedStringTable* GetInstance();
    // Frees every entry and the table; a later interning makes a fresh table
    // in which earlier ids mean nothing.
    static void DestroyInstance();

    NHashedStringTable();
    ~NHashedStringTable();
    NHashedStringTable(const NHashedStringTable&) = delete;
    NHashedStringTable& operator=(const NHashedStringTable&) = delete;

    // Position of the first entry of the bucket's chain whose text equals text
    // (case-sensitively or not); a new entry at the tail when none does. The
    // text is cut to NHashedString::MaxTextLength bytes.
    int add(int bucket, const char* text, bool caseSensitive);
    // Text of the entry at that place of the bucket's chain, or null.
    const char* getString(int bucket, int position);

    void ReportStats(int& buckets, int& entries, int& shortest, int& longest, float& mean,
                     float& variance, float& deviation);

private:
    struct Entry;
    struct Chunk;

    static std::atomic<NHashedStringTable*> Instance;

    friend class NHashedString;
    int addHashed(int bucket, uint32_t hash, const char* text, int length, bool caseSensitive);
    Entry* findGroup(int bucket, uint32_t hash, const char* text, int length) const;
    void indexInsert(Entry* entry);
    void indexGrow();
    Entry* newEntry(int bucket, uint32_t hash, const char* text, int length);
    void* allocate(size_t bytes, size_t alignment);

    std::mutex mutex;
    // Each bucket's chain, by position.
    std::vector<Entry*> chains[BucketCount];
    // Open-addressed index from a text (ignoring case) to the earliest entry
    // spelled that way; it keeps interning fast however long the chains grow,
    // without changing which id a text gets.
    std::vector<Entry*> index;
    size_t indexed = 0;
    int entryCount = 0;
    Chunk* chunks = nullptr;
    size_t chunkUsed = 0;
};
