/*
 * Keeps this frame's probed input and the previous frame's as two byte buffers. Settle compares
 * them and swaps them, so each frame's buffer becomes the next frame's comparison. copyValid and
 * copyChanges tie the kept copy to the device-change count at which it was taken.
 */
#include "render/NFrameRecord.h"

#include <cstring>

NFrameRecord::NFrameRecord()
{
    current.reserve(ReservedBytes);
    last.reserve(ReservedBytes);
}

void NFrameRecord::Begin()
{
    // Cleared, not shrunk: a steady frame writes into the capacity the
    // records grew to.
    current.clear();
    refused = false;
    worthKeeping = false;
}

void NFrameRecord::Note(const void* bytes, size_t count)
{
    const uint8_t* const first = static_cast<const uint8_t*>(bytes);
    current.insert(current.end(), first, first + count);
}

bool NFrameRecord::Settle(uint64_t deviceChanges)
{
    worthKeeping = false;
    if (refused) {
        Forget();
        return false;
    }
    const bool same = lastValid && current.size() == last.size() &&
                      (current.empty() || std::memcmp(current.data(), last.data(), current.size()) == 0);
    // Equal records are not enough: any device object made, freed or written since Kept changes
    // the count and rules the copy out.
    if (same && copyValid && deviceChanges == copyChanges)
        return true;
    copyValid = false;
    worthKeeping = same;
    // The swap makes this record the next comparison and hands last's grown capacity to the next
    // Begin.
    current.swap(last);
    lastValid = true;
    return false;
}

void NFrameRecord::Kept(uint64_t deviceChanges)
{
    copyValid = true;
    copyChanges = deviceChanges;
}

void NFrameRecord::Forget()
{
    lastValid = false;
    copyValid = false;
    worthKeeping = false;
}
