#pragma once
// Reader of the engine's line-based INI dialect: turns text into a stream of
// (section, name, value) triples handed to a callback, plus the rules the
// dialect's writers use to keep what they write readable as they meant it.

#include <cstddef>
#include <string>

#include "core/NString.h"
#include "core/NUtilMap.h"

// section is null for the pairs before the first section line. The three
// texts point into the parser's buffers and are valid only during the call.
typedef void (*NINIParserCallback)(const char* section, const char* name, const char* value,
                                   void* userData);

class NINIFileParser
{
public:
    NINIFileParser();
    ~NINIFileParser();
    NINIFileParser(const NINIFileParser&) = delete;
    NINIFileParser& operator=(const NINIFileParser&) = delete;

    // Parses up to length bytes or the first NUL, calling the callback once per
    // pair in text order. Lines may be of any length. Returns where it stopped.
    int ParseINIFileText(const char* text, int length, NINIParserCallback callback, void* userData);

    // What the last parse had to pass over, in words: lines that are neither
    // blank, a comment, a section nor a name-value pair, and a NUL byte before
    // the end, which ends what can be read. Lines count from 1 at the text's
    // start. Empty when every line was read.
    NString DescribeSkipped() const;

    // The same rules into a text-keyed table; a later pair replaces an earlier
    // one with the same section and name. Pairs before any section line go to
    // the section with the empty name.
    int ParseINIFileTextToMap(const char* text, int length,
                              NUtilMap<NUtilMap<NString, NString>, NString>& map);
    static void MapParserCallback(const char* section, const char* name, const char* value,
                                  void* userData);

    // The parser's steps. Positions are byte offsets into the text.
    // Copies the line starting at pos into the line buffer; returns the
    // position of its terminator (LF, CR, NUL or the end).
    int GetNextLine(const char* text, int length, int pos);
    // The first character other than space and tab of the line buffer.
    const char* FirstNonBlank() const;
    bool IsComment() const;
    bool IsSection() const;
    // Copies the section name of the current (section) line into the section buffer.
    void GetSection();
    bool HasNameValueSeparator() const;
    // The offset of the first '=' or ':' in the line buffer, or -1.
    int FindNameValuePair() const;
    // Splits the line buffer at separator into the trimmed name and value buffers.
    void GetNameValuePair(int separator);
    // Skips the run of CR and LF at pos.
    static int AdvanceToNextLine(const char* text, int length, int pos);
    // Narrows [*begin, *end) past characters 9 to 13 and space at both ends.
    static void TrimWhitespace(const char** begin, const char** end);

    // Writers' rules. A key name can be written when it holds no CR, LF, NUL,
    // '=' or ':' and does not start (after blanks) with ';' or '[' (it would be
    // read back as a comment or a section). A section name can be written when
    // it holds no CR, LF, NUL or ']'. A null name is the unnamed section, which
    // has no header and is always writable as a section.
    static bool IsWritableKeyName(const char* name);
    static bool IsWritableSectionName(const char* name);
    // Appends length bytes of value (all of it up to its NUL when length < 0)
    // to out without CR and LF, so a value can never start a line of its own.
    // Returns false when something was left out.
    static bool AppendLineSafeValue(std::string& out, const char* value, int length = -1);

private:
    struct Buffer
    {
        char* Data = nullptr;
        size_t Capacity = 0;
        void Reserve(size_t bytes);
        void Assign(const char* begin, const char* end);
        ~Buffer() { delete[] Data; }
    };

    Buffer Line;
    Buffer Section;
    Buffer Name;
    Buffer Value;
    size_t LineLength = 0;

    // What the last parse skipped: the count of unreadable lines, the first
    // of them, and the line of a NUL that stopped it (0: none).
    int SkippedLines = 0;
    int FirstSkippedLine = 0;
    int StoppedAtLine = 0;
};
