/*
 * Holds settings registered by address into named sections, each stored with a byte copy of its
 * default value. Text values from the console or the preferences file are parsed by type, clamped
 * to optional ranges, and answered with a reason when they are refused or changed. Loading feeds
 * every key through LoadConfigVar into SetVariableValue, collects what was dropped, and keeps a
 * copy of a damaged file. Saving writes the unnamed section first and the named sections after it.
 * The listing functions format current values and defaults for the console.
 */
#include "content/NConfigFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/NINIFile.h"
#include "content/NINIFileParser.h"
#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NText.h"

namespace
{
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // vsnprintf uses up a va_list, so the length is measured with a copy. Example: "%d" with 42
    // measures 2; the string grows by 3 so the terminating NUL has room, then it is trimmed back
    // by one. A size of zero or an error appends nothing.
    const int size = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (size > 0)
    {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(size) + 1);
        vsnprintf(&out[at], static_cast<size_t>(size) + 1, format, args);
        out.resize(at + static_cast<size_t>(size));
    }
    va_end(args);
}

// How many damaged entries a load's report names; the copy kept of the file
// holds them all.
constexpr int NamedDamageEntries = 8;

// Whether nothing follows but blanks, and perhaps a comment after them (a
// hand-edited "Width=805 ; mine").
bool OnlyBlanksFrom(const char* at)
{
    const char* const start = at;
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')
        ++at;
    // A comment must be preceded by at least one blank. Example: "805 ; mine" passes, while
    // "805;mine" fails because the ';' comes right at the start.
    return *at == '\0' || (*at == ';' && at > start);
}

// A whole number written as the whole text (blanks around it aside); one
// beyond long long's range is pinned to its end.
bool TextToWhole(const char* text, long long& value)
{
    char* end = nullptr;
    value = strtoll(text, &end, 10);
    // strtoll skips leading blanks. When no digit is read, end equals text and the text is
    // refused; this includes "". Example: "  12 " gives 12; "12abc" fails.
    return end != text && OnlyBlanksFrom(end);
}

enum class FloatText
{
    Read,
    NotANumber, // no number, or more than one
    NotFinite,  // "nan", the infinities, values beyond float's range
};

// A float from the whole text. Values that are not finite are refused: the
// settings' users turn them into integers.
FloatText TextToFloat(const char* text, float& value)
{
    char* end = nullptr;
    const double parsed = strtod(text, &end);
    if (end == text || !OnlyBlanksFrom(end))
        return FloatText::NotANumber;
    // A double is parsed first, so a value that is finite only as a double is caught. Example:
    // "1e39" parses, but it exceeds FLT_MAX and so is reported NotFinite.
    if (!std::isfinite(parsed) || std::fabs(parsed) > static_cast<double>(FLT_MAX))
        return FloatText::NotFinite;
    value = static_cast<float>(parsed);
    return FloatText::Read;
}

// A truth value: the words, or a whole number (not 0 is true).
bool TextToTruth(const char* text, bool& value)
{
    // Words are matched ignoring case, so "YES" is true. Any other text must be a whole number.
    // Example: "2" gives true, while "maybe" is refused and leaves value untouched.
    static const char* const truths[] = {"true", "t", "yes", "y", "on"};
    static const char* const falsehoods[] = {"false", "f", "no", "n", "off"};
    for (const char* word : truths)
    {
        if (CompareIgnoringCase(text, word) == 0)
        {
            value = true;
            return true;
        }
    }
    for (const char* word : falsehoods)
    {
        if (CompareIgnoringCase(text, word) == 0)
        {
            value = false;
            return true;
        }
    }
    long long whole = 0;
    if (!TextToWhole(text, whole))
        return false;
    value = whole != 0;
    return true;
}

// value kept within low .. high; why says so when it was not.
double WithinRange(double value, double low, double high, NString& why)
{
    if (value >= low && value <= high)
        return value;
    // Example: 150 with the range 0 to 100 is kept as 100, and why reports the range and the value
    // used.
    const double kept = value < low ? low : high;
    why = Text("is out of range (%.9g to %.9g): %.9g is used", low, high, kept);
    return kept;
}

// As TextToFloat, for the four comma-separated components.
bool TextToVector(const char* text, NVec4& vector)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The scan's count is not used, so components that are not read stay 0. Example: "1,2" gives
    // (1, 2, 0, 0), and text with no number gives four zeros. A component read as nan or infinity
    // fails the finite check.
    sscanf(text, "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]);
    for (const float component : v)
    {
        if (!std::isfinite(component))
            return false;
    }
    vector = NVec4(v[0], v[1], v[2], v[3]);
    return true;
}

template <class T>
T Read(const void* from)
{
    // Byte copies let a value of T be read from, or written to, raw storage such as the setting's
    // Default buffer.
    T value;
    memcpy(static_cast<void*>(&value), from, sizeof(T));
    return value;
}

template <class T>
void Write(void* to, const T& value)
{
    memcpy(to, static_cast<const void*>(&value), sizeof(T));
}

bool IsUsable(const NConfigFile::ConfigVariable& variable)
{
    // Entries created through GetConfigVar by name alone are skipped by every function that checks
    // this.
    return variable.Type != NConfigFile::Type_None && variable.Target;
}

// Whether a setting's current value differs from its default, with the
// tolerances the console's listings use for floats.
bool DiffersFromDefault(const NConfigFile::ConfigVariable& variable)
{
    switch (variable.Type)
    {
    case NConfigFile::Type_Int:
        return *static_cast<const int*>(variable.Target) != Read<int>(variable.Default);
    case NConfigFile::Type_Bool:
        return *static_cast<const bool*>(variable.Target) != Read<bool>(variable.Default);
    case NConfigFile::Type_String:
        return *static_cast<const NHashedString*>(variable.Target) != Read<NHashedString>(variable.Default);
    case NConfigFile::Type_Float:
    {
        const float value = *static_cast<const float*>(variable.Target);
        const float def = Read<float>(variable.Default);
        // Floats use a relative tolerance of 1e-5 of the smaller magnitude. Example: 100 against
        // 100.0005 differs by 0.0005, which is below 0.001, so they count as equal. Against a
        // default of 0, any nonzero value differs.
        return fabsf(value - def) > fminf(fabsf(value), fabsf(def)) * 0.00001f;
    }
    case NConfigFile::Type_Vector:
    {
        const NVec4 value = *static_cast<const NVec4*>(variable.Target);
        const NVec4 def = Read<NVec4>(variable.Default);
        const float dx = value.x - def.x, dy = value.y - def.y, dz = value.z - def.z, dw = value.w - def.w;
        // Vectors use an absolute threshold on the squared distance across all four components.
        return dx * dx + dy * dy + dz * dz + dw * dw > 0.00001f;
    }
    default:
        return false;
    }
}

// The value stored at from formatted for the console ("%d", "%f", ...).
void AppendValue(std::string& out, int type, const void* from)
{
    // An unknown type appends nothing.
    switch (type)
    {
    case NConfigFile::Type_Int:
        AppendFormat(out, "%d", Read<int>(from));
        break;
    case NConfigFile::Type_Float:
        AppendFormat(out, "%f", static_cast<double>(Read<float>(from)));
        break;
    case NConfigFile::Type_Bool:
        out += Read<bool>(from) ? "true" : "false";
        break;
    case NConfigFile::Type_String:
        out += NameText(Read<NHashedString>(from));
        break;
    case NConfigFile::Type_Vector:
    {
        const NVec4 v = Read<NVec4>(from);
        AppendFormat(out, "%f,%f,%f,%f", static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z), static_cast<double>(v.w));
        break;
    }
    default:
        break;
    }
}

void FormatVariable(const NHashedString& section, const NConfigFile::ConfigVariable* variable,
                    bool qualified, NString& out)
{
    std::string line;
    // A qualified line reads "section.name: value". An unqualified one is indented by four spaces,
    // for listing under a section header.
    if (qualified)
    {
        line += NameText(section);
        line += '.';
    }
    else
    {
        line += "    ";
    }
    // A null or unusable entry yields only the prefix.
    if (variable && IsUsable(*variable))
    {
        line += NameText(variable->Name);
        line += ": ";
        AppendValue(line, variable->Type, variable->Target);
        // Example: "    Width: 805* (default: 800)" marks a value that differs from its default.
        if (DiffersFromDefault(*variable))
        {
            line += "* (default: ";
            AppendValue(line, variable->Type, variable->Default);
            line += ")";
        }
    }
    out = line.c_str();
}

// One line of the preferences file for a setting, or false when its name
// could not be read back as written.
bool AppendFileLine(std::string& out, const NConfigFile::ConfigVariable& variable, bool& whole)
{
    const char* const name = NameText(variable.Name);
    // A name the INI parser could not read back is not written, and the caller marks the save
    // incomplete.
    if (!NINIFileParser::IsWritableKeyName(name))
        return false;
    out += name;
    out += ": ";
    const void* const value = variable.Target;
    // Texts are made line-safe and vectors spaced out; the rest reads as on
    // the console.
    switch (variable.Type)
    {
    case NConfigFile::Type_String:
        // When the text cannot be made line-safe, the line is still written but the save is
        // reported incomplete.
        if (!NINIFileParser::AppendLineSafeValue(out, NameText(Read<NHashedString>(value))))
            whole = false;
        break;
    case NConfigFile::Type_Vector:
    {
        const NVec4 v = Read<NVec4>(value);
        AppendFormat(out, "%f, %f, %f, %f", static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z), static_cast<double>(v.w));
        break;
    }
    default:
        AppendValue(out, variable.Type, value);
        break;
    }
    out += "\r\n";
    return true;
}

// The lines of every usable setting in the set; whole turns false when one
// of them could not be written so that it reads back.
void AppendSetLines(std::string& out, const NConfigFile::ConfigVariableSet& set, bool& whole)
{
    for (const NConfigFile::ConfigVariable& variable : set.Variables)
    {
        // Unusable entries are skipped without affecting whole.
        if (IsUsable(variable) && !AppendFileLine(out, variable, whole))
            whole = false;
    }
}
} // namespace

void NConfigFile::Register(NHashedString section, NHashedString name, int type, void* target,
                           const void* def, size_t size, void (*callback)())
{
    // A null target registers nothing.
    if (!target)
        return;
    ConfigVariable variable;
    variable.Name = name;
    variable.Type = type;
    variable.Target = target;
    // size comes from the typed overloads; the static_asserts there check that strings and vectors
    // fit in Default.
    memcpy(variable.Default, def, size);
    variable.Callback = callback;
    // Registering the same name twice adds a second entry. Value changes apply to every entry with
    // the name, but a lookup finds the first.
    GetConfigVarSet(section)->Variables.push(variable);
    // The target starts at the default, and the callback runs once for it before any file is read.
    memcpy(target, def, size);
    if (callback)
        callback();
}

void NConfigFile::RegisterConfigVariable(NHashedString section, NHashedString name, int* target, int def,
                                         void (*callback)())
{
    Register(section, name, Type_Int, target, &def, sizeof(def), callback);
}

void NConfigFile::RegisterConfigVariable(NHashedString section, NHashedString name, float* target,
                                         float def, void (*callback)())
{
    Register(section, name, Type_Float, target, &def, sizeof(def), callback);
}

void NConfigFile::RegisterConfigVariable(NHashedString section, NHashedString name, bool* target,
                                         bool def, void (*callback)())
{
    Register(section, name, Type_Bool, target, &def, sizeof(def), callback);
}

void NConfigFile::RegisterConfigVariable(NHashedString section, NHashedString name,
                                         NHashedString* target, NHashedString def, void (*callback)())
{
    static_assert(sizeof(NHashedString) <= sizeof(ConfigVariable::Default));
    Register(section, name, Type_String, target, &def, sizeof(def), callback);
}

void NConfigFile::RegisterConfigVariable(NHashedString section, NHashedString name, NVec4* target,
                                         NVec4 def, void (*callback)())
{
    static_assert(sizeof(NVec4) <= sizeof(ConfigVariable::Default));
    Register(section, name, Type_Vector, target, &def, sizeof(def), callback);
}

void NConfigFile::KeepTextCase(NHashedString section, NHashedString name)
{
    // Only string entries already registered are marked, so this call must follow the
    // registration. Texts set afterwards keep their case.
    ConfigVariableSet* const set = GetConfigVarSet(section);
    for (ConfigVariable& variable : set->Variables)
    {
        if (variable.Name == name && variable.Type == Type_String)
            variable.KeepsCase = true;
    }
}

template <class Apply>
bool NConfigFile::ApplyToSettings(NHashedString section, NHashedString name, const Apply& apply)
{
    // The set is held by index because registering during a callback can push new sets and move
    // the storage. GetConfigVarSet also creates a missing section here.
    const uint32_t setIndex = static_cast<uint32_t>(GetConfigVarSet(section) - Sets.items);
    bool found = false;
    // By index, copying each setting: a callback may register settings and so
    // move the storage.
    for (uint32_t i = 0; i < Sets[setIndex].Variables.count; ++i)
    {
        const ConfigVariable variable = Sets[setIndex].Variables[i];
        if (variable.Name != name || !IsUsable(variable))
            continue;
        found = true;
        // ChangeCount counts every matching setting that was applied to, even when the parse then
        // refuses the text.
        ++ChangeCount;
        apply(variable);
        // The callback runs after the value is written, whatever the outcome.
        if (variable.Callback)
            variable.Callback();
    }
    return found;
}

bool NConfigFile::SetVariableValue(NHashedString section, NHashedString name, const char* text)
{
    NString why;
    return SetVariableValue(section, name, text, why);
}

bool NConfigFile::SetVariableValue(NHashedString section, NHashedString name, const char* text, NString& why)
{
    // A null text is handled as an empty one. "def" or "default", in any case, restores the
    // defaults instead of being parsed.
    why = "";
    if (!text)
        text = "";
    if (CompareIgnoringCase(text, "def") == 0 || CompareIgnoringCase(text, "default") == 0)
        return SetVariableDefault(section, name);

    // The return value says only whether a setting was found; a refused value still returns true,
    // and why then explains it.
    return ApplyToSettings(section, name, [text, &why](const ConfigVariable& variable) {
        const double low = variable.Bounded ? variable.Low : -DBL_MAX;
        const double high = variable.Bounded ? variable.High : DBL_MAX;
        switch (variable.Type)
        {
        case Type_Int:
        {
            long long whole = 0;
            if (!TextToWhole(text, whole))
            {
                why = "is not a whole number: the setting keeps its value";
                break;
            }
            // The range is narrowed to what an int can hold. Example: "3000000000" is kept as
            // 2147483647, and why reports the clamp.
            const double value = WithinRange(static_cast<double>(whole), std::max(low, double(INT32_MIN)),
                                             std::min(high, double(INT32_MAX)), why);
            Write(variable.Target, static_cast<int>(value));
            break;
        }
        case Type_Float:
        {
            float value = 0.0f;
            switch (TextToFloat(text, value))
            {
            case FloatText::NotANumber:
                why = "is not a number: the setting keeps its value";
                break;
            // An infinite or NaN float is replaced by the default, while non-numeric text leaves
            // the value unchanged.
            case FloatText::NotFinite:
                why = "is not a finite number: the default is used";
                Write(variable.Target, Read<float>(variable.Default));
                break;
            case FloatText::Read:
                Write(variable.Target, static_cast<float>(WithinRange(value, low, high, why)));
                break;
            }
            break;
        }
        case Type_Bool:
        {
            bool value = false;
            if (TextToTruth(text, value))
                Write(variable.Target, value);
            else
                why = "is neither true nor false: the setting keeps its value";
            break;
        }
        case Type_String:
            *static_cast<NHashedString*>(variable.Target) = NHashedString(text, variable.KeepsCase);
            break;
        case Type_Vector:
            if (!TextToVector(text, *static_cast<NVec4*>(variable.Target)))
            {
                why = "is not four finite numbers: the default is used";
                Write(variable.Target, Read<NVec4>(variable.Default));
            }
            break;
        default:
            break;
        }
    });
}

void NConfigFile::SetVariableRange(NHashedString section, NHashedString name, double low, double high)
{
    // Only int and float entries are bounded. The bounds apply to values set later, and the
    // current value is not clamped.
    for (ConfigVariable& variable : GetConfigVarSet(section)->Variables)
    {
        if (variable.Name != name || (variable.Type != Type_Int && variable.Type != Type_Float))
            continue;
        variable.Bounded = true;
        variable.Low = low;
        variable.High = high;
    }
}

bool NConfigFile::SetVariableDefault(NHashedString section, NHashedString name)
{
    // Each matching entry gets its default back, and its callback runs through ApplyToSettings.
    return ApplyToSettings(section, name, [](const ConfigVariable& variable) {
        switch (variable.Type)
        {
        case Type_Int:
            Write(variable.Target, Read<int>(variable.Default));
            break;
        case Type_Float:
            Write(variable.Target, Read<float>(variable.Default));
            break;
        case Type_Bool:
            Write(variable.Target, Read<bool>(variable.Default));
            break;
        case Type_String:
            Write(variable.Target, Read<NHashedString>(variable.Default));
            break;
        case Type_Vector:
            Write(variable.Target, Read<NVec4>(variable.Default));
            break;
        default:
            break;
        }
    });
}

void NConfigFile::LoadConfigVar(const char* section, const char* name, const char* value, void* userData)
{
    // userData is the NConfigFile passed to the parser by LoadConfigFile. A key that is found and
    // set without a reason leaves no report.
    NConfigFile* const config = static_cast<NConfigFile*>(userData);
    NString why;
    if (config->SetVariableValue(NHashedString(section, false), NHashedString(name, false), value, why) &&
        why.IsEmpty())
        return;
    // Named as written, cut so that one long line cannot flood the report.
    std::string entry = "\"";
    // Section, name and value are each cut to 40 characters. Example: "\"[Video] Width: abc\" is
    // not a whole number: the setting keeps its value".
    if (section != nullptr && section[0] != '\0')
        AppendFormat(entry, "[%.40s] ", section);
    AppendFormat(entry, "%.40s: %.40s\" ", name, value);
    // An empty why after a failed lookup means no setting has the name.
    entry += why.IsEmpty() ? "names no setting: it is dropped" : why.c_str();
    config->NoteLoadDamage(NString(entry.c_str()));
}

void NConfigFile::NoteLoadDamage(const NString& entry)
{
    // Only the first eight entries are named, but every one is counted. Example: eleven damaged
    // entries are reported as eight names followed by "; and 3 more entries".
    if (LoadDamageCount < NamedDamageEntries)
    {
        if (!LoadDamage.IsEmpty())
            LoadDamage += "; ";
        LoadDamage += entry;
    }
    ++LoadDamageCount;
}

bool NConfigFile::LoadConfigFile(const char* path)
{
    if (!path || !*path)
        return false;
    std::string data;
    switch (UserFile.Read(path, data))
    {
    // With no file present, the current values (the defaults at startup) are written out, and the
    // result of that save is returned.
    case NUserFile::ReadResult::Missing:
        return SaveConfigFile(path);
    case NUserFile::ReadResult::Kept:
        return false;
    case NUserFile::ReadResult::Read:
        break;
    }
    // The damage report is reset for each load, so an earlier file's damage is not carried into
    // this one.
    LoadDamage = "";
    LoadDamageCount = 0;
    NINIFileParser parser;
    parser.ParseINIFileText(data.c_str(), static_cast<int>(data.size()), &NConfigFile::LoadConfigVar, this);
    // The parser's own skipped lines come first, followed by the rejected settings.
    NString damage = parser.DescribeSkipped();
    if (!LoadDamage.IsEmpty())
    {
        if (!damage.IsEmpty())
            damage += "; ";
        damage += LoadDamage;
        if (LoadDamageCount > NamedDamageEntries)
            damage += Text("; and %d more entries", LoadDamageCount - NamedDamageEntries);
    }
    // The file is replaced at shutdown by the values in force, so what was
    // dropped or changed would be lost: the player's file is kept first.
    if (!damage.IsEmpty())
        UserFile.KeepRefused(path, data, (NString("is damaged (") + damage + "): only what could be read is used").c_str());
    return true;
}

bool NConfigFile::SaveConfigFile(const char* path)
{
    if (!path || !*path)
        return false;
    std::string text;
    bool whole = true;

    // The unnamed section has no header, so it must come before any other:
    // after another section's header its settings would read back there.
    for (const ConfigVariableSet& set : Sets)
    {
        if (set.Name == gNullStr)
            AppendSetLines(text, set, whole);
    }
    for (const ConfigVariableSet& set : Sets)
    {
        if (set.Name == gNullStr)
            continue;
        const char* const sectionName = NameText(set.Name);
        // A section whose name the parser could not read back is left out entirely, with all its
        // settings.
        if (!NINIFileParser::IsWritableSectionName(sectionName))
        {
            whole = false;
            continue;
        }
        // A blank line separates each header from the text before it, except at the very start of
        // the file.
        AppendFormat(text, "%s[%s]\r\n", text.empty() ? "" : "\r\n", sectionName);
        AppendSetLines(text, set, whole);
    }
    // The save succeeds only if the file was written and every usable setting and section could be
    // written so that it reads back.
    return UserFile.Save(path, text) != NUserFile::SaveResult::NotSaved && whole;
}

bool NConfigFile::GetPreferencesPath(const char* fileName, char* path, size_t size)
{
    if (!fileName || !path || size == 0)
        return false;
    NCore* const core = NCore::GetInstance();
    if (!core)
        return false;
    NString folder;
    if (!GetLocalAppDataPath(folder, core->GetLocalAppDataPathName(), core->GetConfigFolderName(), true))
        return false;
    // When the folder plus the file name does not fit in size, including the NUL, the output is
    // cut and false is returned.
    const int written = snprintf(path, size, "%s%s", folder.c_str(), fileName);
    return written > 0 && static_cast<size_t>(written) < size;
}

NConfigFile::ConfigVariableSet* NConfigFile::GetConfigVarSet(NHashedString section)
{
    // Lookup creates a missing section. The pointer returned stays valid only until the next set
    // is pushed.
    for (ConfigVariableSet& set : Sets)
    {
        if (set.Name == section)
            return &set;
    }
    ConfigVariableSet fresh;
    fresh.Name = section;
    Sets.push(fresh);
    return &Sets[Sets.count - 1];
}

NConfigFile::ConfigVariable* NConfigFile::GetConfigVar(NHashedString section, NHashedString name)
{
    ConfigVariableSet* const set = GetConfigVarSet(section);
    for (ConfigVariable& variable : set->Variables)
    {
        if (variable.Name == name)
            return &variable;
    }
    // An unknown name gets a new entry holding only the name. The section is created as well if
    // needed.
    ConfigVariable typeless;
    typeless.Name = name;
    set->Variables.push(typeless);
    return &set->Variables[set->Variables.count - 1];
}

const NConfigFile::ConfigVariableSet* NConfigFile::FindSet(NHashedString section) const
{
    // Unlike GetConfigVarSet, this const lookup never creates a section.
    for (const ConfigVariableSet& set : Sets)
    {
        if (set.Name == section)
            return &set;
    }
    return nullptr;
}

const NConfigFile::ConfigVariable* NConfigFile::FindVariable(NHashedString section, NHashedString name) const
{
    const ConfigVariableSet* const set = FindSet(section);
    if (!set)
        return nullptr;
    for (const ConfigVariable& variable : set->Variables)
    {
        if (variable.Name == name)
            return &variable;
    }
    return nullptr;
}

int NConfigFile::GetVariableType(NHashedString section, NHashedString name) const
{
    const ConfigVariable* const variable = FindVariable(section, name);
    // A missing or unusable entry reports Type_None.
    return variable && IsUsable(*variable) ? variable->Type : Type_None;
}

namespace
{
template <class T>
const T* TargetOf(const NConfigFile::ConfigVariable* variable, int type)
{
    // Returns null when the entry is missing, has no target, or holds a different type than asked
    // for.
    if (!variable || variable->Type != type || !variable->Target)
        return nullptr;
    return static_cast<const T*>(variable->Target);
}
} // namespace

int NConfigFile::GetVariableValue_Int(NHashedString section, NHashedString name) const
{
    // Each typed getter returns zero, false, the null string or the zero vector when the entry is
    // missing or has another type.
    const int* const value = TargetOf<int>(FindVariable(section, name), Type_Int);
    return value ? *value : 0;
}

float NConfigFile::GetVariableValue_Float(NHashedString section, NHashedString name) const
{
    const float* const value = TargetOf<float>(FindVariable(section, name), Type_Float);
    return value ? *value : 0.0f;
}

bool NConfigFile::GetVariableValue_Bool(NHashedString section, NHashedString name) const
{
    const bool* const value = TargetOf<bool>(FindVariable(section, name), Type_Bool);
    return value ? *value : false;
}

NHashedString NConfigFile::GetVariableValue_String(NHashedString section, NHashedString name) const
{
    const NHashedString* const value = TargetOf<NHashedString>(FindVariable(section, name), Type_String);
    return value ? *value : gNullStr;
}

NVec4 NConfigFile::GetVariableValue_Vector(NHashedString section, NHashedString name) const
{
    const NVec4* const value = TargetOf<NVec4>(FindVariable(section, name), Type_Vector);
    return value ? *value : NVec4(0.0f, 0.0f, 0.0f, 0.0f);
}

int NConfigFile::GetNumSections() const
{
    return static_cast<int>(Sets.count);
}

NHashedString NConfigFile::GetSectionName(int index) const
{
    // An index out of range gives the null name.
    if (index < 0 || static_cast<uint32_t>(index) >= Sets.count)
        return gNullStr;
    return Sets[static_cast<uint32_t>(index)].Name;
}

int NConfigFile::GetNumVariables(NHashedString section) const
{
    const ConfigVariableSet* const set = FindSet(section);
    return set ? static_cast<int>(set->Variables.count) : 0;
}

NHashedString NConfigFile::GetVariableName(NHashedString section, int index) const
{
    const ConfigVariableSet* const set = FindSet(section);
    if (!set || index < 0 || static_cast<uint32_t>(index) >= set->Variables.count)
        return gNullStr;
    return set->Variables[static_cast<uint32_t>(index)].Name;
}

void NConfigFile::GetVariableString(const NHashedString& section, const NHashedString& name, NString& out,
                                    bool qualified) const
{
    FormatVariable(section, FindVariable(section, name), qualified, out);
}

void NConfigFile::GetVariableList(const NHashedString& section, NUtilVector<NString>& list) const
{
    const ConfigVariableSet* const set = FindSet(section);
    if (!set)
        return;
    // Every entry is listed, including unusable ones, which give an indentation-only line.
    for (const ConfigVariable& variable : set->Variables)
    {
        NString line;
        FormatVariable(section, &variable, false, line);
        list.push(line);
    }
}

void NConfigFile::GetDeltaList(NUtilVector<NString>& list) const
{
    for (const ConfigVariableSet& set : Sets)
    {
        for (const ConfigVariable& variable : set.Variables)
        {
            // Only usable settings that differ from their defaults are listed, each qualified with
            // its section.
            if (!IsUsable(variable) || !DiffersFromDefault(variable))
                continue;
            NString line;
            FormatVariable(set.Name, &variable, true, line);
            list.push(line);
        }
    }
}

void NConfigFile::GetSectionList(NUtilVector<NString>& list) const
{
    for (const ConfigVariableSet& set : Sets)
    {
        // Sections are listed in creation order, including empty ones made by lookups.
        std::string line = "    ";
        line += NameText(set.Name);
        list.push(NString(line.c_str()));
    }
}
