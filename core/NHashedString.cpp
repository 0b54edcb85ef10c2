/*
 * Interns texts into 1024 bucket chains and gives each distinct text an id that packs its chain
 * position above the 10 bucket bits. A name's constructor cuts the text to 255 bytes and takes its
 * case-folded djb2 hash outside the lock. Under the table mutex, addHashed then finds the head of
 * the case-insensitive group through an open-addressed index, and either appends a new entry or
 * walks the group's variant list for an exact spelling. Entries and their text copies are carved
 * from 64 KiB chunks that are freed only with the table, which GetInstance makes on first use.
 */
#include "core/NHashedString.h"

#include <cmath>
#include <cstring>

#include "core/NText.h"

// Checked at compile time, so a default-built name, which never touches the table, has the id the
// table gives the text "NULL".
static_assert((GetCaseInsensitiveTextHashValue("NULL") & 0x3FF) == NHashedString::NullId,
              "the null name's id is the bucket of \"NULL\"");

const NHashedString gNullStr;

const char* NameText(const NHashedString& name)
{
    const char* const text = name.getString();
    return text ? text : "NULL";
}

namespace {

// Length of text cut to the longest name kept.
int CutLength(const char* text)
{
    // strnlen stops at 255 bytes, so texts that differ only after that share a hash, an entry and
    // an id.
    return static_cast<int>(strnlen(text, NHashedString::MaxTextLength));
}

// The case-insensitive djb2 value over the first `length` bytes.
uint32_t FoldedHash(const char* text, int length)
{
    uint32_t h = 5381;
    for (int i = 0; i < length; ++i)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(AsciiLower(text[i]))));
    return h;
}

// Spreads the djb2 value over the index slots (djb2's low bits are weak).
size_t IndexSlot(uint32_t hash, size_t mask)
{
    // The mask is the index size less one; the size stays a power of two (4096, doubled on
    // growth), so every result is a valid slot.
    return static_cast<size_t>((hash * 0x9E3779B1u) ^ (hash >> 15)) & mask;
}

// Guards the making and unmaking of the table.
std::mutex gTableCreation;

constexpr size_t ChunkBytes = 64 * 1024;

}  // namespace

// One interned text. Entries and their texts live in the table's chunks.
struct NHashedStringTable::Entry {
    const char* text;
    Entry* variant;  // next entry equal to this one ignoring case, later in its chain
    uint32_t hash;   // case-insensitive djb2 of the text
    int32_t bucket;
    int32_t position;  // place in the bucket's chain
    int32_t length;
};

struct NHashedStringTable::Chunk {
    Chunk* previous;
    size_t size;
    // The bytes follow the header.
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

std::atomic<NHashedStringTable*> NHashedStringTable::Instance{nullptr};

NHashedString::NHashedString(const char* text, bool caseSensitive) : id(NullId)
{
    if (!text)
        return;
    // The hash is worked out before the table's lock is taken.
    const int length = CutLength(text);
    const uint32_t hash = FoldedHash(text, length);
    const int bucket = static_cast<int>(hash & 0x3FF);
    const int position =
        NHashedStringTable::GetInstance()->addHashed(bucket, hash, text, length, caseSensitive);
    // Position 2 in bucket 5 gives id (2 << 10) | 5 = 2053.
    id = static_cast<int32_t>(static_cast<uint32_t>(position) << 10) | bucket;
}

const char* NHashedString::getString() const
{
    return NHashedStringTable::GetInstance()->getString(id & 0x3FF, id >> 10);
}

NHashedStringTable* NHashedStringTable::GetInstance()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees a finished table; the second load under the lock keeps two racing first callers from
    // each making one.
    NHashedStringTable* table = Instance.load(std::memory_order_acquire);
    if (table)
        return table;
    const std::lock_guard<std::mutex> lock(gTableCreation);
    table = Instance.load(std::memory_order_relaxed);
    if (!table) {
        table = new NHashedStringTable();
        Instance.store(table, std::memory_order_release);
    }
    return table;
}

void NHashedStringTable::DestroyInstance()
{
    const std::lock_guard<std::mutex> lock(gTableCreation);
    // Leaves null behind, so the next GetInstance builds a new table.
    delete Instance.exchange(nullptr, std::memory_order_acq_rel);
}

NHashedStringTable::NHashedStringTable()
{
    // A power of two, as IndexSlot's mask needs.
    index.resize(4096, nullptr);
    // The null name comes first, so its id is the same in every table.
    const char* null = "NULL";
    const int length = CutLength(null);
    const uint32_t hash = FoldedHash(null, length);
    // The table is still empty here, so "NULL" lands at position 0 of its bucket, as NullId
    // assumes.
    addHashed(static_cast<int>(hash & 0x3FF), hash, null, length, false);
}

NHashedStringTable::~NHashedStringTable()
{
    while (chunks) {
        Chunk* previous = chunks->previous;
        delete[] reinterpret_cast<char*>(chunks);
        chunks = previous;
    }
}

void* NHashedStringTable::allocate(size_t bytes, size_t alignment)
{
    // Rounds the used count up to the alignment, a power of two: with 13 bytes used and alignment
    // 8, the block starts at 16.
    size_t start = (chunkUsed + alignment - 1) & ~(alignment - 1);
    // When the block does not fit, the rest of the current chunk is left unused and a new chunk is
    // pushed onto the list that the destructor walks through previous.
    if (!chunks || start + bytes > chunks->size) {
        // A request above 64 KiB gets a chunk of exactly its size.
        const size_t size = bytes > ChunkBytes ? bytes : ChunkBytes;
        char* raw = new char[sizeof(Chunk) + size];
        Chunk* chunk = reinterpret_cast<Chunk*>(raw);
        chunk->previous = chunks;
        chunk->size = size;
        chunks = chunk;
        start = 0;
    }
    chunkUsed = start + bytes;
    return chunks->bytes() + start;
}

NHashedStringTable::Entry* NHashedStringTable::newEntry(int bucket, uint32_t hash, const char* text,
                                                        int length)
{
    Entry* entry = static_cast<Entry*>(allocate(sizeof(Entry), alignof(Entry)));
    char* copy = static_cast<char*>(allocate(static_cast<size_t>(length) + 1, 1));
    memcpy(copy, text, static_cast<size_t>(length));
    // The copy is NUL-terminated so getString can hand it out as a C string.
    copy[length] = '\0';
    entry->text = copy;
    entry->variant = nullptr;
    entry->hash = hash;
    entry->bucket = bucket;
    entry->length = length;
    // The entry's index in its chain before the push; entries are never removed, so it stays valid
    // for the table's life.
    entry->position = static_cast<int32_t>(chains[bucket].size());
    chains[bucket].push_back(entry);
    ++entryCount;
    return entry;
}

NHashedStringTable::Entry* NHashedStringTable::findGroup(int bucket, uint32_t hash, const char* text,
                                                         int length) const
{
    const size_t mask = index.size() - 1;
    // Linear probing; the loop always reaches an empty slot because indexInsert keeps the index at
    // most half full.
    for (size_t slot = IndexSlot(hash, mask);; slot = (slot + 1) & mask) {
        Entry* entry = index[slot];
        if (!entry)
            return nullptr;
        // add lets a caller pass a bucket that is not the hash's low bits, so the bucket is
        // compared as well as the hash.
        if (entry->hash == hash && entry->bucket == bucket && entry->length == length &&
            CompareIgnoringCase(entry->text, text, static_cast<size_t>(length)) == 0)
            return entry;
    }
}

void NHashedStringTable::indexInsert(Entry* entry)
{
    // With 4096 slots, inserting the 2049th group head finds (2048 + 1) * 2 = 4098 > 4096 and
    // doubles the index first.
    if ((indexed + 1) * 2 > index.size())
        indexGrow();
    const size_t mask = index.size() - 1;
    size_t slot = IndexSlot(entry->hash, mask);
    while (index[slot])
        slot = (slot + 1) & mask;
    index[slot] = entry;
    ++indexed;
}

void NHashedStringTable::indexGrow()
{
    // The swap leaves index as the new empty table and old holding the entries, which are placed
    // again because the mask has changed.
    std::vector<Entry*> old(index.size() * 2, nullptr);
    old.swap(index);
    const size_t mask = index.size() - 1;
    for (Entry* entry : old) {
        if (!entry)
            continue;
        size_t slot = IndexSlot(entry->hash, mask);
        while (index[slot])
            slot = (slot + 1) & mask;
        index[slot] = entry;
    }
}

int NHashedStringTable::add(int bucket, const char* text, bool caseSensitive)
{
    // Only this public path checks the bucket; a bad one gives -1.
    if (!text || bucket < 0 || bucket >= BucketCount)
        return -1;
    const int length = CutLength(text);
    return addHashed(bucket, FoldedHash(text, length), text, length, caseSensitive);
}

// Finds the earliest entry of the chain that matches, or appends one. The
// answers are those of walking the chain in order: entries equal ignoring
// case form a group headed by the earliest, and a case-sensitive request
// looks for its exact spelling within the group.
int NHashedStringTable::addHashed(int bucket, uint32_t hash, const char* text, int length,
                                  bool caseSensitive)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Entry* head = findGroup(bucket, hash, text, length);
    if (!head) {
        Entry* entry = newEntry(bucket, hash, text, length);
        indexInsert(entry);
        return entry->position;
    }
    // When case is ignored, the group head answers: interning "Foo" after "foo" gives the id of
    // "foo".
    if (!caseSensitive)
        return head->position;
    Entry* last = head;
    for (Entry* entry = head; entry; entry = entry->variant) {
        // Every entry of the group has the same length, since findGroup matched it, so comparing
        // length bytes compares the whole text.
        if (memcmp(entry->text, text, static_cast<size_t>(length)) == 0)
            return entry->position;
        last = entry;
    }
    // Spelling variants are not put in the index; they are reached only through the head's variant
    // list.
    Entry* entry = newEntry(bucket, hash, text, length);
    last->variant = entry;
    return entry->position;
}

const char* NHashedStringTable::getString(int bucket, int position)
{
    if (bucket < 0 || bucket >= BucketCount || position < 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    const std::vector<Entry*>& chain = chains[bucket];
    // An id past the end of the chain gives null, which NameText prints as "NULL".
    if (static_cast<size_t>(position) >= chain.size())
        return nullptr;
    return chain[static_cast<size_t>(position)]->text;
}

void NHashedStringTable::ReportStats(int& buckets, int& entries, int& shortest, int& longest,
                                     float& mean, float& variance, float& deviation)
{
    const std::lock_guard<std::mutex> lock(mutex);
    buckets = BucketCount;
    entries = entryCount;
    // Any real chain is shorter, so the first bucket replaces this value.
    shortest = 1000000;
    longest = 0;
    mean = static_cast<float>(entryCount) / BucketCount;
    double sum = 0.0;
    for (const std::vector<Entry*>& chain : chains) {
        const int length = static_cast<int>(chain.size());
        if (length < shortest)
            shortest = length;
        if (length > longest)
            longest = length;
        const double difference = length - static_cast<double>(mean);
        sum += difference * difference;
    }
    // Population variance: the squared differences are divided by all 1024 buckets, empty ones
    // included.
    variance = static_cast<float>(sum / BucketCount);
    deviation = std::sqrt(variance);
}
