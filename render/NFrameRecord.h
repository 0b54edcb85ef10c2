#pragma once
// Lets a frame whose last passes would draw exactly what they drew the frame
// before be shown from a copy of that finished frame instead.
//
// The renderer walks those passes once without drawing (a probe): every
// input that reaches the device on the way (programs with their states,
// uniform values, textures bound, vertex and index buffers, the vertex data
// a batch would upload, each draw's count, and each pass's clears, viewport
// and targets) is written, in order, into a byte record. Two frames whose
// records are equal byte for byte, with no device object made, freed or
// written in between, draw the same picture over the same start. A texture
// that a pass draws into (a render target) may change without either, so a
// probe that binds one refuses reuse, as does anything it cannot record.
//
// Per frame: Begin, the probe's notes, then Settle; Reusable says whether
// the copy may be shown, and after the frame drew in full, Kept says the
// copy was taken. A frame that does not probe calls Forget.

#include <cstddef>
#include <cstdint>
#include <vector>

class NFrameRecord
{
public:
    // Room for a menu's worth of input (a few hundred glyphs and their
    // buttons) from the start, so that the first frames probed do not grow it.
    static constexpr size_t ReservedBytes = 64 * 1024;

    NFrameRecord();
    // Starts this frame's record.
    void Begin();
    // Appends bytes of input to this frame's record.
    void Note(const void* bytes, size_t count);
    template <class T>
    void NoteValue(const T& value)
    {
        Note(&value, sizeof value);
    }
    // The probe met an input it cannot vouch for: this frame neither reuses
    // nor is kept.
    void Refuse() { refused = true; }

    // Ends this frame's record; deviceChanges is the renderer's count of
    // device objects made, freed or written so far. True when the copy holds
    // this very frame.
    bool Settle(uint64_t deviceChanges);
    // True when the frame that drew in full should be copied: its inputs
    // were the last frame's too, so the next may well reuse it.
    bool WorthKeeping() const { return worthKeeping; }
    // The copy now holds the frame just drawn; deviceChanges counts after it.
    void Kept(uint64_t deviceChanges);
    // No copy holds a usable frame any more.
    void Forget();

private:
    std::vector<uint8_t> current;
    std::vector<uint8_t> last;
    bool lastValid = false;
    bool refused = false;
    bool worthKeeping = false;
    bool copyValid = false;
    uint64_t copyChanges = 0;
};
