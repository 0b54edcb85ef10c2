/*
 * Keeps the driver's binaries of linked GL programs on disk, keyed by a hash of their shader
 * sources, so a later run can load a program instead of compiling it. Open needs program-binary
 * support, hashes the driver's identity strings and binary formats into a device value, and reads
 * the file; a file for another device, or one failing any check, is discarded whole. Load
 * recreates a program from a kept binary, PrepareLink makes a binary retrievable before linking,
 * and Keep stores a new one. Save writes the whole set anew only when something changed.
 */
#include "render/NProgramCache.h"

#include "core/NAtomicFile.h"
#include "core/NByteReader.h"
#include "core/NByteWriter.h"
#include "core/NFileIO.h"
#include "core/NLogger.h"
#include "core/NText.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace
{
constexpr char Magic[4] = {'N', 'P', 'R', 'G'};
constexpr uint32_t Version = 2;

void Log(const NString& line)
{
    if (NLogger* const log = NLogger::GetInstance())
        log->Write(line.c_str());
}

const char* GLText(GLenum name)
{
    const GLubyte* const text = glGetString(name);
    // Without a current context glGetString returns null; an empty string keeps the hashing below
    // going.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void PutU64(NByteWriter& out, uint64_t value)
{
    // Low word first; TakeU64 reassembles the same order.
    out.U32(uint32_t(value)).U32(uint32_t(value >> 32));
}

bool TakeU64(NByteReader& in, uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (!in.U32(low) || !in.U32(high))
        return false;
    value = uint64_t(high) << 32 | low;
    return true;
}
} // namespace

uint64_t NProgramCache::Hash(const void* data, size_t size, uint64_t seed)
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = seed;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

uint64_t NProgramCache::EntryHash(uint64_t key, uint32_t format, const uint8_t* bytes, uint32_t length)
{
    // The head as the file holds it, so that a changed key or format is
    // found as surely as a changed byte of the binary.
    uint8_t head[16] = {};
    // Bytes go in lowest first, so the hash is the same whatever the host's byte order.
    for (size_t i = 0; i < 8; ++i)
        head[i] = uint8_t(key >> (8 * i));
    for (size_t i = 0; i < 4; ++i) {
        head[8 + i] = uint8_t(format >> (8 * i));
        head[12 + i] = uint8_t(length >> (8 * i));
    }
    return Hash(bytes, length, Hash(head, sizeof head));
}

uint64_t NProgramCache::Key(const char* vertex, size_t vertexSize, const char* fragment, size_t fragmentSize,
                            const char* attribute)
{
    // Each part's length goes in before it, so no two splits of the same
    // bytes give the same key.
    uint64_t hash = Hash(nullptr, 0);
    // Without the lengths, sources "ab" + "c" and "a" + "bc" would hash alike; with them, the
    // first hashes 2 and then 1. A null attribute counts as length 0.
    for (const auto& [text, size] : {std::pair{vertex, vertexSize}, std::pair{fragment, fragmentSize},
                                     std::pair{attribute, attribute != nullptr ? strlen(attribute) : 0}}) {
        const uint64_t length = size;
        hash = Hash(&length, sizeof length, hash);
        hash = Hash(text, size, hash);
    }
    return hash;
}

std::vector<uint8_t> NProgramCache::Serialise(uint64_t forDevice, const Entries& kept)
{
    NByteWriter out;
    // 24 bytes of header (4 magic, 4 version, 8 device, 4 count, 4 reserved), then 24 per entry (8
    // key, 4 format, 4 length, 8 hash) plus the binary.
    size_t total = 24;
    for (const auto& [key, entry] : kept)
        total += 24 + entry.bytes.size();
    out.Reserve(total);
    out.Bytes(Magic, sizeof Magic).U32(Version);
    PutU64(out, forDevice);
    out.U32(uint32_t(kept.size())).U32(0);
    for (const auto& [key, entry] : kept) {
        PutU64(out, key);
        out.U32(entry.format).U32(uint32_t(entry.bytes.size()));
        PutU64(out, EntryHash(key, entry.format, entry.bytes.data(), uint32_t(entry.bytes.size())));
        out.Bytes(entry.bytes.data(), entry.bytes.size());
    }
    return out.Data();
}

NProgramCache::ParseResult NProgramCache::Parse(const uint8_t* data, size_t size, uint64_t forDevice,
                                                Entries& read, std::string& error)
{
    // read is cleared now and filled only by the swap at the end, so every other outcome leaves it
    // empty.
    read.clear();
    NByteReader in(data, size);
    const uint8_t* const magic = in.Take(sizeof Magic);
    uint32_t version = 0;
    uint64_t fileDevice = 0;
    uint32_t count = 0;
    uint32_t reserved = 0;
    if (magic == nullptr || memcmp(magic, Magic, sizeof Magic) != 0) {
        error = "it does not start as a program cache";
        return ParseResult::Damaged;
    }
    if (!in.U32(version) || !TakeU64(in, fileDevice) || !in.U32(count) || !in.U32(reserved)) {
        error = "its header is cut short";
        return ParseResult::Damaged;
    }
    if (version != Version) {
        error = "its version is " + std::to_string(version) + ", not " + std::to_string(Version);
        return ParseResult::Damaged;
    }
    // Another driver's file is not an error: no text is set and Read does not log it.
    if (fileDevice != forDevice)
        return ParseResult::OtherDevice;
    if (count > MaxEntries) {
        error = "it lists " + std::to_string(count) + " programs, more than " + std::to_string(MaxEntries);
        return ParseResult::Damaged;
    }
    Entries entries;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t key = 0;
        uint32_t format = 0;
        uint32_t length = 0;
        uint64_t hash = 0;
        if (!TakeU64(in, key) || !in.U32(format) || !in.U32(length) || !TakeU64(in, hash)) {
            error = "program " + std::to_string(i + 1) + " is cut short";
            return ParseResult::Damaged;
        }
        // Each length is bounded before Take, and a null from Take is treated as the file ending
        // early.
        if (length == 0 || length > MaxBinaryBytes) {
            error = "program " + std::to_string(i + 1) + " is " + std::to_string(length) + " bytes long";
            return ParseResult::Damaged;
        }
        const uint8_t* const bytes = in.Take(length);
        if (bytes == nullptr) {
            error = "program " + std::to_string(i + 1) + " is cut short";
            return ParseResult::Damaged;
        }
        if (EntryHash(key, format, bytes, length) != hash) {
            error = "program " + std::to_string(i + 1) + " does not match its hash";
            return ParseResult::Damaged;
        }
        // emplace fails on a key seen before, which marks a duplicate.
        const auto [kept, added] = entries.emplace(key, Entry{});
        if (!added) {
            error = "program " + std::to_string(i + 1) + " is listed twice";
            return ParseResult::Damaged;
        }
        kept->second.format = format;
        kept->second.bytes.assign(bytes, bytes + length);
    }
    if (in.Remaining() != 0) {
        error = std::to_string(in.Remaining()) + " bytes follow its last program";
        return ParseResult::Damaged;
    }
    read.swap(entries);
    return ParseResult::Read;
}

uint64_t NProgramCache::CurrentDevice(GLint formats)
{
    uint64_t hash = Hash(nullptr, 0);
    for (const GLenum name : {GLenum(GL_VENDOR), GLenum(GL_RENDERER), GLenum(GL_VERSION),
                              GLenum(GL_SHADING_LANGUAGE_VERSION)}) {
        const char* const text = GLText(name);
        // The terminator is hashed too, so the boundary between strings counts.
        hash = Hash(text, strlen(text) + 1, hash);
    }
    if (formats <= 64) {
        GLint list[64] = {};
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, list);
        // Only the first formats entries are hashed; a count over 64 leaves the list out.
        hash = Hash(list, sizeof(GLint) * size_t(formats), hash);
    }
    return hash;
}

void NProgramCache::Close()
{
    path = "";
    usable = false;
    changed = false;
    entries.clear();
}

void NProgramCache::Open(const NString& file)
{
    Close();
    counts = Counts();
    // With no file name or no binary-program support the cache stays unusable, and Load, Keep and
    // Save do nothing, Save reporting success.
    if (file.IsEmpty() || !GLEW_ARB_get_program_binary)
        return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
        return;
    path = file;
    device = CurrentDevice(formats);
    usable = true;
    Read();
}

void NProgramCache::Read()
{
    // What a save killed between writing and renaming left beside the file
    // went as the application started, with the rest of the per-user folder.
    FILE* const file = OpenRegularFile(path.c_str());
    if (file == nullptr) {
        struct stat info = {};
        // A missing file is the normal first run: the cache stays usable, empty and unchanged, so
        // nothing is written until a program is kept.
        if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
            return;
        // Something there that cannot be read as a file: left as it is, and
        // no cache this run.
        Log(Text("The program cache \"%s\" is not used (%s): the effects are built from their sources.",
                 path.c_str(), S_ISREG(info.st_mode) ? "it could not be read" : "it is not a file"));
        usable = false;
        return;
    }
    std::string error;
    const int64_t size = GetFileSize(file);
    char* data = nullptr;
    if (size >= 0 && uint64_t(size) > MaxFileBytes)
        error = "it is larger than " + std::to_string(MaxFileBytes >> 20) + " MB";
    else if (size < 0 || ReadFileToBuffer(file, data) != size)
        error = "it could not be read whole";
    fclose(file);
    ParseResult parsed = ParseResult::Damaged;
    if (error.empty())
        parsed = Parse(reinterpret_cast<const uint8_t*>(data), size_t(size), device, entries, error);
    // The buffer from ReadFileToBuffer is released whether or not it was parsed.
    delete[] data;
    if (parsed == ParseResult::Damaged)
        Log(Text("The program cache \"%s\" is not used (%s): the effects are built from their sources.",
                 path.c_str(), error.c_str()));
    // A file for another driver, or a damaged one, is replaced at the next save.
    changed = parsed != ParseResult::Read;
}

GLuint NProgramCache::Load(uint64_t key)
{
    if (!usable)
        return 0;
    // 0 tells the caller there is no cached program.
    const Entries::iterator found = entries.find(key);
    if (found == entries.end())
        return 0;
    const Entry& entry = found->second;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, entry.format, entry.bytes.data(), GLsizei(entry.bytes.size()));
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        // Marked used so DropUnused keeps it.
        found->second.used = true;
        ++counts.loaded;
        return program;
    }
    // A format the driver no longer offers is refused with an error besides
    // the failed link: taken here, it is not read later as another call's
    // (bounded: a lost context may report its error for ever).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // The driver changed under the same name: built from source and kept anew.
    glDeleteProgram(program);
    // found is invalid after this erase; nothing below uses it.
    entries.erase(found);
    changed = true;
    ++counts.refused;
    return 0;
}

void NProgramCache::PrepareLink(GLuint program) const
{
    // The hint applies at the program's next link, so this must come before glLinkProgram.
    if (usable)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void NProgramCache::DropUnused()
{
    for (Entries::iterator entry = entries.begin(); entry != entries.end();) {
        if (entry->second.used) {
            ++entry;
            continue;
        }
        // erase returns the following entry, so the loop walks on without a stale iterator.
        entry = entries.erase(entry);
        changed = true;
    }
}

void NProgramCache::Keep(uint64_t key, GLuint program)
{
    if (!usable)
        return;
    // A full file makes room from what this run has not used.
    const bool added = entries.find(key) == entries.end();
    if (added && entries.size() >= MaxEntries)
        DropUnused();
    if (added && entries.size() >= MaxEntries)
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > MaxBinaryBytes)
        return;
    Entry entry;
    entry.bytes.resize(size_t(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, entry.bytes.data());
    // A driver writing nothing, or more than asked, leaves the cache unchanged.
    if (written <= 0 || written > length)
        return;
    entry.bytes.resize(size_t(written));
    entry.format = format;
    // New programs count as used, so the end-of-run pruning keeps them.
    entry.used = true;
    entries[key] = std::move(entry);
    changed = true;
    ++counts.kept;
}

bool NProgramCache::Save()
{
    if (!usable || !changed)
        return true;
    const std::vector<uint8_t> bytes = Serialise(device, entries);
    // Tried again only once another program is kept.
    changed = false;
    if (!NAtomicFile::WriteWhole(path.c_str(), bytes.data(), bytes.size())) {
        Log(Text("The program cache \"%s\" could not be written: the next start builds the effects from their "
                 "sources.",
                 path.c_str()));
        return false;
    }
    ++counts.saves;
    return true;
}

bool NProgramCache::SaveAsRunEnds()
{
    // Before the last save, entries neither loaded nor kept this run are dropped, which also marks
    // the cache changed if any went.
    if (usable)
        DropUnused();
    return Save();
}
