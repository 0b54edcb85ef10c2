/*
 * Reads play-through scripts into checked lines and lays runs of wait, hold and press lines out as
 * timelines. ParseScript strips comments and trailing blanks, splits each line into words and
 * hands it to Check, which matches it against Shapes and, for an until line, against ReadUntil;
 * the first bad line empties the result. BuildTimeline turns a run into start and length steps,
 * which PerturbTimeline shifts with the caller's generator while keeping holds of jump or down a
 * released step apart.
 */
#include "e2e/PlayScript.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// One accepted form of a command; Check tries the forms in table order, and a form with a sub
// matches only when the second word equals it.
struct Shape
{
    const char* command;
    const char* sub; // the second word when it selects a form, else null
    int least;       // words after the command (and the sub-word)
    int most;        // -1: any number
    // Which of those words are numbers: 'i' integer, 'f' number, '-' any.
    const char* kinds;
};

// The expect forms differ only by sub; a kinds string shorter than the words, like the empty one
// of console, leaves the rest unchecked.
const Shape Shapes[] = {
    {"crt", nullptr, 1, 1, "-"},
    {"ega", nullptr, 1, 1, "-"},
    {"campaign", nullptr, 2, 2, "--"},
    {"wait", nullptr, 1, 1, "i"},
    {"hold", nullptr, 2, 2, "-i"},
    {"press", nullptr, 1, 2, "-i"},
    {"menu", nullptr, 1, 2, "-i"},
    {"console", nullptr, 1, -1, ""},
    {"room", nullptr, 2, 2, "ii"},
    {"place", nullptr, 2, 2, "ff"},
    {"screenshot", nullptr, 1, 1, "-"},
    {"textclear", nullptr, 1, 1, "-"},
    {"expect", "room", 2, 2, "ii"},
    {"expect", "position", 3, 3, "fff"},
    {"expect", "player", 2, 2, "--"},
    {"expect", "save", 1, -1, ""},
    {"expect", "entities", 2, 2, "-i"},
    {"expect", "tune", 1, 1, "i"},
    {"expect", "notune", 1, 1, "i"},
    {"expect", "achievement", 1, 1, "-"},
    {"expect", "subroutine", 1, 1, "-"},
    {"expect", "menus", 1, 1, "-"},
    {"expect", "menu", 1, 1, "-"},
    {"expect", "quit", 0, 0, ""},
    {"expect", "campaigns", 1, 1, "i"},
    {"expect", "ega", 1, 1, "-"},
    {"expect", "ending", 1, -1, ""},
    {"until", nullptr, 1, -1, ""},
    {"route", nullptr, 0, 0, ""},
    {"title", nullptr, 0, 0, ""},
};

bool IsNumber(const std::string& word, bool integer)
{
    // Without this an empty word would pass, as the parse stops at once on the terminating zero.
    if (word.empty())
        return false;
    char* end = nullptr;
    if (integer)
        std::strtol(word.c_str(), &end, 10);
    else
        std::strtod(word.c_str(), &end);
    // The whole word must be consumed: "1.5" read as an integer stops at the dot and is refused.
    return *end == 0;
}

std::string Check(const ScriptLine& line)
{
    const std::vector<std::string>& w = line.words;
    bool commandKnown = false;
    for (const Shape& shape : Shapes)
    {
        if (w[0] != shape.command)
            continue;
        commandKnown = true;
        size_t first = 1;
        if (shape.sub != nullptr)
        {
            if (w.size() < 2 || w[1] != shape.sub)
                continue;
            first = 2;
        }
        const int count = int(w.size() - first);
        if (count < shape.least || (shape.most >= 0 && count > shape.most))
            return "wrong number of words for \"" + w[0] + (shape.sub ? " " + w[1] : "") + "\"";
        // The loop stops at the last word present, so a left-out optional number (press without N)
        // is not checked.
        for (size_t i = 0; shape.kinds[i] != 0 && first + i < w.size(); ++i)
        {
            const char kind = shape.kinds[i];
            if (kind != '-' && !IsNumber(w[first + i], kind == 'i'))
                return "\"" + w[first + i] + "\" is not a number";
        }
        // The table only counts an until line's words; its shape is checked by reading it in full,
        // and the parts are thrown away.
        if (w[0] == "until")
        {
            UntilLine until;
            std::string problem;
            if (!ReadUntil(line, until, problem))
                return problem;
        }
        return "";
    }
    // A command none of whose forms matched, such as a bare expect, is told apart from a word that
    // is no command.
    return commandKnown ? "unknown form of \"" + w[0] + "\"" : "unknown command \"" + w[0] + "\"";
}
} // namespace

bool ReadUntil(const ScriptLine& line, UntilLine& until, std::string& error)
{
    const std::vector<std::string>& w = line.words;
    size_t within = 1;
    while (within < w.size() && w[within] != "within")
        ++within;
    until = UntilLine();
    until.condition.assign(w.begin() + 1, w.begin() + std::ptrdiff_t(std::min(within, w.size())));
    // The min keeps the subtraction from wrapping when no within was found: rest is then 0. For
    // "until x >= 62.5 within 300 holding left+jump" (eight words, within at 4) rest is 3.
    const size_t rest = w.size() - std::min(within + 1, w.size());
    if (within >= w.size() || rest < 1 || !IsNumber(w[within + 1], true))
    {
        error = "\"until\" needs \"within\" and a number of steps";
        return false;
    }
    until.within = std::atoi(w[within + 1].c_str());
    if (rest == 3 && w[within + 2] == "holding")
        until.holding = w[within + 3];
    else if (rest != 1)
    {
        error = "\"until\" ends with \"within N\" or \"within N holding CONTROLS\"";
        return false;
    }
    const std::vector<std::string>& c = until.condition;
    const size_t n = c.size();
    // Each condition has a fixed word count; subroutine and menu take any second word, and
    // comparisons take only >= and <=.
    const bool known = (n == 1 && (c[0] == "grounded" || c[0] == "airborne")) ||
                       (n == 3 && c[0] == "room" && IsNumber(c[1], true) && IsNumber(c[2], true)) ||
                       (n == 3 && (c[0] == "x" || c[0] == "y") && (c[1] == ">=" || c[1] == "<=") &&
                        IsNumber(c[2], false)) ||
                       (n == 2 && (c[0] == "subroutine" || c[0] == "menu")) ||
                       (n == 2 && c[0] == "ending" && c[1] == "typed");
    if (!known)
    {
        error = "unknown condition for \"until\"";
        return false;
    }
    return true;
}

namespace
{
// Whether two control sets share an edge-triggered control.
bool ShareEdgeControl(const std::string& a, const std::string& b)
{
    const auto has = [](const std::string& set, const char* control) {
        std::stringstream parts(set);
        for (std::string part; std::getline(parts, part, '+');)
            if (part == control)
                return true;
        return false;
    };
    for (const char* edge : {"jump", "down"})
        if (has(a, edge) && has(b, edge))
            return true;
    return false;
}
} // namespace

int BuildTimeline(const std::vector<ScriptLine>& lines, size_t first, size_t last, std::vector<HeldControls>& held)
{
    held.clear();
    int end = 0;
    for (size_t i = first; i < last && i < lines.size(); ++i)
    {
        const std::vector<std::string>& w = lines[i].words;
        if (w[0] == "wait")
        {
            end += std::atoi(w[1].c_str());
            continue;
        }
        // For wait 5, hold right 10, press jump 4: right starts at 5 for 10, jump at 15 for 1, and
        // end reaches 20, since a press holds one step and then counts its N (10 when absent) as
        // released steps.
        const int length = w[0] == "hold" ? std::atoi(w[2].c_str()) : 1;
        held.push_back({end, length, w[1]});
        end += length + (w[0] == "press" ? (w.size() > 2 ? std::atoi(w[2].c_str()) : 10) : 0);
    }
    return end;
}

void PerturbTimeline(std::vector<HeldControls>& held, std::mt19937& random, int spread)
{
    // Returning before any draw leaves the generator untouched and the timeline as written.
    if (spread <= 0)
        return;
    std::uniform_int_distribution<int> shift(-spread, spread);
    for (size_t i = 0; i < held.size(); ++i)
    {
        HeldControls& h = held[i];
        // Two draws per entry, start then length, in entry order: the same seed gives the same
        // shifts.
        const int start = h.start + shift(random);
        h.length = std::max(1, h.length + shift(random));
        h.start = std::max(0, start);
        // Earlier entries are already final, so pushes cascade: an earlier jump moved to start 42
        // for 2 steps pushes a later jump drawn to 40 up to 45, leaving step 44 released. Other
        // controls may overlap freely.
        for (size_t j = 0; j < i; ++j)
            if (ShareEdgeControl(held[j].controls, h.controls))
                h.start = std::max(h.start, held[j].start + held[j].length + 1);
    }
}

bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error)
{
    lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw))
    {
        // Blank and comment lines are counted too, so the number is the file's own line number.
        ++number;
        const size_t hash = raw.find('#');
        std::string body = raw.substr(0, hash);
        while (!body.empty() && (body.back() == ' ' || body.back() == '\t' || body.back() == '\r'))
            body.pop_back();
        ScriptLine line;
        line.number = number;
        std::istringstream words(body);
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (line.words.empty())
            continue;
        // A line with words has a non-blank character, so the search finds one; the indent is left
        // out of text.
        line.text = body.substr(body.find_first_not_of(" \t"));
        const std::string problem = Check(line);
        if (!problem.empty())
        {
            error = "line " + std::to_string(number) + " \"" + line.text + "\": " + problem;
            // Nothing of a bad script is kept, not even the good lines before it.
            lines.clear();
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), lines, error);
}
