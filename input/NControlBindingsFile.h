#pragma once
// NControlBindingsFile: the saved control bindings, "ControlBindings.bnd".
// Little-endian 32-bit words: "xbnd", version 3, engine tag "tazu", the group
// count, then each group's name (length with its NUL, the bytes, the NUL),
// its control count and each control's name, input count and inputs (kind,
// source, code or direction bits; the change time is not stored).
// Parse reads a whole file before anything is applied, so a damaged file
// changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "input/NDefinedInput.h"

class NControlConfig;

class NControlBindingsFile
{
public:
    static constexpr uint32_t Version = 3;

    enum class Result
    {
        Loaded,
        // The first word is ".bnd", the format this engine never reads.
        OtherFormat,
        OtherVersion,
        OtherEngine,
        // Short, a name or count that does not fit the bytes left, a name
        // without its NUL, a direction that is not a number.
        Damaged,
    };

    struct Control
    {
        NHashedString name;
        NUtilVector<NDefinedInput> inputs;
    };

    struct Group
    {
        NHashedString name;
        NUtilVector<Control> controls;
    };

    // The whole configuration as file bytes: every group, control and bound
    // input in order, hidden and fixed groups included.
    static std::string Write(const NControlConfig& config);

    // Reads the bytes into groups (emptied first); groups holds everything
    // only when the answer is Loaded.
    Result Parse(const uint8_t* data, size_t size);

    // Replaces the input list of every stored control that config has with
    // the stored inputs, bound one by one as AddInputForControl binds them;
    // stored groups and controls it does not have are passed over.
    void ApplyTo(NControlConfig& config) const;

    // What Parse found, in file order.
    NUtilVector<Group> groups;
};
