#pragma once
// Runs one of the independent fixture writers in tests/fixtures/ with python3.

#include <string>

// Runs tests/fixtures/<script> with the one argument and waits for it; an
// empty answer when it ran and exited with 0, otherwise what went wrong.
std::string RunFixtureScript(const char* script, const std::string& argument);
