#pragma once
// Runs one of the fixture writers in tests/fixtures/ with python3, so tests
// read binary files laid out independently of the engine's own writers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs tests/fixtures/<script> with the output folder as its argument,
// followed by the further arguments; success when it exits with status 0.
::testing::AssertionResult RunFixtureScript(const char* script, const std::string& outputFolder,
                                            const std::vector<std::string>& arguments = {});
