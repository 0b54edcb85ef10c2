#pragma once
// Registry of typed settings (int, float, bool, interned text, four floats) by
// section and name. Each setting lives in a variable its registering code
// owns; the registry writes values into it, runs its change callback, reads
// and writes the preferences file and formats settings for the console.

#include <cstddef>
#include <cstdint>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUserFile.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"

class NConfigFile
{
public:
    enum VariableType
    {
        Type_None = 0,  // a typeless entry: GetConfigVar's answer for an unknown name
        Type_Int = 1,
        Type_Float = 2,
        Type_Bool = 3,
        Type_String = 4,  // NHashedString
        Type_Vector = 5,  // NVec4
    };

    struct ConfigVariable
    {
        NHashedString Name;
        int Type = Type_None;
        void* Target = nullptr;                   // the registering code's variable, not owned
        alignas(16) unsigned char Default[16] = {};  // one value of Type
        void (*Callback)() = nullptr;             // run after every change made here
        bool KeepsCase = false;                   // text keeps the spelling it was given in
        bool Bounded = false;                     // a number kept within Low .. High
        double Low = 0.0;
        double High = 0.0;
    };

    struct ConfigVariableSet
    {
        NHashedString Name;  // gNullStr for the unnamed section
        NUtilVector<ConfigVariable> Variables;
    };

    // Records the setting, writes the default into target and runs the
    // callback once. A null target registers nothing.
    void RegisterConfigVariable(NHashedString section, NHashedString name, int* target, int def,
                                void (*callback)() = nullptr);
    void RegisterConfigVariable(NHashedString section, NHashedString name, float* target, float def,
                                void (*callback)() = nullptr);
    void RegisterConfigVariable(NHashedString section, NHashedString name, bool* target, bool def,
                                void (*callback)() = nullptr);
    void RegisterConfigVariable(NHashedString section, NHashedString name, NHashedString* target,
                                NHashedString def, void (*callback)() = nullptr);
    void RegisterConfigVariable(NHashedString section, NHashedString name, NVec4* target, NVec4 def,
                                void (*callback)() = nullptr);

    // Text given to the named text setting from now on keeps its spelling,
    // even when the name table holds it in another letter case (for a text
    // that becomes a file name).
    void KeepTextCase(NHashedString section, NHashedString name);

    // A number setting (int or float) of that name keeps its values within
    // low .. high from now on: a value beyond them is stored as the nearest
    // bound. Its default should lie within them.
    void SetVariableRange(NHashedString section, NHashedString name, double low, double high);

    // Converts text by each matching setting's kind, stores it and runs the
    // callback; "def" or "default" (any case) restores the default. A float or
    // a vector that is not finite (or beyond float's range) stores the default:
    // its users turn it into integers. Text that is not a number (for an int
    // or a float, blanks around it aside) or not a truth value (true, false,
    // yes, no, on, off, t, f, y, n or a whole number, for a bool) leaves the
    // setting as it was. A number beyond the setting's range (or an int's)
    // stores the nearest bound. True when a setting of that name exists. An
    // unknown section is created empty.
    bool SetVariableValue(NHashedString section, NHashedString name, const char* text);
    // The same; why says what was wrong with text when it was not stored as
    // given (as above), and is empty when it was.
    bool SetVariableValue(NHashedString section, NHashedString name, const char* text, NString& why);
    bool SetVariableDefault(NHashedString section, NHashedString name);

    // Reads the preferences file and applies every pair it holds. Lines it
    // cannot read, pairs that name no setting and values that are not stored
    // as written (SetVariableValue) are damage: the file is kept beside
    // itself before any save replaces it, and one line says what was dropped
    // or changed (NUserFile::KeepRefused). A file that does not exist is
    // created from the current values. One that exists but cannot be read
    // is reported and kept: the current values stay and no save replaces it
    // (NUserFile). False when the file could neither be read nor created.
    bool LoadConfigFile(const char* path);
    static void LoadConfigVar(const char* section, const char* name, const char* value, void* userData);
    // Writes every section and setting: the unnamed section first, without a
    // header, then the others in the order they were first needed. The file is
    // replaced through the atomic writer, so a failed save keeps the old one.
    // A file changed on disk since this object read or wrote it stays, and
    // the settings are kept beside it (NUserFile::Save). False, writing
    // nothing, for the file the last load kept unread.
    bool SaveConfigFile(const char* path);
    // The last load's file, and why it was kept unread, if it was.
    const NUserFile& GetUserFile() const { return UserFile; }

    // The path of fileName in the per-user "Config/" folder (created when
    // missing); false when it does not fit in size bytes.
    static bool GetPreferencesPath(const char* fileName, char* path, size_t size);

    // The section's set, appended empty when missing.
    ConfigVariableSet* GetConfigVarSet(NHashedString section);
    // The first setting of that name, or a typeless entry appended to the
    // section when there is none. Valid until the next registration.
    ConfigVariable* GetConfigVar(NHashedString section, NHashedString name);

    // The kind of the first setting of that name (Type_None when unknown), and
    // its value. Unknown, typeless and other-kind settings read as 0, 0.0,
    // false, gNullStr or the zero vector; none of these calls adds anything.
    int GetVariableType(NHashedString section, NHashedString name) const;
    int GetVariableValue_Int(NHashedString section, NHashedString name) const;
    float GetVariableValue_Float(NHashedString section, NHashedString name) const;
    bool GetVariableValue_Bool(NHashedString section, NHashedString name) const;
    NHashedString GetVariableValue_String(NHashedString section, NHashedString name) const;
    NVec4 GetVariableValue_Vector(NHashedString section, NHashedString name) const;

    int GetNumSections() const;
    NHashedString GetSectionName(int index) const;
    int GetNumVariables(NHashedString section) const;
    NHashedString GetVariableName(NHashedString section, int index) const;

    // Console listings. GetVariableString replaces out with one line: the
    // section and "." when qualified, otherwise four spaces; "name: value";
    // and "* (default: ...)" when the value differs from its default.
    void GetVariableString(const NHashedString& section, const NHashedString& name, NString& out,
                           bool qualified) const;
    void GetVariableList(const NHashedString& section, NUtilVector<NString>& list) const;
    void GetDeltaList(NUtilVector<NString>& list) const;
    void GetSectionList(NUtilVector<NString>& list) const;

    NUtilVector<ConfigVariableSet> Sets;
    // Settings changed through this file so far (loads included), for
    // whoever keeps something drawn from them to notice a change.
    uint32_t ChangeCount = 0;

private:
    NUserFile UserFile{"preferences file"};
    // What the load in progress dropped or changed, and how many entries.
    NString LoadDamage;
    int LoadDamageCount = 0;
    // Adds one entry to LoadDamage; past the first few only counts them.
    void NoteLoadDamage(const NString& entry);

    const ConfigVariableSet* FindSet(NHashedString section) const;
    const ConfigVariable* FindVariable(NHashedString section, NHashedString name) const;
    void Register(NHashedString section, NHashedString name, int type, void* target,
                  const void* def, size_t size, void (*callback)());
    // Runs apply on every usable setting of that name in the section, then
    // its callback; true when there was one. An unknown section is created.
    template <class Apply>
    bool ApplyToSettings(NHashedString section, NHashedString name, const Apply& apply);
};
