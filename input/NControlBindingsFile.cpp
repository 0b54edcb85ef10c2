/*
 * Writes the control configuration to bytes and reads it back. The layout is a four-byte magic, a
 * version word, an engine tag and a group count. Each group then has a name and a control count,
 * each control a name and an input count, and each input three words. Words are little-endian, and
 * a name is its length including the NUL, followed by its bytes. Parse fills the groups list,
 * checking every count and length against the bytes left. ApplyTo replaces each listed control's
 * inputs in a config.
 */
#include "input/NControlBindingsFile.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "input/NControlConfig.h"

namespace
{
constexpr char Magic[4] = {'x', 'b', 'n', 'd'};
constexpr char OtherMagic[4] = {'.', 'b', 'n', 'd'};
constexpr char EngineTag[4] = {'t', 'a', 'z', 'u'};

// The least bytes a stored name takes: its length word and its NUL.
constexpr size_t LeastName = 4 + 1;
// The least bytes of a group or control record: a name and a count.
constexpr size_t LeastRecord = LeastName + 4;
// Three four-byte words: kind, source and the code or direction.
constexpr size_t InputBytes = 12;

void PutWord(std::string& out, uint32_t word)
{
    // Low byte first, so 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((word >> shift) & 0xFF));
}

void PutName(std::string& out, NHashedString name)
{
    const char* const text = name.getString();
    const size_t length = text != nullptr ? strlen(text) : 0;
    // The stored length counts the NUL, so a null or empty name is stored as length 1 and a lone
    // NUL.
    PutWord(out, static_cast<uint32_t>(length + 1));
    out.append(text != nullptr ? text : "", length);
    out.push_back('\0');
}

// Bounds-checked reads over the file's bytes; every read fails once one has.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

    // Every read checks Left before advancing, so position never passes size.
    size_t Left() const { return size - position; }

    bool Word(uint32_t& out)
    {
        if (Left() < 4)
            return false;
        out = static_cast<uint32_t>(data[position]) | static_cast<uint32_t>(data[position + 1]) << 8 |
              static_cast<uint32_t>(data[position + 2]) << 16 | static_cast<uint32_t>(data[position + 3]) << 24;
        position += 4;
        return true;
    }

    bool Tag(const char (&expected)[4], bool& matches)
    {
        if (Left() < 4)
            return false;
        matches = memcmp(data + position, expected, 4) == 0;
        position += 4;
        return true;
    }

    // A signed count of records of at least least bytes each, which must
    // all fit in the bytes left.
    bool Count(size_t least, uint32_t& out)
    {
        uint32_t word = 0;
        if (!Word(word))
            return false;
        const int32_t count = std::bit_cast<int32_t>(word);
        // The bound caps a count before anything is allocated. With 20 bytes left and 9-byte
        // records, at most 2 are accepted. A word read as negative is refused.
        if (count < 0 || static_cast<size_t>(count) > Left() / least)
            return false;
        out = static_cast<uint32_t>(count);
        return true;
    }

    // A name: its length with the NUL (at least 1, within the bytes left)
    // and the bytes, the last of which must be the NUL.
    bool Name(NHashedString& out)
    {
        uint32_t word = 0;
        if (!Word(word))
            return false;
        const int32_t length = std::bit_cast<int32_t>(word);
        // A length of 1 is just the NUL, an empty name.
        if (length < 1 || static_cast<size_t>(length) > Left())
            return false;
        const char* const text = reinterpret_cast<const char*>(data + position);
        // The terminating byte lies inside the buffer, so NHashedString reads no further than the
        // stored bytes.
        if (text[length - 1] != '\0')
            return false;
        out = NHashedString(text);
        position += static_cast<size_t>(length);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

bool ReadInput(Reader& reader, NDefinedInput& out)
{
    uint32_t kind = 0;
    uint32_t source = 0;
    uint32_t third = 0;
    if (!reader.Word(kind) || !reader.Word(source) || !reader.Word(third))
        return false;
    out = NDefinedInput(std::bit_cast<int32_t>(kind), std::bit_cast<int32_t>(source), third, 0.0f);
    // A direction that is not a finite number would read nothing and match
    // no stored input.
    return out.kind != NDefinedInput::KindAnalog || std::isfinite(out.GetDirection());
}

bool ReadControl(Reader& reader, NControlBindingsFile::Control& out)
{
    uint32_t inputs = 0;
    if (!reader.Name(out.name) || !reader.Count(InputBytes, inputs))
        return false;
    // The list is sized before reading. A failure partway leaves partly read entries, which Parse
    // then frees.
    out.inputs.setSize(inputs);
    for (NDefinedInput& input : out.inputs)
    {
        if (!ReadInput(reader, input))
            return false;
    }
    return true;
}

bool ReadGroup(Reader& reader, NControlBindingsFile::Group& out)
{
    uint32_t controls = 0;
    if (!reader.Name(out.name) || !reader.Count(LeastRecord, controls))
        return false;
    out.controls.setSize(controls);
    for (NControlBindingsFile::Control& control : out.controls)
    {
        if (!ReadControl(reader, control))
            return false;
    }
    return true;
}
} // namespace

std::string NControlBindingsFile::Write(const NControlConfig& config)
{
    std::string out;
    out.append(Magic, 4);
    PutWord(out, Version);
    out.append(EngineTag, 4);
    PutWord(out, static_cast<uint32_t>(config.GetNumGroups()));
    NControlGroup* group = nullptr;
    // GetNextGroup fills group for index g and returns false past the last group. The count
    // written above must agree with the number of groups this loop visits.
    for (int g = 0; config.GetNextGroup(group, g); ++g)
    {
        PutName(out, group->name);
        PutWord(out, group->controls.count);
        for (const NNamedControl* control : group->controls)
        {
            PutName(out, control->name);
            PutWord(out, control->inputs.count);
            for (const NDefinedInput& input : control->inputs)
            {
                PutWord(out, std::bit_cast<uint32_t>(input.kind));
                PutWord(out, std::bit_cast<uint32_t>(input.source));
                PutWord(out, input.codeOrDirection);
            }
        }
    }
    return out;
}

NControlBindingsFile::Result NControlBindingsFile::Parse(const uint8_t* data, size_t size)
{
    // The old groups are cleared first, so any result other than Loaded leaves the list empty.
    groups.free();
    Reader reader(data, size);
    bool isOther = false;
    bool isOurs = false;
    if (data == nullptr || size < 4)
        return Result::Damaged;
    // Only the ".bnd" magic is refused; any other first word is accepted.
    if (!reader.Tag(OtherMagic, isOther))
        return Result::Damaged;
    if (isOther)
        return Result::OtherFormat;
    uint32_t version = 0;
    if (!reader.Word(version))
        return Result::Damaged;
    if (version != Version)
        return Result::OtherVersion;
    if (!reader.Tag(EngineTag, isOurs))
        return Result::Damaged;
    if (!isOurs)
        return Result::OtherEngine;

    uint32_t count = 0;
    if (!reader.Count(LeastRecord, count))
        return Result::Damaged;
    // The count passed the size check above, so this allocation is bounded by the file's length.
    groups.setSize(count);
    for (Group& group : groups)
    {
        if (!ReadGroup(reader, group))
        {
            groups.free();
            return Result::Damaged;
        }
    }
    return Result::Loaded;
}

void NControlBindingsFile::ApplyTo(NControlConfig& config) const
{
    for (const Group& group : groups)
    {
        for (const Control& control : group.controls)
        {
            // Clearing first leaves each control in the file with exactly the file's inputs.
            // Controls absent from the file keep the inputs they had.
            config.RemoveAllInputsFromControlInGroup(group.name, control.name);
            for (const NDefinedInput& input : control.inputs)
                config.AddInputForControl(group.name, control.name, input);
        }
    }
}
