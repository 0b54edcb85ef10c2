#pragma once
// How many times a text holds a part, the copies not overlapping: for a test
// that a line was said once, or not at all.

#include <cstddef>
#include <string>

inline size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
